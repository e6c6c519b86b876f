#pragma once
// The position window: the GPS module's fix validity, UTC time, latitude and longitude.
#include <string>
#include <string_view>

namespace bms {

// The text with "0" put in front until it has n characters; a longer text is returned unchanged.
std::string pad_left_zeros(std::string_view text, std::size_t n);
// The text without its last n characters (empty when it has no more than n).
std::string drop_last_chars(std::string_view text, std::size_t n);

}  // namespace bms
