#pragma once
// The meter windows mark every update of a live value by flipping the label's background between
// white and grey, so the operator sees which values are being refreshed even when a value stays
// the same. Any other colour becomes white.
#include "ui/colours.h"
#include "ui/control.h"

namespace bms {

inline void toggle_refresh_background(ui::Control& label) {
    using namespace ui::colours;
    label.set_bg(label.bg() == white ? grey : white);
}

}  // namespace bms
