#pragma once
// What every row of a settings window does with a value, whatever the word layout around it: checks
// the input a person gave (an edit box's text or a combo box's item) and encodes it for its field, and
// turns a reply's field back into the text its value label shows. The parameter rows of MainWindow
// (bms/parameter_rows.h) and the module register rows (link/register_rows.h) are both built on it.
//
// Field-width rule: an integer goes on the wire only when it fits its field. A one-byte field takes
// -128 to 255 at most (0 to 255 without a bound of its own), two bytes -32768 to 65535, four bytes a
// 32-bit value; "300" or "256" for one byte is refused, never sent as "2C" or "00". A real number must
// be finite: a text too long for a single-precision number is refused, not sent as infinity.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ui/window.h"

namespace bms {

enum class FieldInput : std::uint8_t {
    integer,         // optional '-', then digits; the exact value within the bounds
    leading_number,  // the text's form is not checked: the integer part of the number it begins with
    real,            // a decimal number, finite, above or at least its lower bound
    option,          // the combo box's current item index, 0 to the item count - 1
    item_text,       // the combo box's current item's own text, as it stands
    hex_digits,      // exactly eight hexadecimal digits, sent upper-cased
};

struct FieldRule {
    FieldInput input = FieldInput::integer;
    int bytes = 1;  // 1, 2 or 4: the field's width on the wire (integer, leading_number, option)
    // Integer bounds, inclusive; always narrowed to the field's width. `high` 0: no upper bound of
    // its own (the width is the bound).
    std::int64_t low = 0;
    std::int64_t high = 0;
    // Real bound with the 1e-7 tolerance: at least `real_low`, or above it when `real_low_excluded`.
    double real_low = 0;
    bool real_low_excluded = false;
};

// The value as hexadecimal digits of the field's width (eight for a real, the bit pattern of its
// single-precision number; the item's text for item_text), or nullopt when the input fails the rule.
std::optional<std::string> encode_field(const FieldRule& rule, const ui::Control& input);

// The integer bounds a rule really allows: its own narrowed to the field's width.
std::int64_t lowest_value(const FieldRule& rule);
std::int64_t highest_value(const FieldRule& rule);

// How a reply's value field is shown.
enum class FieldShown : std::uint8_t {
    decimal,      // the field's unsigned value in decimal ("FFFFFFFF" shows 4294967295)
    signed_byte,  // the byte as a two's complement number
    real,         // the single-precision number with a fixed count of decimals
    option,       // "00" the first option text, "01" the second, ...; any other the fallback
    as_received,  // the characters as they came
};

struct ShownRule {
    FieldShown shown = FieldShown::decimal;
    int decimals = 1;                        // real
    double scale = 1;                        // real: the number shown is the field's times this
    std::span<const char* const> options{};  // option
    const char* fallback = nullptr;          // option: shown for any other code; nullptr leaves the label
};

// The label text for a field, or nullopt when the label keeps its text.
std::optional<std::string> shown_field(const ShownRule& rule, std::string_view field);

// The value labels of a window's rows by row, looked up once (Window::part): replies come many times a
// second. Row is any row type with a `value_label` name.
template <typename Row>
class RowLabels {
public:
    explicit RowLabels(ui::Window&) {}
    void add(const Row& row, ui::Control& label) { labels_[&row] = &label; }
    ui::Control& of(ui::Window& w, const Row& row) const {
        auto it = labels_.find(&row);
        return it != labels_.end() ? *it->second : w.control(row.value_label);
    }

private:
    std::unordered_map<const Row*, ui::Control*> labels_;
};

}  // namespace bms
