/*
 * Turns the row tables below into button handlers, requests and label updates on MainWindow. A
 * click or a routine name leads to read_register or save_register, which checks its input, puts
 * "Wait" in the row's label and sends one request; show_bic_configuration_reply later finds the
 * row by its item and writes a value or "Done" over it. Nothing here ties a reply to its request,
 * so the label is the only trace of a pending one. uses_separate_bic_count_identifiers selects the
 * wire format in sending, decoding and installation alike, so those places must change together.
 * The bus address takes another path, through the parameter functions that the charger page uses
 * too.
 */
#include "bms/bic_configuration.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "link/request_sender.h"
#include "app/release.h"
#include "text/conversions.h"
#include "text/word_chars.h"

namespace bms {

namespace {

// Six digits; the two address digits appended by read_register and save_register complete the
// identifier, so BIC 18 is asked on "09A02412".
constexpr const char* register_prefix = "09A024";
// BIC numbers run from 1 to 253; the address byte's other values reach another BIC or all of them.
constexpr std::int64_t highest_bic_address = 253;
// The top of a typed count, because value_field gives a count two hex digits.
constexpr std::int64_t byte_max = 0xFF;

// Fifteen channels in a field of sixteen bits: a save leaves bit 15 at 0 and a reply's bit 15 is
// ignored.
constexpr ChannelMaskBoxes voltage_boxes{.write_boxes = "电压通道写入选择框",
                                         .status_boxes = "电压通道设置状态选择框",
                                         .maskable = 15,
                                         .status_checked_by_reply = 15,
                                         .all_button = "电压通道全部置有效按钮",
                                         .all_routine = "check_all_voltage_write_boxes",
                                         .check_status_routine = "check_all_voltage_channel_boxes"};
// The temperature mask reply checks all eight status boxes but can unmask only sensors 1..7.
constexpr ChannelMaskBoxes temperature_boxes{.write_boxes = "温感通道写入选择框",
                                             .status_boxes = "温感通道设置状态选择框",
                                             .maskable = 7,
                                             .status_checked_by_reply = 8,
                                             .all_button = "温感通道全部置有效按钮",
                                             .all_routine = "check_all_temperature_write_boxes",
                                             .check_status_routine = "check_all_temperature_channel_boxes"};

// A reply finds its row by `item` and the search ends at the first match, so the items must stay
// distinct. A row without separate prefixes has no request in the releases without the register
// word; installation and run_bic_configuration_routine keep it out there, because read_register
// and save_register would append the address to a null pointer.
constexpr std::array register_rows{
    BicRegisterRow{.item = "0000",
                   .value = BicItemValue::version,
                   .value_label = "BIC固件版本显示标签",
                   .read_button = "读取BIC固件版本按钮",
                   .read_routine = "read_bic_firmware_version",
                   .to_every_bic = true},
    BicRegisterRow{.item = "0101",
                   .value = BicItemValue::count,
                   .value_label = "BIC安装单体数量显示标签",
                   .read_button = "读BIC单体数量按钮",
                   .read_routine = "read_bic_cell_count",
                   .save_button = "保存BIC单体数量按钮",
                   .save_routine = "save_bic_cell_count",
                   .input = "BIC安装单体数量设定编辑框",
                   .low = 1,
                   .separate_read_prefix = "09A024",
                   .separate_save_prefix = "09A026"},
    BicRegisterRow{.item = "0102",
                   .value = BicItemValue::count,
                   .value_label = "BIC温度传感器数量显示标签",
                   .read_button = "读BIC温感数量按钮",
                   .read_routine = "read_bic_sensor_count",
                   .save_button = "保存BIC温感数量按钮",
                   .save_routine = "save_bic_sensor_count",
                   .input = "BIC温度传感器数量设定编辑框",
                   .low = 0,
                   .separate_read_prefix = "09A028",
                   .separate_save_prefix = "09A02A"},
    BicRegisterRow{.item = "0200",
                   .value = BicItemValue::voltage_mask,
                   .value_label = "读写电压通道设置提示信息标签",
                   .read_button = "读取BIC电压通道屏蔽设置按钮",
                   .read_routine = "read_bic_voltage_mask",
                   .save_button = "保存BIC电压通道屏蔽设置按钮",
                   .save_routine = "save_bic_voltage_mask",
                   .mask = &voltage_boxes},
    BicRegisterRow{.item = "0100",
                   .value = BicItemValue::temperature_mask,
                   .value_label = "读写温感通道设置提示信息标签",
                   .read_button = "读取BIC温感通道屏蔽设置按钮",
                   .read_routine = "read_bic_temperature_mask",
                   .save_button = "保存BIC温感通道屏蔽设置按钮",
                   .save_routine = "save_bic_temperature_mask",
                   .mask = &temperature_boxes},
};

// No item digits here: the save word starts with the address itself, so address 18 travels as
// "12FFFFFF".
constexpr std::array bic_address_row{ParameterRow{.item = nullptr,
                                                  .value = ParameterValue::unsigned_byte,
                                                  .value_label = "BIC地址显示标签",
                                                  .read_button = "读取BIC地址按钮",
                                                  .input = "BIC地址设定编辑框",
                                                  .save_button = "保存BIC地址按钮",
                                                  .save_routine = "save_bic_address",
                                                  .low = 1,
                                                  .high = highest_bic_address}};
// The save goes to every BIC on the bus: only one should be connected while its address is set.
const std::array<ParameterFamily, 1> address_families{{{.read_identifier = "09A02000",
                                                        .save_identifier = "09A02200",
                                                        .reply_decoder = "show_bic_address",
                                                        .ack_decoder = "show_bic_address_save_ack",
                                                        .rows = bic_address_row}}};

// In the releases with separate identifiers this leaves the two count rows, the ones that carry
// prefixes; otherwise every row exists.
bool row_exists(const Release& release, const BicRegisterRow& row) {
    return !uses_separate_bic_count_identifiers(release) || row.separate_read_prefix;
}

// Box numbers start at 1 and mask bits at 0, hence the shift by n - 1 wherever a box is matched
// with its bit.
std::string box_name(const char* stem, int n) {
    return stem + std::to_string(n);
}

// Called before the label is touched or anything is sent, so a refused click leaves the last shown
// value in place. The flag is raised here and not cleared anywhere on this page.
void refuse(Program& p) {
    p.state.error_flag = 1;
}

// The address byte the addressing check box selects: the typed BIC while it is checked, else "00".
std::optional<std::string> chosen_address(Program& p) {
    ui::Window& w = p.main();
    if (!w.control("指定BIC地址选择框").checked()) return std::string("00");
    const std::string& text = w.control("指定BIC地址编辑框").text();
    // Both tests come before the optional from exact_integer_value is dereferenced, so the
    // conversion sees a whole number from 1 to 253. "200" becomes "C8"; "254" gives nullopt, which
    // the callers turn into a refusal.
    if (!is_positive_integer_text(text) || !integer_text_in_range(text, 1, highest_bic_address)) return std::nullopt;
    return integer_to_hex2(static_cast<int32_t>(*exact_integer_value(text)));
}

// Left-aligns the value in a data word of eight hex digits and fills up with F: 12 in two digits
// is "0CFFFFFF", 5 in four digits is "0005FFFF". Any `digits` other than 4 is treated as 2, so the
// caller must pass a value that fits.
std::string value_field(int digits, std::uint32_t value) {
    std::string text =
        digits == 4 ? integer_to_hex4(static_cast<int32_t>(value)) : integer_to_hex2(static_cast<int32_t>(value));
    return text + std::string(8 - text.size(), 'F');
}

// The label is set before the request is handed over, so "Wait" cannot overwrite what an answer
// writes.
void send_with_wait(Program& p, const BicRegisterRow& row, const std::string& identifier, const std::string& word1,
                    const std::string& word2) {
    p.main().control(row.value_label).set_text("Wait");
    send_can_request(p, identifier, word1, word2);
}

void read_register(Program& p, const BicRegisterRow& row) {
    // The version row skips the address choice, so a wrong entry in the address box does not stop
    // that read.
    std::optional<std::string> address = row.to_every_bic ? std::string("00") : chosen_address(p);
    if (!address) return refuse(p);
    if (uses_separate_bic_count_identifiers(p.release)) {
        // Here the identifier alone says what is read, so neither data word carries anything: the
        // cell count of BIC 5 is asked on "09A02405".
        send_with_wait(p, row, row.separate_read_prefix + *address, no_value_word, no_value_word);
        return;
    }
    // For item "0101" the word is "000101FF". The first literal is made a std::string because two
    // character pointers cannot be added.
    send_with_wait(p, row, register_prefix + *address, std::string("00") + row.item + "FF", no_value_word);
}

// The mask the write boxes give: an unchecked box masks its channel.
std::uint32_t mask_from_write_boxes(const ui::Window& w, const ChannelMaskBoxes& boxes) {
    // Bits above `maskable` are never set. With boxes 1 and 3 unchecked and the others checked,
    // the mask is 1 + 4 = 5.
    std::uint32_t mask = 0;
    for (int n = 1; n <= boxes.maskable; ++n)
        if (!w.control(box_name(boxes.write_boxes, n)).checked()) mask |= 1U << (n - 1);
    return mask;
}

// Collects the value first, from the write boxes for a mask row or the edit box for a count row,
// then the address; a failure in either returns before anything is sent.
void save_register(Program& p, const BicRegisterRow& row) {
    ui::Window& w = p.main();
    std::uint32_t value = 0;
    if (row.mask) {
        value = mask_from_write_boxes(w, *row.mask);
    } else {
        const std::string& text = w.control(row.input).text();
        // A row whose lowest count is 0 needs the text test that admits zero: the sensor count has
        // 0, the cell count 1.
        const bool whole = row.low > 0 ? is_positive_integer_text(text) : is_unsigned_integer_text(text);
        if (!whole || !integer_text_in_range(text, row.low, byte_max)) return refuse(p);
        value = static_cast<std::uint32_t>(*exact_integer_value(text));
    }
    const std::optional<std::string> address = chosen_address(p);
    // With the addressing box unchecked this is "00", so the save reaches every BIC, not just the
    // one being looked at.
    if (!address) return refuse(p);
    if (uses_separate_bic_count_identifiers(p.release)) {
        // The value stands in data word 1 with neither operation nor item: 12 cells for BIC 5 go
        // out on "09A02605" as "0CFFFFFF".
        send_with_wait(p, row, row.separate_save_prefix + *address, value_field(2, value), no_value_word);
        return;
    }
    // The voltage mask is the one value wider than a byte; its fifteen channel bits need four
    // digits.
    const int digits = row.value == BicItemValue::voltage_mask ? 4 : 2;
    send_with_wait(p, row, register_prefix + *address, std::string("01") + row.item + "FF", value_field(digits, value));
}

// Only checks boxes and never clears one, so unchecking is left to the caller.
void check_boxes(ui::Window& w, const char* stem, int last) {
    for (int n = 1; n <= last; ++n) w.control(box_name(stem, n)).set_checked(true);
}

void show_mask(ui::Window& w, const ChannelMaskBoxes& boxes, std::uint32_t mask) {
    // Checking everything first removes the marks of the previous reply; otherwise a channel
    // unmasked since then would stay unchecked. A mask of 5 then leaves boxes 1 and 3 unchecked.
    check_boxes(w, boxes.status_boxes, boxes.status_checked_by_reply);
    for (int n = 1; n <= boxes.maskable; ++n)
        if (mask & (1U << (n - 1))) w.control(box_name(boxes.status_boxes, n)).set_checked(false);
}

// Counts and masks take only the leading digits of data word 2, since the rest is fill that would
// spoil the number.
void show_read_value(Program& p, const BicRegisterRow& row, const std::string& word2) {
    ui::Window& w = p.main();
    ui::Control& label = w.control(row.value_label);
    switch (row.value) {
        case BicItemValue::version:
            // All eight digits belong to the number, so "0000007B" shows as 123.
            label.set_text(std::to_string(hex_value(word2)));
            return;
        case BicItemValue::count:
            label.set_text(std::to_string(hex_value(word_chars(word2, 0, 2))));
            return;
        case BicItemValue::voltage_mask:
            label.set_text("Done");
            // Relies on the table: every row of a mask kind must have `mask` set, as it is
            // dereferenced without a test.
            show_mask(w, *row.mask, static_cast<std::uint32_t>(hex_value(word_chars(word2, 0, 4))));
            return;
        case BicItemValue::temperature_mask:
            label.set_text("Done");
            show_mask(w, *row.mask, static_cast<std::uint32_t>(hex_value(word_chars(word2, 0, 2))));
            return;
    }
}

// 09A125..: a register reply, acted on only with its "AA" mark; in the releases with separate count
// identifiers, the cell count in characters 1-2 of data word 1, unmarked.
void show_bic_configuration_reply(Program& p, const std::string&, const std::string& word1, const std::string& word2) {
    ui::Window& w = p.main();
    // Must precede the "AA" test, because the reply in this format carries no mark and would be
    // dropped there.
    if (uses_separate_bic_count_identifiers(p.release)) {
        w.control("BIC安装单体数量显示标签").set_text(std::to_string(hex_value(word_chars(word1, 0, 2))));
        return;
    }
    // Positions count from 0, so 6 is the seventh character. "000101AA" splits into operation
    // "00", item "0101" and the mark "AA".
    if (word_chars(word1, 6, 2) != "AA") return;
    const std::string_view operation = word_chars(word1, 0, 2);
    const std::string_view item = word_chars(word1, 2, 4);
    for (const BicRegisterRow& row : register_rows) {
        if (item != row.item) continue;
        if (operation == "00") show_read_value(p, row, word2);
        // Confirms a write. The version row has no save routine, so an "01" for its item changes
        // nothing.
        if (operation == "01" && row.save_routine) w.control(row.value_label).set_text("Done");
        return;
    }
}

// The address caption and box are shown only while a BIC is chosen by address.
void apply_bic_address_choice(Program& p) {
    ui::Window& w = p.main();
    // Hiding the box keeps its text; chosen_address ignores that text until the check box is set
    // again.
    const bool shown = w.control("指定BIC地址选择框").checked();
    w.control("指定BIC地址标题标签").set_visible(shown);
    w.control("指定BIC地址编辑框").set_visible(shown);
}

// The detection period has no message yet: its buttons only mark the row as waiting.
void mark_detection_period_waiting(Program& p) {
    p.main().control("BIC检测周期显示标签").set_text("Wait");
}

// Joins an action to the two ways of starting it, a routine name and a button; `button` is null
// where the name is the only way.
struct NamedRoutine {
    const char* name;
    const char* button;
    bool register_word_only;  // only where the register word exists
    std::function<void(Program&)> run;
};

// Builds a fresh list on each call. The lambdas hold pointers to the constant tables above, not to
// the list, so a copy of `run` stays valid after the list is gone.
std::vector<NamedRoutine> named_routines() {
    std::vector<NamedRoutine> routines;
    for (const BicRegisterRow& r : register_rows) {
        const BicRegisterRow* row = &r;
        const bool newer = !r.separate_read_prefix;
        routines.push_back({r.read_routine, r.read_button, newer, [row](Program& p) { read_register(p, *row); }});
        if (r.save_routine)
            routines.push_back({r.save_routine, r.save_button, newer, [row](Program& p) { save_register(p, *row); }});
        if (const ChannelMaskBoxes* boxes = r.mask) {
            routines.push_back({boxes->all_routine, boxes->all_button, true,
                                [boxes](Program& p) { check_boxes(p.main(), boxes->write_boxes, boxes->maskable); }});
            // Has no button; it repeats by name the first step of showing a mask reply.
            routines.push_back({boxes->check_status_routine, nullptr, true, [boxes](Program& p) {
                                    check_boxes(p.main(), boxes->status_boxes, boxes->status_checked_by_reply);
                                }});
        }
    }
    routines.push_back({"apply_bic_address_choice", "指定BIC地址选择框", false, apply_bic_address_choice});
    routines.push_back({"read_bic_detection_period", "读BIC检测周期按钮", false, mark_detection_period_waiting});
    routines.push_back({"save_bic_detection_period", "保存BIC检测周期按钮", false, mark_detection_period_waiting});
    return routines;
}

}  // namespace

// The bound is inclusive: release 20230817 itself still sends the counts on separate identifiers.
bool uses_separate_bic_count_identifiers(const Release& release) {
    return release.at_most("20230817");
}

// The span views a constant with static storage, so it stays valid after the call.
std::span<const BicRegisterRow> bic_register_rows() {
    return register_rows;
}

std::span<const ParameterFamily> bic_address_families() {
    return address_families;
}

bool run_bic_configuration_routine(Program& p, std::string_view routine) {
    // The address save is looked up separately because it belongs to the parameter family and is
    // absent from named_routines.
    if (ParameterRowRef ref = find_save_routine(address_families, routine); ref.row) {
        save_parameter(p, *ref.family, *ref.row);
        return true;
    }
    for (const NamedRoutine& r : named_routines())
        if (routine == r.name) {
            // The name is known but this release has no register word to send, so the answer is
            // the same as for an unknown name.
            if (r.register_word_only && uses_separate_bic_count_identifiers(p.release)) return false;
            // True tells only that the name was found; input refused by the handler shows in
            // error_flag alone.
            r.run(p);
            return true;
        }
    return false;
}

void install_bic_configuration(Program& p) {
    for (NamedRoutine& r : named_routines())
        if (!r.register_word_only || !uses_separate_bic_count_identifiers(p.release))
            p.add_save_routine(r.name, [&p, run = r.run] { run(p); });
    p.add_window_binder("MainWindow", [](Program& p, ui::Window& w) {
        const bool register_word = !uses_separate_bic_count_identifiers(p.release);
        for (NamedRoutine& r : named_routines()) {
            if (!r.button || (r.register_word_only && !register_word)) continue;
            // The closure takes its own copy of `run`, because the list it comes from ends with
            // the loop.
            w.control(r.button).on_click = [&p, run = r.run] { run(p); };
        }
        for (const BicRegisterRow& row : register_rows) {
            if (!row_exists(p.release, row)) continue;
            // The result is unused here; the handlers look the same control up again by name.
            w.control(row.value_label);
            if (row.input) w.control(row.input);
            if (!row.mask) continue;
            // Runs to the number of status boxes, not to `maskable`, so temperature box 8 is
            // looked up under both stems.
            for (int n = 1; n <= row.mask->status_checked_by_reply; ++n) {
                w.control(box_name(row.mask->write_boxes, n));
                w.control(box_name(row.mask->status_boxes, n));
            }
        }
        w.control("BIC检测周期显示标签");
    });
    install_parameter_families(p, address_families);
    // Added for every release, since the decoder itself chooses between the two reply formats.
    p.frame_decoders.add("show_bic_configuration_reply", show_bic_configuration_reply);
}

}  // namespace bms
