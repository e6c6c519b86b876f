#pragma once
// The module register rows: a value label with a Read button and, for a setting, an input (edit or
// combo box) and a Save button, on any window. A request names the register by a function digit and a
// six-digit register number in data word 1 and carries the value (or zeros) in data word 2; the
// module answers on its reply identifier with the same function and register.
//
// Data word 1 (characters counted from 1):
//   1    flags: bit 3 (8) write, bits 0-1 the value size - 1   "0" read, "8"/"9"/"B" write of 1/2/4 bytes
//   2    function                                               "0" live and working values, "1" version,
//                                                               "2" kept settings, "3", "4" (module's own)
//   3-8  register number, six hexadecimal digits
// Data word 2: the value left-aligned with "00" filler ("2C000000", "01F40000", a float's bit pattern),
// "00000000" in a read.
//
// Read handler: "Wait" into the value label, then the read request; no check. Save handler: the
// row's check (row_values.h; a failure raises error_flag, sends nothing and leaves the label), then
// "Wait", then the write request. A reply whose character 1 has bit 3 set acknowledges a write
// ("Done"); any other reply, also one whose character 1 is no hexadecimal digit, carries the value.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "link/row_values.h"

namespace bms {
class Program;

// What a reply with the write bit set means for a row.
enum class WriteBit : std::uint8_t {
    acknowledges,  // "Done" into the label, data word 2 ignored
    not_examined,  // the reply carries the value whatever the bit (version registers)
    drops_reply,   // only replies with the bit clear are taken
};

struct RegisterRow {
    char function = '2';
    std::uint32_t number = 0;  // register number
    const char* value_label = nullptr;
    const char* read_button = nullptr;   // nullptr: no Read button
    const char* input = nullptr;         // edit or combo box; nullptr: the save sends `fixed_value`
    const char* save_button = nullptr;   // nullptr: read only
    const char* save_routine = nullptr;  // the name other windows run the save by
    // Check and encoding of the save; its width is the value size of the write flags.
    FieldRule rule{};
    const char* fixed_value = nullptr;  // data word 2 of a save without input ("00000000": stop)
    // How a read reply shows, from data word 2's first 2, 4 or 8 characters (the value size; a
    // read-only row reads as many as `shown_bytes` says).
    ShownRule shown{};
    int shown_bytes = 0;  // 0: the rule's width; 4 for reals and 32-bit values
    WriteBit write_bit = WriteBit::acknowledges;
    // What falls outside the shapes: replaces the encoding of the checked input (the value to send
    // as data word 2, or nullopt to refuse) or the text a read reply shows (nullopt leaves the label).
    std::optional<std::string> (*encode)(Program&, const RegisterRow&, const std::string& input_text) = nullptr;
    std::optional<std::string> (*show)(Program&, const RegisterRow&, std::string_view data_word_2) = nullptr;
};

// The layout of the words around the value.
enum class RegisterLayout : std::uint8_t {
    register_word,  // as above
    // The older layout of a module's settings in earlier releases: data word 1 = the register number
    // (six digits) + a flag byte ("00" read, "80" + size code a write: "83" four bytes); a read
    // carries "FFFFFFFF" in data word 2; a reply is recognised by the whole of data word 1, the read
    // word carrying the value and the write word acknowledging.
    register_then_flags,
};

struct RegisterTable {
    const char* window = nullptr;
    const char* request_identifier = nullptr;
    const char* reply_identifier = nullptr;
    std::span<const RegisterRow> rows;
    // Functions whose register is compared as its six characters rather than as a number (a
    // malformed register then matches nothing instead of reading as register 0).
    const char* registers_as_text = "";
    RegisterLayout layout = RegisterLayout::register_word;
};

// A setting: value label, Read button, input and Save button.
constexpr RegisterRow setting_row(char function, std::uint32_t number, const char* value_label, const char* read_button,
                                  const char* input, const char* save_button, FieldRule rule, ShownRule shown = {}) {
    return {.function = function,
            .number = number,
            .value_label = value_label,
            .read_button = read_button,
            .input = input,
            .save_button = save_button,
            .rule = rule,
            .shown = shown};
}

// A read-only version register: the whole of data word 2 in decimal, whatever the write bit.
constexpr RegisterRow version_row(char function, std::uint32_t number, const char* value_label,
                                  const char* read_button) {
    return {.function = function,
            .number = number,
            .value_label = value_label,
            .read_button = read_button,
            .shown_bytes = 4,
            .write_bit = WriteBit::not_examined};
}

// Data word 1 of a request: the flags (read, or write of `bytes`), function and register number.
std::string register_word(bool write, int bytes, char function, std::uint32_t number);

// Data word 1 of a reply, as the decoders see it.
struct RegisterReply {
    bool write = false;  // acknowledgement: (hex value of character 1) AND 8
    char function = '\0';
    std::uint32_t number = 0;  // hex_text_to_integer of characters 3-8 (0 when malformed)
    std::string_view number_text;
};
RegisterReply read_register_reply(std::string_view data_word_1);

// The standard handlers of one row.
void read_register(Program& p, const RegisterTable& table, const RegisterRow& row);
// False when the input failed its check (error_flag raised, nothing sent).
bool save_register(Program& p, const RegisterTable& table, const RegisterRow& row);

// The standard recognition of a reply on the table's reply identifier: the row of its function and
// register gets "Done" or its value. False when the identifier, function or register is not the
// table's (no label changed), so a window's decoder handles the rest itself.
bool show_register_reply(Program& p, const RegisterTable& table, const std::string& identifier,
                         const std::string& data_word_1, const std::string& data_word_2);

// Binds the rows' buttons when the table's window is created (a missing control fails there) and
// makes each save routine runnable by name (Program::run_save_routine).
void install_register_table(Program& p, const RegisterTable& table);

}  // namespace bms
