#pragma once
// The parameter row: a value label, a read button, an input (edit or combo box) and a save button,
// served by one request identifier for reads and one for saves. A family is one such identifier pair
// with its reply and acknowledgement decoders: a single-value parameter (one row) or a group (rows by
// item number, the item byte first in data word 1).
//
// Wire layout of data word 1 (data word 2 is "FFFFFFFF" unless the value is real):
//   single read   "FFFFFFFF"           group read   item "FFFFFF"
//   single save   value + "F" fill     group save   item + value + "F" fill; a real value travels in
//                                                   data word 2 as its single-precision bit pattern
//   single reply  value from char 1    group reply  item, value from char 3 (real: data word 2)
//   single ack    "AA" in chars 1-2    group ack    item + "AA" in chars 1-4
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ui {
class Window;
}

namespace bms {
class Program;
struct ParameterRow;

// What a save sends: the value field after the item in data word 1 (then "F" fill), and data word 2.
struct ParameterSave {
    std::string value_field;
    std::string word2 = "FFFFFFFF";
};

// A row shape the value kinds below do not cover, as functions; a null function leaves that side
// to the row's `value`.
struct ParameterShape {
    // The save from the window's inputs; nullopt when they fail the row's check.
    std::optional<ParameterSave> (*encode)(const ParameterRow& row, const ui::Window& w) = nullptr;
    // The reply's text for the row's label (a group's value field starts at `start` of data word 1);
    // nullopt leaves the label alone.
    std::optional<std::string> (*shown)(const ParameterRow& row, const std::string& word1, const std::string& word2,
                                        size_t start) = nullptr;
};

enum class ParameterValue {
    unsigned_byte,  // integer through integer_to_hex2, shown in decimal
    signed_byte,    // integer through integer_to_hex2 (two's complement), shown signed
    unsigned_word,  // integer through integer_to_hex4, shown in decimal
    real,           // decimal text through float_text_to_hex8, shown with `decimals`
    option,         // combo index through integer_to_hex2; reply "00"/"01" shows `shown_00`/`shown_01`
    item_text,      // the combo item's own text; the reply's two characters shown as received
};

// What a save acknowledgement without its "AA" mark does.
enum class RefusedAck { ignored, shows_error };

struct ParameterRow {
    const char* item = nullptr;  // "00".."0B" in a group; nullptr for a single-value parameter
    ParameterValue value = ParameterValue::unsigned_byte;
    const char* value_label = nullptr;
    const char* read_button = nullptr;  // nullptr: a row without a read (or save, or input) of its own
    const char* input = nullptr;        // edit box, or combo box for option and item_text rows
    const char* save_button = nullptr;
    const char* save_routine = nullptr;  // the name other windows run it by
    // Integer rows: the accepted values, inclusive. Where no upper bound is given the field's width
    // is the bound, so no typed value is ever wrapped onto the wire.
    std::int64_t low = 0;
    std::int64_t high = 0;
    int decimals = 0;  // real rows
    const char* shown_00 = nullptr;
    const char* shown_01 = nullptr;
    const ParameterShape* shape = nullptr;
    const char* read_routine = nullptr;  // the read's name, where it has one
};

struct ParameterFamily {
    const char* read_identifier = nullptr;
    const char* save_identifier = nullptr;
    const char* reply_decoder = nullptr;  // nullptr: another routine decodes the reply
    const char* ack_decoder = nullptr;
    RefusedAck refused_ack = RefusedAck::ignored;
    std::span<const ParameterRow> rows;
    // Runs after a reply has written a row's value label (the rated energy, say).
    void (*after_reply)(Program&, const ParameterRow&) = nullptr;
};

// The handlers and decoders of one row shape, for any family.
void read_parameter(Program& p, const ParameterFamily& family, const ParameterRow& row);
void save_parameter(Program& p, const ParameterFamily& family, const ParameterRow& row);
void show_parameter_reply(Program& p, const ParameterFamily& family, const std::string& word1,
                          const std::string& word2);
void show_parameter_ack(Program& p, const ParameterFamily& family, const std::string& word1);

// Binds the rows' buttons on MainWindow and registers the families' decoders by name.
void install_parameter_families(Program& p, std::span<const ParameterFamily> families);

// The row a save routine name belongs to, or nullptr.
struct ParameterRowRef {
    const ParameterFamily* family = nullptr;
    const ParameterRow* row = nullptr;
};
ParameterRowRef find_save_routine(std::span<const ParameterFamily> families, std::string_view name);

}  // namespace bms
