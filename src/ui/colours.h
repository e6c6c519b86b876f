#pragma once
// The named colours of the system's lamps and labels, as Windows values 0x00BBGGRR.
#include "ui/control.h"

namespace ui::colours {

inline constexpr Colour black = 0x000000;
inline constexpr Colour white = 0xFFFFFF;
inline constexpr Colour grey = 0xC0C0C0;
inline constexpr Colour red = 0x0000FF;
inline constexpr Colour green = 0x00FF00;
inline constexpr Colour cyan = 0xFFFF00;
inline constexpr Colour yellow = 0x00FFFF;
inline constexpr Colour orange = 0x0080FF;              // warning lamps
inline constexpr Colour cell_voltage_green = 0x00FF80;  // cell-voltage and balancing labels
inline constexpr Colour cell_temperature = 0x9BCDFF;    // cell-temperature labels

}  // namespace ui::colours
