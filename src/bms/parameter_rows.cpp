/*
 * Runs parameter rows of any family through one set of handlers, driven by the tables the caller
 * passes in. A read or save puts "Wait" in the row's label and sends a request; the family's reply
 * decoder later writes the value there, and its acknowledgement decoder writes "Done" or, where
 * the family asks for it, "Error". No pending request is remembered: the answer finds its row by
 * the item byte, or takes the only row of a single-value family. install_parameter_families must
 * run first, because it binds the controls and registers the decoders and save routines.
 */
#include "bms/parameter_rows.h"

#include <cmath>
#include <optional>

#include "app/program.h"
#include "link/request_sender.h"
#include "link/row_values.h"
#include "text/conversions.h"
#include "text/word_chars.h"

namespace bms {

namespace {

// Pads with "F" to the eight characters of a data word, so "03" becomes "03FFFFFF". A longer text
// is returned uncut, so the caller must keep item and value within eight characters.
std::string filled_word(std::string head) {
    if (head.size() < 8) head.append(8 - head.size(), 'F');
    return head;
}

// The row's check and encoding in the terms of the shared value rules.
FieldRule field_rule(const ParameterRow& row) {
    // Both byte kinds leave the switch and share the one-byte rule at the end; their sign shows
    // only in the row's bounds. A real value must be above zero and ignores the row's low and
    // high.
    switch (row.value) {
        case ParameterValue::option:
            return {.input = FieldInput::option};
        case ParameterValue::item_text:
            return {.input = FieldInput::item_text};
        case ParameterValue::real:
            return {.input = FieldInput::real, .real_low = 0, .real_low_excluded = true};
        case ParameterValue::unsigned_word:
            return {.input = FieldInput::integer, .bytes = 2, .low = row.low, .high = row.high};
        case ParameterValue::unsigned_byte:
        case ParameterValue::signed_byte:
            break;
    }
    return {.input = FieldInput::integer, .bytes = 1, .low = row.low, .high = row.high};
}

using EncodedSave = ParameterSave;

// The value as it goes on the wire, or nullopt when the input fails the row's check.
std::optional<EncodedSave> encode_input(const ParameterRow& row, const ui::Window& w) {
    // A shape's own encoder replaces the whole check, so low, high and value play no part for such
    // a row.
    if (row.shape && row.shape->encode) return row.shape->encode(row, w);
    std::optional<std::string> value = encode_field(field_rule(row), w.control(row.input));
    if (!value) return std::nullopt;
    // A real value travels in data word 2.
    if (row.value == ParameterValue::real) return EncodedSave{"", *value};
    return EncodedSave{*value};
}

// The text a reply's value field shows in the row's label; nullopt leaves the label alone.
std::optional<std::string> shown_value(const ParameterRow& row, const std::string& word1, const std::string& word2,
                                       size_t start) {
    if (row.shape && row.shape->shown) return row.shape->shown(row, word1, word2, start);
    switch (row.value) {
        case ParameterValue::unsigned_byte:
            return shown_field({.shown = FieldShown::decimal}, word_chars(word1, start, 2));
        case ParameterValue::signed_byte:
            return shown_field({.shown = FieldShown::signed_byte}, word_chars(word1, start, 2));
        case ParameterValue::unsigned_word:
            return shown_field({.shown = FieldShown::decimal}, word_chars(word1, start, 4));
        case ParameterValue::real:
            return shown_field({.shown = FieldShown::real, .decimals = row.decimals}, word2);
        case ParameterValue::item_text:
            return shown_field({.shown = FieldShown::as_received}, word_chars(word1, start, 2));
        case ParameterValue::option: {
            // Reply "00" picks the first text and "01" the second, so the order here is the wire
            // meaning. The array lives only for this call.
            const char* const options[] = {row.shown_00, row.shown_01};
            return shown_field({.shown = FieldShown::option, .options = options}, word_chars(word1, start, 2));
        }
    }
    return std::nullopt;
}

// Only the first row is looked at, so a family's rows must either all have an item or all have
// none. The group paths compare and join the item of each row and cannot take a null one.
bool is_group(const ParameterFamily& family) {
    return !family.rows.empty() && family.rows.front().item;
}

using RowValueLabels = RowLabels<ParameterRow>;

}  // namespace

void read_parameter(Program& p, const ParameterFamily& family, const ParameterRow& row) {
    p.main().control(row.value_label).set_text("Wait");
    // A group read names its row in the first byte, for example "03FFFFFF"; a single-value read
    // has nothing to name and sends all "F".
    const std::string word1 = row.item ? filled_word(row.item) : no_value_word;
    send_can_request(p, family.read_identifier, word1, no_value_word);
}

void save_parameter(Program& p, const ParameterFamily& family, const ParameterRow& row) {
    ui::Window& w = p.main();
    std::optional<EncodedSave> encoded = encode_input(row, w);
    // Input that fails the check sends nothing and leaves the label as it was; the raised error
    // flag is the only sign of it.
    if (!encoded) {
        p.state.error_flag = 1;
        return;
    }
    w.control(row.value_label).set_text("Wait");
    // For item "00" and the word value 4096 the head is "001000" and data word 1 goes out as
    // "001000FF". A real value leaves value_field empty, so item "01" gives "01FFFFFF" and the
    // number travels in data word 2.
    const std::string head = std::string(row.item ? row.item : "") + encoded->value_field;
    send_can_request(p, family.save_identifier, filled_word(head), encoded->word2);
}

void show_parameter_reply(Program& p, const ParameterFamily& family, const std::string& word1,
                          const std::string& word2) {
    const ParameterRow* row = nullptr;
    size_t start = 0;
    if (is_group(family)) {
        // The item takes characters 1-2, so a group's value starts at index 2, and at index 0 in a
        // single-value family.
        const std::string_view item = word_chars(word1, 0, 2);
        for (const auto& r : family.rows)
            if (item == r.item) row = &r;
        start = 2;
    } else if (!family.rows.empty()) {
        row = &family.rows.front();
    }
    // An item that matches no row, or a family without rows, drops the reply without touching a
    // label.
    if (!row) return;
    std::optional<std::string> text = shown_value(*row, word1, word2, start);
    if (!text) return;
    ui::Window& w = p.main();
    w.part<RowValueLabels>().of(w, *row).set_text(*text);
    // Must follow the label update: a hook such as the rated energy reads its numbers back from
    // the label texts.
    if (family.after_reply) family.after_reply(p, *row);
}

void show_parameter_ack(Program& p, const ParameterFamily& family, const std::string& word1) {
    if (is_group(family)) {
        // Item and mark are compared together, so "03AA" marks row "03" as done.
        const std::string_view mark = word_chars(word1, 0, 4);
        for (const auto& row : family.rows)
            if (mark == std::string(row.item) + "AA") {
                p.main().control(row.value_label).set_text("Done");
                return;
            }
        // A group acknowledgement that matches no row is ignored whatever refused_ack says; that
        // setting works only for single-value families.
        return;
    }
    if (family.rows.empty()) return;
    ui::Control& label = p.main().control(family.rows.front().value_label);
    if (word_chars(word1, 0, 2) == "AA") {
        label.set_text("Done");
    } else if (family.refused_ack == RefusedAck::shows_error) {
        label.set_text("Error");
        p.state.error_flag = 1;
    }
}

// The lambdas keep pointers to the families and rows, not copies, so the arrays behind the span
// must live as long as the program and its windows use them.
void install_parameter_families(Program& p, std::span<const ParameterFamily> families) {
    p.add_window_binder("MainWindow", [families](Program& p, ui::Window& w) {
        for (const auto& family : families)
            for (const auto& row : family.rows) {
                // Stores the label per row, so show_parameter_reply can reach it without a search
                // by name.
                w.part<RowValueLabels>().add(row, w.control(row.value_label));
                if (row.input) w.control(row.input);
                const ParameterFamily* f = &family;
                const ParameterRow* r = &row;
                if (row.read_button) w.control(row.read_button).on_click = [&p, f, r] { read_parameter(p, *f, *r); };
                if (row.save_button) w.control(row.save_button).on_click = [&p, f, r] { save_parameter(p, *f, *r); };
            }
    });
    for (const auto& family : families) {
        const ParameterFamily* f = &family;
        for (const auto& row : family.rows)
            if (row.save_routine) {
                const ParameterRow* r = &row;
                // Gives the save the same path as the button, so a save started by name is checked
                // and encoded from the same MainWindow input.
                p.add_save_routine(row.save_routine, [&p, f, r] { save_parameter(p, *f, *r); });
            }
        // A null decoder name registers nothing here; the reply is then handled by a decoder added
        // elsewhere.
        if (family.reply_decoder)
            p.frame_decoders.add(family.reply_decoder,
                                 [f](Program& p, const std::string&, const std::string& w1, const std::string& w2) {
                                     show_parameter_reply(p, *f, w1, w2);
                                 });
        if (family.ack_decoder)
            p.frame_decoders.add(family.ack_decoder, [f](Program& p, const std::string&, const std::string& w1,
                                                         const std::string&) { show_parameter_ack(p, *f, w1); });
    }
}

// Returns the first row whose save_routine equals the name, or a reference with both pointers
// null. The pointers lead into the caller's tables.
ParameterRowRef find_save_routine(std::span<const ParameterFamily> families, std::string_view name) {
    for (const auto& family : families)
        for (const auto& row : family.rows)
            if (row.save_routine && name == row.save_routine) return {&family, &row};
    return {};
}

}  // namespace bms
