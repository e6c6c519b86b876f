/*
 * Converts between what a settings window holds and the hexadecimal text of a field, in both
 * directions. encode_field checks the control's content by the rule's kind and returns digits only
 * when every check has passed; shown_field turns a received field into label text. Both use an
 * empty optional for "do nothing": nothing to send, or the label left alone. The integer kinds and
 * the option index share the same narrowed bounds.
 */
#include "link/row_values.h"

#include <algorithm>
#include <cmath>

#include "text/conversions.h"
#include "ui/control.h"

namespace bms {

namespace {

// The lower limit is the signed minimum while the upper one is the unsigned maximum, so a field
// accepts either reading of its bits.
std::int64_t width_low(int bytes) {
    return bytes >= 4 ? INT32_MIN : bytes == 2 ? -0x8000 : -0x80;
}
std::int64_t width_high(int bytes) {
    return bytes >= 4 ? UINT32_MAX : bytes == 2 ? 0xFFFF : 0xFF;
}

std::string integer_field(int bytes, std::int64_t value) {
    const auto v = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    // Going through uint32 gives negatives their two's complement form: -1 becomes 4294967295 and
    // then "FFFFFFFF".
    if (bytes >= 4) return decimal_text_to_hex8(std::to_string(static_cast<std::uint32_t>(value)));
    return bytes == 2 ? integer_to_hex4(v) : integer_to_hex2(v);
}

bool within(const FieldRule& rule, std::int64_t value) {
    return value >= lowest_value(rule) && value <= highest_value(rule);
}

}  // namespace

std::int64_t lowest_value(const FieldRule& rule) {
    return std::max(rule.low, width_low(rule.bytes));
}

std::int64_t highest_value(const FieldRule& rule) {
    // A high of 300 on one byte is narrowed to 255. Because 0 stands for "no bound", a rule cannot
    // express an upper limit of zero.
    return rule.high == 0 ? width_high(rule.bytes) : std::min(rule.high, width_high(rule.bytes));
}

std::optional<std::string> encode_field(const FieldRule& rule, const ui::Control& input) {
    switch (rule.input) {
        case FieldInput::option:
        case FieldInput::item_text: {
            const int index = input.index();
            // Also refuses an empty list and a negative index, so the item access below stays in
            // range.
            if (index < 0 || index >= static_cast<int>(input.items().size())) return std::nullopt;
            if (rule.input == FieldInput::item_text) return input.items()[static_cast<size_t>(index)];
            if (!within(rule, index)) return std::nullopt;
            return integer_field(rule.bytes, index);
        }
        case FieldInput::integer: {
            const std::string& text = input.text();
            if (!is_signed_integer_text(text)) return std::nullopt;
            const std::optional<std::int64_t> value = exact_integer_value(text);
            if (!value || !within(rule, *value)) return std::nullopt;
            return integer_field(rule.bytes, *value);
        }
        case FieldInput::leading_number: {
            const double value = decimal_text_to_double(input.text());
            // Must come before the conversion to an integer, which is undefined for infinity and
            // NaN.
            if (!std::isfinite(value)) return std::nullopt;
            // The number itself must lie within the bounds (with the real tolerance), and so must
            // the integer part that is sent: "0.99999995" would otherwise go out as 0.
            const auto low = static_cast<double>(lowest_value(rule));
            const auto high = static_cast<double>(highest_value(rule));
            // Tests the untruncated number, so with a high of 12 the text "12.7" is refused
            // although its integer part would fit.
            if (!real_at_least(value, low) || !real_at_least(high, value)) return std::nullopt;
            const double whole = std::trunc(value);
            if (whole < static_cast<double>(lowest_value(rule)) || whole > static_cast<double>(highest_value(rule)))
                return std::nullopt;
            return integer_field(rule.bytes, static_cast<std::int64_t>(whole));
        }
        case FieldInput::real: {
            const std::string& text = input.text();
            if (!is_decimal_number_text(text)) return std::nullopt;
            const float value = decimal_text_to_float(text);
            if (!std::isfinite(value)) return std::nullopt;
            const bool passes =
                rule.real_low_excluded ? real_greater(value, rule.real_low) : real_at_least(value, rule.real_low);
            if (!passes) return std::nullopt;
            return float_text_to_hex8(text);
        }
        case FieldInput::hex_digits: {
            const std::string& text = input.text();
            if (text.size() != 8 || !is_hex_text(text)) return std::nullopt;
            std::string upper = text;
            // The lambda takes unsigned char because toupper is undefined for negative values.
            std::transform(upper.begin(), upper.end(), upper.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            return upper;
        }
    }
    return std::nullopt;
}

std::optional<std::string> shown_field(const ShownRule& rule, std::string_view field) {
    switch (rule.shown) {
        case FieldShown::decimal:
            return std::to_string(hex_value(field));
        case FieldShown::signed_byte:
            return hex_signed_byte_text(field);
        case FieldShown::real:
            // Scaling comes before rounding: "3F000000" is 0.5, and with a scale of 100 and one
            // decimal it shows "50.0".
            return format_decimals(static_cast<double>(hex_float(field)) * rule.scale, rule.decimals);
        case FieldShown::as_received:
            return std::string(field);
        case FieldShown::option: {
            // "00", "01", ...: two upper-case hexadecimal digits, as integer_to_hex2 writes them.
            for (size_t i = 0; i < rule.options.size(); ++i)
                if (field == integer_to_hex2(static_cast<std::int32_t>(i))) return std::string(rule.options[i]);
            // Codes are compared as text, so a lower-case "0a" does not match "0A" and ends up
            // here, like a code past the last option.
            if (rule.fallback) return std::string(rule.fallback);
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace bms
