// Hexadecimal text and field helpers for the line protocol, written for the
// simulator alone so that it shares no codec with the program it tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bms_simulator {

// Pieces of a line between commas; "T,1,5," gives "T", "1", "5", "".
std::vector<std::string_view> split_at_commas(std::string_view line);

// True when the text is exactly `digits` characters of 0-9 / A-F.
bool is_upper_hex(std::string_view text, std::size_t digits);

// Value of 1 to 8 upper-case hexadecimal digits; nothing for anything else.
std::optional<std::uint32_t> parse_upper_hex(std::string_view text);

// `value` as `width` upper-case digits (the low digits when it is wider).
std::string to_hex(std::uint32_t value, int width);

// A signed whole number as its two's complement byte, two digits.
std::string signed_byte_hex(int value);

// IEEE-754 single-precision bit pattern, eight digits.
std::string float_hex(float value);
float float_from_bits(std::uint32_t bits);

// Decimal digits only, within [low, high]; nothing otherwise.
std::optional<std::uint64_t> parse_decimal(std::string_view text, std::uint64_t low,
                                           std::uint64_t high);

// The bytes of a line made readable for the log: CR, LF and other control
// bytes become escapes.
std::string printable(std::string_view bytes);

}  // namespace bms_simulator
