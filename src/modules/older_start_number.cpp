/*
 * Reads and saves a module's start number and shows the answers, with the window, request
 * identifier and control names taken from the caller's row. Replies are recognised by their words
 * alone, since no identifier is passed in.
 */
#include "modules/older_start_number.h"

#include "app/program.h"
#include "link/request_sender.h"
#include "text/conversions.h"
#include "text/word_chars.h"

namespace bms {

namespace {

ui::Control* control(Program& p, const char* window, const char* name) {
    ui::Window* w = p.window(window);
    return w ? w->find(name) : nullptr;
}

}  // namespace

void read_older_start_number(Program& p, const OlderStartNumber& row) {
    // A missing label does not stop the read, because the request takes nothing from the window;
    // saving needs both controls.
    if (ui::Control* label = control(p, row.window, row.value_label)) label->set_text("Wait");
    send_can_request(p, row.request_identifier, "00FF0000", "FFFFFFFF");
}

void save_older_start_number(Program& p, const OlderStartNumber& row) {
    ui::Control* input = control(p, row.window, row.input);
    ui::Control* label = control(p, row.window, row.value_label);
    if (!input || !label) return;
    const std::string& text = input->text();
    // The text test comes first, so the range test sees only integer text. The upper bound 254
    // still fits two hexadecimal digits.
    if (!is_signed_integer_text(text) || !integer_text_in_range(text, 1, 254)) {
        p.state.error_flag = 1;
        return;
    }
    label->set_text("Wait");
    // A typed 200 is sent as "00C8FFFF".
    send_can_request(p, row.request_identifier, "00FF0100",
                     "00" + integer_to_hex2(decimal_text_to_int32(text)) + "FFFF");
}

void show_older_start_number_reply(Program& p, const OlderStartNumber& row, const std::string& word1,
                                   const std::string& word2) {
    if (word_chars(word1, 6, 2) != "00" || word_chars(word2, 0, 2) != "AA") return;
    ui::Control* label = control(p, row.window, row.value_label);
    if (!label) return;
    // The third byte separates the answers: "00" brings the number, so data word 2 starting "AA0A"
    // shows 10, and "01" confirms a save.
    const std::string_view head = word_chars(word1, 0, 6);
    if (head == "00FF00")
        label->set_text(std::to_string(hex_value(word_chars(word2, 2, 2))));
    else if (head == "00FF01")
        label->set_text("Done");
}

}  // namespace bms
