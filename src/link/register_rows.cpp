/*
 * Runs the Read and Save traffic of register tables: a row becomes a request word, and a reply
 * word is matched back to its row and shown in that row's label. Binding a table connects its
 * buttons to read_register and save_register, which put "Wait" in the label and send;
 * show_register_reply later replaces it with "Done" or the value. Nothing remembers a pending
 * request, so a reply is recognised by its words alone, whether or not it was asked for.
 */
#include "link/register_rows.h"

#include <cstdio>

#include "app/program.h"
#include "link/request_sender.h"
#include "text/conversions.h"
#include "text/word_chars.h"

namespace bms {

namespace {

constexpr const char* empty_value = "00000000";

// Reals and hex digits are encoded as eight digits whatever the rule's `bytes` says, and that
// field defaults to 1, so their width is fixed here.
int value_bytes(const RegisterRow& row) {
    if (row.rule.input == FieldInput::real || row.rule.input == FieldInput::hex_digits) return 4;
    return row.rule.bytes;
}

std::string flags_digit(bool write, int bytes) {
    if (!write) return "0";
    return bytes >= 4 ? "B" : bytes == 2 ? "9" : "8";
}

// Data word 2 of a write: the value left-aligned, "00" filler behind it.
std::string value_word(std::string value) {
    // A two-byte "01F4" becomes "01F40000"; anything longer than eight characters is cut.
    if (value.size() < 8) value.append(8 - value.size(), '0');
    return value.substr(0, 8);
}

using RegisterLabels = RowLabels<RegisterRow>;

ui::Control* value_label(Program& p, const RegisterTable& table, const RegisterRow& row) {
    ui::Window* w = p.window(table.window);
    return w ? &w->part<RegisterLabels>().of(*w, row) : nullptr;
}

// A register number as the six upper-case hexadecimal digits of data word 1.
std::string register_digits(std::uint32_t number) {
    char digits[8];
    // The mask keeps the text at six digits, because %06X sets only a minimum width; a larger
    // number would shift the word and overrun the buffer.
    std::snprintf(digits, sizeof digits, "%06X", static_cast<unsigned>(number & 0xFFFFFF));
    return digits;
}

bool same_register(const RegisterTable& table, const RegisterRow& row, const RegisterReply& reply) {
    if (reply.function != row.function) return false;
    // A null list counts as empty, since a string_view must not be built from a null pointer.
    const std::string_view as_text = table.registers_as_text ? table.registers_as_text : "";
    if (as_text.find(row.function) != std::string_view::npos) {
        return reply.number_text == register_digits(row.number);
    }
    return reply.number == row.number;
}

}  // namespace

std::string register_word(bool write, int bytes, char function, std::uint32_t number) {
    return flags_digit(write, bytes) + function + register_digits(number);
}

RegisterReply read_register_reply(std::string_view word1) {
    RegisterReply reply;
    // Only bit 3 decides: "8", "9" and "B" are writes, "0" is a read.
    reply.write = (hex_value(word_chars(word1, 0, 1)) & 8) == 8;
    reply.function = word1.size() > 1 ? word1[1] : '\0';
    reply.number_text = word_chars(word1, 2, 6);
    reply.number = static_cast<std::uint32_t>(hex_value(reply.number_text));
    return reply;
}

namespace {

bool older_layout(const RegisterTable& table) {
    return table.layout == RegisterLayout::register_then_flags;
}

// Data word 1 of a row's request in the table's layout.
std::string request_word(const RegisterTable& table, const RegisterRow& row, bool write) {
    if (!older_layout(table)) return register_word(write, write ? value_bytes(row) : 0, row.function, row.number);
    char digits[12];
    // The flag byte holds the size minus one: a four-byte write of register 0x12 gives "00001283",
    // its read "00001200".
    std::snprintf(digits, sizeof digits, "%06X%02X", static_cast<unsigned>(row.number & 0xFFFFFF),
                  write ? 0x80u | static_cast<unsigned>(value_bytes(row) - 1) : 0u);
    return digits;
}

// Whether a reply is the row's, and whether it acknowledges a write.
bool reply_of_row(const RegisterTable& table, const RegisterRow& row, std::string_view word1,
                  const RegisterReply& reply, bool& write) {
    if (older_layout(table)) {
        // The write word contains the row's own width, so an acknowledgement with another size
        // code does not match the row.
        write = word1 == request_word(table, row, true);
        return write || word1 == request_word(table, row, false);
    }
    write = reply.write;
    return same_register(table, row, reply);
}

}  // namespace

void read_register(Program& p, const RegisterTable& table, const RegisterRow& row) {
    if (ui::Control* label = value_label(p, table, row)) label->set_text("Wait");
    send_can_request(p, table.request_identifier, request_word(table, row, false),
                     older_layout(table) ? "FFFFFFFF" : empty_value);
}

bool save_register(Program& p, const RegisterTable& table, const RegisterRow& row) {
    ui::Window* w = p.window(table.window);
    if (!w) return false;
    std::optional<std::string> value;
    if (!row.input) {
        value = row.fixed_value ? row.fixed_value : empty_value;
    } else {
        const ui::Control& input = w->control(row.input);
        value = encode_field(row.rule, input);
        // The row's own encoder runs only on input that has passed the rule, and its result
        // replaces the encoded value, including a refusal.
        if (value && row.encode) value = row.encode(p, row, input.text());
    }
    if (!value) {
        p.state.error_flag = 1;
        return false;
    }
    // Set only after the check, so refused input leaves the last shown value in place.
    w->part<RegisterLabels>().of(*w, row).set_text("Wait");
    send_can_request(p, table.request_identifier, request_word(table, row, true), value_word(*value));
    return true;
}

bool show_register_reply(Program& p, const RegisterTable& table, const std::string& identifier,
                         const std::string& word1, const std::string& word2) {
    if (identifier != table.reply_identifier) return false;
    const RegisterReply reply = read_register_reply(word1);
    for (const RegisterRow& row : table.rows) {
        bool write = false;
        if (!reply_of_row(table, row, word1, reply, write)) continue;
        ui::Control* label = value_label(p, table, row);
        // With the window closed the reply still counts as handled, because it belongs to this
        // table.
        if (!label) return true;
        if (write && row.write_bit == WriteBit::drops_reply) return true;
        if (write && row.write_bit == WriteBit::acknowledges) {
            label->set_text("Done");
            return true;
        }
        std::optional<std::string> text;
        if (row.show) {
            text = row.show(p, row, word2);
        } else {
            const int bytes = row.shown_bytes ? row.shown_bytes : value_bytes(row);
            // Two characters per byte: a two-byte row takes "01F4" from "01F40000" and shows 500.
            text = shown_field(row.shown, word_chars(word2, 0, static_cast<size_t>(2 * bytes)));
        }
        if (text) label->set_text(*text);
        return true;
    }
    return false;
}

// The handlers keep a reference to the table and pointers to its rows, so both must outlive the
// program's windows; a temporary table would leave them dangling.
void install_register_table(Program& p, const RegisterTable& table) {
    p.add_window_binder(table.window, [&table](Program& p, ui::Window& w) {
        for (const RegisterRow& row : table.rows) {
            w.part<RegisterLabels>().add(row, w.control(row.value_label));
            const RegisterRow* r = &row;
            if (row.read_button) w.control(row.read_button).on_click = [&p, &table, r] { read_register(p, table, *r); };
            if (row.input) w.control(row.input);
            if (row.save_button) w.control(row.save_button).on_click = [&p, &table, r] { save_register(p, table, *r); };
        }
    });
    // Registered outside the binder, so the name exists before the window does; save_register
    // returns false while there is no window.
    for (const RegisterRow& row : table.rows)
        if (row.save_routine) {
            const RegisterRow* r = &row;
            p.add_save_routine(row.save_routine, [&p, &table, r] { save_register(p, table, *r); });
        }
}

}  // namespace bms
