// GBK (code page 936) where text meets the outside: the settings file, password
// bytes sent as hex, the display of received bytes. Text inside the program is UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bms {

// Characters GBK cannot hold, and malformed UTF-8, become "?".
std::string utf8_to_gbk(std::string_view utf8);

// Lenient: every byte that does not start a valid GBK character becomes U+FFFD.
std::string gbk_to_utf8(std::string_view gbk);

// Byte length of the text in GBK, for the rules that count the bytes a person typed.
size_t gbk_byte_count(std::string_view utf8);

}  // namespace bms
