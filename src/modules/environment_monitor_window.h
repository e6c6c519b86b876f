#pragma once
// The environment monitor window: temperature and relative humidity of eight sensors and of one
// sensor by typed number, each with the seconds since its last reading; the module's sensor start
// number and firmware version.
#include <string>
#include <string_view>

namespace bms {

// Four hexadecimal digits as a signed 16-bit number (two's complement) in decimal: "FF9C" gives
// "-100", "8000" gives "-32768"; a text that is not hexadecimal reads as 0.
std::string hex4_to_signed_text(std::string_view digits);

}  // namespace bms
