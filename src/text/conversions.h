// Number texts, input checks and hexadecimal encoders/decoders shared by every
// window: values cross the wire as hexadecimal text and are shown as decimal text.
//
// Texts are UTF-8 inside the program. The input checks look at single bytes, so
// any non-ASCII character (full-width digits included) fails them; only the
// decimal conversions fold full-width forms to ASCII first.
//
// Range rule: the checks know no range, and decimal_text_to_int32 wraps modulo
// 2^32, so is_positive_integer_text("4294967297") is true (it reads as 1) and
// decimal_text_to_int32 gives 1. Code that must keep a value inside a range has
// to test the exact value with integer_text_in_range / exact_integer_value, never
// the wrapped one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bms {

// Full-width digits U+FF10..FF19, '+' U+FF0B, '-' U+FF0D, '.' U+FF0E and the
// ideographic space U+3000 become their ASCII forms; everything else is kept.
std::string fold_full_width(std::string_view text);

// Leading white space, one optional sign, then digits up to the first other
// character; wraps modulo 2^32 (2^64). A text without leading digits gives 0.
int32_t decimal_text_to_int32(std::string_view text);
int64_t decimal_text_to_int64(std::string_view text);

// The same reading without wrapping: nullopt when there are no leading digits or
// the value does not fit int64.
std::optional<int64_t> exact_integer_value(std::string_view text);
bool integer_text_in_range(std::string_view text, int64_t low, int64_t high);

// Decimal floating-point parse independent of the C locale: white space, sign,
// digits, fraction, exponent; no hex floats, no inf/nan; 0 when nothing parses.
// Overflow gives +-infinity and underflow 0, as strtod does.
double decimal_text_to_double(std::string_view text);
float decimal_text_to_float(std::string_view text);  // the double rounded to single

// Upper-case 32-bit two's complement without leading zeros: 0 "0", -1 "FFFFFFFF".
std::string integer_to_hex_text(int32_t value);

// "%.13g" and "%.6g" in the C locale: shortest form, no trailing zeros; exponent
// form below 1e-4 and from 1e13 (1e6 for singles) on, e.g. "1e-05".
std::string double_to_text(double value);
std::string float_to_text(float value);

// |value| * 10^decimals + 1e-12, rounded half away from zero, sign put back, so a
// negative value that rounds to zero prints as "-0.000" (-0.0 itself prints "0.000").
// Exactly `decimals` (0..15) digits after the point; 13 significant digits at most,
// zeros beyond them; never an exponent (from 1e13 on all integer digits, zero decimals).
std::string format_decimals(double value, int decimals);
std::string format_3_decimals(double value);

// A label text put together on the stack: number texts as the functions here write them, and the
// units after them. Labels written for every received frame are built this way, without the heap.
class ShortText {
public:
    ShortText& decimals(double value, int decimals);  // as format_decimals
    ShortText& integer(std::int64_t value);           // as std::to_string
    ShortText& text(std::string_view more) {
        const std::size_t n = more.size() < capacity - size_ ? more.size() : capacity - size_;
        for (std::size_t i = 0; i < n; ++i) buffer_[size_ + i] = more[i];
        size_ += n;
        return *this;
    }
    std::string_view view() const { return {buffer_, size_}; }
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }

private:
    // The longest number text is the fixed form of the largest double (309 digits and a sign); a
    // text that would not fit is cut (only units follow numbers, and they are short).
    static constexpr std::size_t capacity = 400;
    char buffer_[capacity];
    std::size_t size_ = 0;
};

// Comparisons with the tolerance 1e-7 used for every real-number bound.
bool real_at_least(double x, double t);  // x - t >= -1e-7
bool real_greater(double x, double t);   // x - t > 1e-7
bool real_equal(double x, double t);     // |x - t| <= 1e-7

// Input checks; none of them changes its argument or knows a range.
bool is_positive_integer_text(std::string_view text);  // digits only, wrapped value > 0
bool is_unsigned_integer_text(std::string_view text);  // digits only, not empty
bool is_signed_integer_text(std::string_view text);    // optional '-', then digits
bool is_decimal_number_text(std::string_view text);    // optional '-', digits, at most one '.' between digits
bool is_hex_text(std::string_view text);               // 0-9 A-F a-f only; empty is true

// Encoders. hex2/hex4 keep the low digits (256 gives "00"), so callers check ranges first.
std::string integer_to_hex2(int32_t value);
std::string integer_to_hex4(int32_t value);
std::string decimal_text_to_hex8(std::string_view text);  // wrapped 32-bit value, 8 digits
std::string float_text_to_hex8(std::string_view text);    // IEEE-754 single bit pattern

// Decoders. They upper-case the caller's text first (callers rely on that), then
// give 0 / 0.0 / "0" for a text that is empty, longer than 8 characters or not hex.
uint64_t hex_text_to_integer(std::string& text);
float hex8_to_float(std::string& text);
// Bit 7 set: "-" and 128 - (v AND 127), the two's complement of a byte; else v itself, the whole
// 32-bit value unsigned ("80000000" gives "2147483648").
std::string hex2_to_signed_text(std::string& text);

// The same decoders for temporaries, without the by-reference upper-casing.
inline uint64_t hex_value(std::string_view text);
float hex_float(std::string_view text);
std::string hex_signed_byte_text(std::string_view text);
std::int64_t hex_signed_byte(std::string_view text);  // the number hex_signed_byte_text shows

// 3, 2 or 1 decimals, scaled to "k" or "M" by magnitude (meter displays).
std::string format_engineering_value(std::string_view number_text);

// Each byte's value as a hexadecimal digit, -1 for none; lower-case digits read as upper-case ones.
extern const std::array<signed char, 256> hex_digit_table;

// Inline: data words are read this way several times per received frame.
inline uint64_t hex_value(std::string_view text) {
    if (text.empty() || text.size() > 8) return 0;
    uint64_t value = 0;
    int bad = 0;
    for (char c : text) {
        const int digit = hex_digit_table[static_cast<unsigned char>(c)];
        bad |= digit;
        value = value * 16 + static_cast<uint64_t>(digit & 0xF);
    }
    return bad < 0 ? 0 : value;
}

}  // namespace bms
