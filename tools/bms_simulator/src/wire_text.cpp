#include "wire_text.h"

#include <bit>

namespace bms_simulator {

std::vector<std::string_view> split_at_commas(std::string_view line) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) {
            pieces.push_back(line.substr(start));
            return pieces;
        }
        pieces.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
}

namespace {
int upper_hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool is_upper_hex(std::string_view text, std::size_t digits) {
    if (text.size() != digits) return false;
    for (char c : text) {
        if (upper_hex_digit_value(c) < 0) return false;
    }
    return true;
}

std::optional<std::uint32_t> parse_upper_hex(std::string_view text) {
    if (text.empty() || text.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        int digit = upper_hex_digit_value(c);
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

std::string to_hex(std::uint32_t value, int width) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text(static_cast<std::size_t>(width), '0');
    for (int i = width - 1; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = digits[value & 0xF];
        value >>= 4;
    }
    return text;
}

std::string signed_byte_hex(int value) {
    return to_hex(static_cast<std::uint32_t>(value) & 0xFF, 2);
}

std::string float_hex(float value) { return to_hex(std::bit_cast<std::uint32_t>(value), 8); }

float float_from_bits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

std::optional<std::uint64_t> parse_decimal(std::string_view text, std::uint64_t low,
                                           std::uint64_t high) {
    if (text.empty() || text.size() > 19) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value < low || value > high) return std::nullopt;
    return value;
}

std::string printable(std::string_view bytes) {
    std::string text;
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '\r') {
            text += "\\r";
        } else if (c == '\n') {
            text += "\\n";
        } else if (byte < 0x20 || byte == 0x7F) {
            text += "\\x" + to_hex(byte, 2);
        } else {
            text += c;
        }
    }
    return text;
}

}  // namespace bms_simulator
