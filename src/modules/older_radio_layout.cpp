/*
 * Turns clicks on the radio window into hexadecimal request words and writes the matching replies
 * into the value labels. Both directions build the kind and item digits from the same table rows,
 * so a reply is matched by rebuilding the digits its request carried. No pending request is
 * remembered, so a reply updates its label whether or not a button was pressed.
 */
#include "modules/older_radio_layout.h"

#include "app/program.h"
#include "link/request_sender.h"
#include "modules/radio_settings.h"
#include "text/conversions.h"
#include "text/word_chars.h"
#include "ui/window.h"

namespace bms {

namespace {

// Slave and write are independent bits: a slave write is 2 + 1, giving "03".
std::string kind_digits(const RadioSetting& s, bool write) {
    return integer_to_hex2((s.slave ? 2 : 0) + (write ? 1 : 0));
}

std::string setting_word(const RadioSetting& s, bool write) {
    return kind_digits(s, write) + integer_to_hex2(s.item) + "FFFF";
}

void read_setting(Program& p, ui::Window& w, const RadioSetting& s) {
    w.control(s.value_label).set_text("Wait");
    send_can_request(p, radio_request_identifier, setting_word(s, false), "FFFFFFFF");
}

void save_setting(Program& p, ui::Window& w, const RadioSetting& s) {
    const ui::Control& input = w.control(s.input);
    // The same checks as the register words; the value then goes as a whole 32-bit number.
    if (!encode_field(s.rule, input)) {
        p.state.error_flag = 1;
        return;
    }
    w.control(s.value_label).set_text("Wait");
    send_can_request(p, radio_request_identifier, setting_word(s, true), decimal_text_to_hex8(input.text()));
}

}  // namespace

void install_older_radio_layout(Program& p) {
    p.add_window_binder(radio_window, [](Program& p, ui::Window& w) {
        ui::Window* window = &w;
        for (const RadioSetting& s : radio_settings) {
            // The handlers run after this loop has ended, so they keep a pointer to the table
            // entry, which has static storage.
            const RadioSetting* setting = &s;
            w.control(s.value_label);
            w.control(s.input);
            w.control(s.read_button).on_click = [&p, window, setting] { read_setting(p, *window, *setting); };
            w.control(s.save_button).on_click = [&p, window, setting] { save_setting(p, *window, *setting); };
        }
    });
}

void show_older_radio_reply(Program& p, const std::string& identifier, const std::string& word1,
                            const std::string& word2) {
    if (identifier != radio_reply_identifier || word_chars(word1, 4, 2) != "AA") return;
    ui::Window* w = p.window(radio_window);
    if (!w) return;
    // Master and slave rows share item numbers, so "0201AAFF" passes the item test for both group
    // rows and only the kind digits single out the slave's.
    for (const RadioSetting& s : radio_settings) {
        if (word_chars(word1, 2, 2) != integer_to_hex2(s.item)) continue;
        if (word_chars(word1, 0, 2) == kind_digits(s, false))
            w->control(s.value_label).set_text(std::to_string(hex_value(word2)));
        else if (word_chars(word1, 0, 2) == kind_digits(s, true))
            w->control(s.value_label).set_text("Done");
    }
}

}  // namespace bms
