#include "text/conversions.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

namespace bms {
namespace {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digits(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), is_digit); }

constexpr int hex_digit_value(char c) {
    if (is_digit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The sign and the leading digits of a decimal text, after folding and white space.
struct DecimalPrefix {
    std::string text;  // owns the folded text the views point into
    bool negative = false;
    std::string_view digits;
};

bool is_ascii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

DecimalPrefix read_decimal_prefix(std::string_view raw) {
    DecimalPrefix p;
    // Only multi-byte characters are folded: an ASCII text is read where it is.
    std::string_view s = raw;
    if (!is_ascii(raw)) {
        p.text = fold_full_width(raw);
        s = p.text;
    }
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        p.negative = s.front() == '-';
        s.remove_prefix(1);
    }
    size_t n = 0;
    while (n < s.size() && is_digit(s[n])) ++n;
    p.digits = s.substr(0, n);
    return p;
}

template <typename Unsigned>
Unsigned wrapped_value(const DecimalPrefix& p) {
    Unsigned value = 0;
    for (char c : p.digits) value = static_cast<Unsigned>(value * 10u + static_cast<Unsigned>(c - '0'));
    return p.negative ? static_cast<Unsigned>(0u - value) : value;
}

// from_chars leaves its output alone when the value is out of range; decide as
// strtod would: infinity when the magnitude is at least 1 (overflow), else 0.
// `number` is what from_chars took: digits with an optional point and exponent.
bool magnitude_at_least_one(std::string_view number) {
    size_t exponent_mark = std::min(number.find_first_of("eE"), number.size());
    std::string_view mantissa = number.substr(0, exponent_mark);
    size_t point = std::min(mantissa.find('.'), mantissa.size());
    size_t first = mantissa.find_first_of("123456789");  // present: zero is never out of range
    // Decimal exponent of the first non-zero digit: 2 for "123.4", -3 for "0.001".
    auto exponent10 = static_cast<long long>(point) - static_cast<long long>(first) - (first < point ? 1 : 0);
    std::string_view exponent = number.substr(std::min(exponent_mark + 1, number.size()));
    bool negative = !exponent.empty() && exponent.front() == '-';
    if (!exponent.empty() && (exponent.front() == '-' || exponent.front() == '+')) exponent.remove_prefix(1);
    long long value = 0;
    for (char c : exponent) value = std::min(value * 10 + (c - '0'), 1000000LL);  // saturates
    return exponent10 + (negative ? -value : value) >= 0;
}

// to_chars prints as printf does in the C locale, whatever locale the program runs in.
std::string to_text(auto value, std::chars_format format, int precision) {
    std::array<char, 400> buffer;  // fixed form of DBL_MAX has 309 digits
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    return std::string(buffer.data(), result.ptr);
}

// The digits of `digits` with a point before the last `decimals` of them (zeros put in front as
// needed, "0.005"), after a "-" when negative, written at out (room for 40 bytes); returns the end.
char* write_point_inserted(char* out, uint64_t digits, int decimals, bool negative) {
    char buffer[24];
    char* const end = buffer + sizeof buffer;
    char* at = end;
    do {
        *--at = static_cast<char>('0' + digits % 10);
        digits /= 10;
    } while (digits != 0);
    const auto count = static_cast<int>(end - at);
    if (negative) *out++ = '-';
    if (count <= decimals) {
        *out++ = '0';
        *out++ = '.';
        for (int i = count; i < decimals; ++i) *out++ = '0';
    } else {
        for (int i = count - decimals; i > 0; --i) *out++ = *at++;
        if (decimals > 0) *out++ = '.';
    }
    while (at < end) *out++ = *at++;
    return out;
}

std::string left_padded(std::string text, size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    return text;
}

std::string upper_cased(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// Each byte's value as a hexadecimal digit, -1 for none; lower-case digits read as upper-case ones.
}  // namespace

constexpr std::array<signed char, 256> hex_digit_table = [] {
    std::array<signed char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const int upper = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
        table[static_cast<size_t>(c)] = static_cast<signed char>(hex_digit_value(static_cast<char>(upper)));
    }
    return table;
}();

namespace {

// The value of 1 to 8 hexadecimal digits in either case, as if the text had been upper-cased first;
// 0 for anything else. Data words are read this way several times per received frame.
uint64_t hex_digits_value(std::string_view text) {
    if (text.empty() || text.size() > 8) return 0;
    uint64_t value = 0;
    for (char c : text) {
        const int digit = hex_digit_table[static_cast<unsigned char>(c)];
        if (digit < 0) return 0;
        value = value * 16 + static_cast<uint64_t>(digit);
    }
    return value;
}

}  // namespace

