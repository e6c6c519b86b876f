/*
 * Turns the two data words of a control frame into one readable line and puts it on a label.
 * `show_control_state` builds its text through `control_state_text`, which keeps no state.
 */
#include "modules/control_state_line.h"

#include <cmath>

#include "text/conversions.h"
#include "ui/colours.h"

namespace bms {

std::string control_state_text(std::string_view word1, std::string_view word2, const ControlStateWords& words) {
    // Word 1 "80000003" gives the on-grid word, as 8 has bit 3 set, and mode 3 from its last
    // character. An empty word counts as off-grid.
    const bool grid = !word1.empty() && (hex_value(word1.substr(0, 1)) & 8) != 0;
    std::string text(words.lead);
    text += grid ? "并网，" : "离网，";
    text += "模式";
    if (word1.size() >= 8) text += word1[7];
    text += "，";
    const double v = hex_float(word2);
    // The direction word and the quantity go together; a NaN setpoint has neither.
    const char* direction = v < -1e-7 ? "充电，" : std::fabs(v) <= 1e-7 ? "待机，" : v > 1e-7 ? "放电，" : nullptr;
    if (direction) {
        text += direction;
        text += words.quantity;
    }
    text += format_decimals(v, 6);
    text += words.unit;
    return text;
}

void show_control_state(ui::Control& label, std::string_view word1, std::string_view word2,
                        const ControlStateWords& words) {
    using namespace ui::colours;
    // A label of any colour but grey turns grey first, then alternates.
    label.set_bg(label.bg() == grey ? white : grey);
    label.set_text(control_state_text(word1, word2, words));
}

}  // namespace bms
