/*
 * Turns a password into a printable field and back. XOR with the same key byte undoes itself, so
 * both directions share key_at, and the check value over the plain bytes confirms the result. A
 * field that fails a test gives nullopt, not partial bytes.
 */
#include "app/password_obfuscation.h"

#include <cstdint>

namespace bms {

namespace {

constexpr std::string_view marker = "PW1$";

// The cast keeps the low eight bits. Position 0 gives 0xA5 ^ 0x0B = 0xAE.
unsigned char key_at(size_t i) { return static_cast<unsigned char>(0xA5 ^ (i * 37 + 11)); }

// Unsigned arithmetic wraps modulo 2^32. A change to either constant would make fields already
// stored fail the check.
std::uint32_t check_value(std::string_view bytes) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
    return h;
}

// Highest digit first, with leading zeros: 10 in two digits is "0A".
void append_hex(std::string& out, std::uint32_t value, int digits) {
    static const char hex[] = "0123456789ABCDEF";
    for (int i = digits - 1; i >= 0; --i) out += hex[(value >> (i * 4)) & 0xF];
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string obfuscate_password(std::string_view password) {
    std::string out(marker);
    for (size_t i = 0; i < password.size(); ++i)
        append_hex(out, static_cast<unsigned char>(password[i]) ^ key_at(i), 2);
    append_hex(out, check_value(password), 8);
    return out;
}

std::optional<std::string> reveal_password(std::string_view field) {
    if (field.size() < marker.size() + 8 || field.substr(0, marker.size()) != marker) return std::nullopt;
    std::string_view hex = field.substr(marker.size());
    if (hex.size() % 2 != 0) return std::nullopt;
    for (char c : hex)
        if (hex_digit(c) < 0) return std::nullopt;
    std::string plain;
    // At least 8 digits and an even count are certain here, so the pairs never run past the body.
    // Twelve digits leave 4, which is two password bytes.
    const size_t body = hex.size() - 8;
    for (size_t i = 0; i < body; i += 2)
        plain += static_cast<char>((hex_digit(hex[i]) * 16 + hex_digit(hex[i + 1])) ^ key_at(i / 2));
    std::uint32_t stored = 0;
    for (size_t i = body; i < hex.size(); ++i) stored = stored * 16 + static_cast<std::uint32_t>(hex_digit(hex[i]));
    if (stored != check_value(plain)) return std::nullopt;
    return plain;
}

}  // namespace bms