std::string fold_full_width(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        auto byte = [&](size_t k) { return static_cast<unsigned char>(text[i + k]); };
        if (i + 2 < text.size() && byte(0) == 0xEF && byte(1) == 0xBC) {
            unsigned char third = byte(2);  // U+FF00 + (third - 0x80)
            if ((third >= 0x90 && third <= 0x99) || third == 0x8B || third == 0x8D || third == 0x8E) {
                folded += static_cast<char>(third - 0x80 + 0x20);
                i += 2;
                continue;
            }
        }
        if (i + 2 < text.size() && byte(0) == 0xE3 && byte(1) == 0x80 && byte(2) == 0x80) {
            folded += ' ';
            i += 2;
            continue;
        }
        folded += text[i];
    }
    return folded;
}

int32_t decimal_text_to_int32(std::string_view text) {
    return static_cast<int32_t>(wrapped_value<uint32_t>(read_decimal_prefix(text)));
}

int64_t decimal_text_to_int64(std::string_view text) {
    return static_cast<int64_t>(wrapped_value<uint64_t>(read_decimal_prefix(text)));
}

std::optional<int64_t> exact_integer_value(std::string_view text) {
    DecimalPrefix p = read_decimal_prefix(text);
    if (p.digits.empty()) return std::nullopt;
    const uint64_t limit = uint64_t{std::numeric_limits<int64_t>::max()} + (p.negative ? 1 : 0);
    uint64_t magnitude = 0;
    for (char c : p.digits) {
        auto digit = static_cast<uint64_t>(c - '0');
        if (magnitude > (limit - digit) / 10) return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    return static_cast<int64_t>(p.negative ? 0 - magnitude : magnitude);
}

bool integer_text_in_range(std::string_view text, int64_t low, int64_t high) {
    std::optional<int64_t> value = exact_integer_value(text);
    return value && *value >= low && *value <= high;
}

double decimal_text_to_double(std::string_view text) {
    std::string folded;
    std::string_view s = text;
    if (!is_ascii(text)) {
        folded = fold_full_width(text);
        s = folded;
    }
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Only a digit, or a point before a digit, starts a number (this rules out inf and nan).
    if (s.empty() || !(is_digit(s[0]) || (s[0] == '.' && s.size() > 1 && is_digit(s[1])))) return 0.0;
    double value = 0.0;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (error == std::errc::result_out_of_range)
        value = magnitude_at_least_one(std::string_view(s.data(), end)) ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -value : value;
}

float decimal_text_to_float(std::string_view text) { return static_cast<float>(decimal_text_to_double(text)); }

std::string integer_to_hex_text(int32_t value) {
    std::array<char, 8> buffer;
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<uint32_t>(value), 16);
    return upper_cased(std::string_view(buffer.data(), result.ptr));
}

std::string double_to_text(double value) { return to_text(value, std::chars_format::general, 13); }

std::string float_to_text(float value) { return to_text(value, std::chars_format::general, 6); }

namespace {

char* write_text(char* out, size_t room, std::string_view text) {
    const size_t n = std::min(room, text.size());
    return std::copy(text.data(), text.data() + n, out);
}

char* write_decimals(char* out, size_t room, double value, int decimals) {
    decimals = std::clamp(decimals, 0, 15);
    static constexpr double powers_of_ten[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double scale = powers_of_ten[decimals];
    const double scaled = std::round(std::fabs(value) * scale + 1e-12);
    // With at most 13 digits, "%.13g" of scaled / scale prints exactly those digits with the point
    // put in: write them directly, as run-status frames need for every label.
    if (std::isfinite(value) && scaled < 1e13)
        return write_point_inserted(out, static_cast<uint64_t>(scaled), decimals, value < 0);
    return write_text(out, room, format_decimals(value, decimals));
}

}  // namespace

ShortText& ShortText::decimals(double value, int decimals) {
    if (capacity - size_ < 48) return text(format_decimals(value, decimals));
    size_ = static_cast<size_t>(write_decimals(buffer_ + size_, capacity - size_, value, decimals) - buffer_);
    return *this;
}

ShortText& ShortText::integer(std::int64_t value) {
    if (capacity - size_ < 24) return text(std::to_string(value));
    size_ = static_cast<size_t>(std::to_chars(buffer_ + size_, buffer_ + capacity, value).ptr - buffer_);
    return *this;
}

std::string format_decimals(double value, int decimals) {
    if (!std::isfinite(value)) return double_to_text(value);
    decimals = std::clamp(decimals, 0, 15);
    static constexpr double powers_of_ten[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double scale = powers_of_ten[decimals];
    const double scaled = std::round(std::fabs(value) * scale + 1e-12);
    if (scaled < 1e13) {
        char buffer[48];
        return std::string(buffer, write_point_inserted(buffer, static_cast<uint64_t>(scaled), decimals, value < 0));
    }
    // A value too large to scale has no decimals left to round.
    const double magnitude = std::isfinite(scaled) ? scaled / scale : std::fabs(value);
    const double rounded = value < 0 ? -magnitude : magnitude;  // -0.0 when it rounded to zero
    std::string text = double_to_text(rounded);
    // Outside "%g"'s plain range (below 1e-4, from 1e13 on) print plain digits instead.
    if (text.find('e') != std::string::npos)
        text = to_text(rounded, std::chars_format::fixed, magnitude < 1 ? decimals : 0);
    if (decimals == 0) return text;
    size_t point = text.find('.');
    if (point == std::string::npos) {
        point = text.size();
        text += '.';
    }
    const size_t present = text.size() - point - 1;
    if (present < static_cast<size_t>(decimals)) text.append(static_cast<size_t>(decimals) - present, '0');
    return text;
}

std::string format_3_decimals(double value) { return format_decimals(value, 3); }

bool real_at_least(double x, double t) { return x - t >= -1e-7; }
bool real_greater(double x, double t) { return x - t > 1e-7; }
bool real_equal(double x, double t) { return std::fabs(x - t) <= 1e-7; }

bool is_positive_integer_text(std::string_view text) {
    return is_digits(text) && decimal_text_to_int32(text) > 0;
}

bool is_unsigned_integer_text(std::string_view text) { return is_digits(text); }

bool is_signed_integer_text(std::string_view text) {
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    return is_digits(text);
}

bool is_decimal_number_text(std::string_view text) {
    std::string_view rest = text;
    if (!rest.empty() && rest.front() == '-') rest.remove_prefix(1);
    if (rest.empty()) return false;
    if (!std::all_of(rest.begin(), rest.end(), [](char c) { return is_digit(c) || c == '.'; })) return false;
    size_t point = rest.find('.');
    if (point == std::string_view::npos) return true;
    if (rest.find('.', point + 1) != std::string_view::npos) return false;
    return point > 0 && point + 1 < rest.size() && is_digit(rest[point - 1]) && is_digit(rest[point + 1]);
}

bool is_hex_text(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return is_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    });
}

std::string integer_to_hex2(int32_t value) {
    std::string hex = integer_to_hex_text(value);
    return hex.size() >= 2 ? hex.substr(hex.size() - 2) : "0" + hex;
}

std::string integer_to_hex4(int32_t value) {
    std::string hex = integer_to_hex_text(value);
    return hex.size() >= 4 ? hex.substr(hex.size() - 4) : left_padded(hex, 4);
}

std::string decimal_text_to_hex8(std::string_view text) {
    return left_padded(integer_to_hex_text(decimal_text_to_int32(text)), 8);
}

std::string float_text_to_hex8(std::string_view text) {
    auto bits = std::bit_cast<uint32_t>(decimal_text_to_float(text));
    return left_padded(integer_to_hex_text(static_cast<int32_t>(bits)), 8);
}

uint64_t hex_text_to_integer(std::string& text) {
    text = upper_cased(text);
    return hex_digits_value(text);
}

float hex8_to_float(std::string& text) {
    return std::bit_cast<float>(static_cast<uint32_t>(hex_text_to_integer(text)));
}

std::string hex2_to_signed_text(std::string& text) {
    text = upper_cased(text);
    return hex_signed_byte_text(text);
}

float hex_float(std::string_view text) { return std::bit_cast<float>(static_cast<uint32_t>(hex_digits_value(text))); }

std::string hex_signed_byte_text(std::string_view text) {
    return std::to_string(hex_signed_byte(text));
}

std::int64_t hex_signed_byte(std::string_view text) {
    const auto v = static_cast<uint32_t>(hex_digits_value(text));
    return (v & 0x80) ? -static_cast<std::int64_t>(128 - (v & 127)) : static_cast<std::int64_t>(v);
}

std::string format_engineering_value(std::string_view number_text) {
    struct Row {
        double below;  // the row applies while |x| has not reached this bound
        double divisor;
        int decimals;
        const char* suffix;
    };
    static constexpr std::array<Row, 9> rows{{{10, 1, 3, ""},
                                              {100, 1, 2, ""},
                                              {1000, 1, 1, ""},
                                              {1e4, 1e3, 3, "k"},
                                              {1e5, 1e3, 2, "k"},
                                              {1e6, 1e3, 1, "k"},
                                              {1e7, 1e6, 3, "M"},
                                              {1e8, 1e6, 2, "M"},
                                              {std::numeric_limits<double>::infinity(), 1e6, 1, "M"}}};
    const double x = decimal_text_to_double(number_text);
    // The bound is tested before rounding, so 999.96 stays in the 1-decimal row and shows "1000.0".
    const Row& row = *std::find_if(rows.begin(), rows.end() - 1,
                                   [&](const Row& r) { return !real_at_least(std::fabs(x), r.below); });
    return format_decimals(x / row.divisor, row.decimals) + row.suffix;
}

}  // namespace bms
