// AcMeterWindow: an AC energy meter module's live readings and its settings.
//
// Live readings lie outside the register words: a request on 09A21020 carries "80000000" and the
// item in byte 0 of data word 2; reports on 09A21030 (answers or unrequested) carry the item and
// sub-item in bytes 0 and 1 of data word 1 and the value in data word 2. An energy comes in two
// halves, a float base (sub-item 00) and a ratio in hundredths (sub-item 01); the value is shown
// once both have arrived, from any frames, and the halves are kept across closing the window.
//
// Settings are module registers on 09A2102F, answered on 09A2103F.
#include <array>

#include "app/program.h"
#include "app/window_description.h"
#include "link/register_rows.h"
#include "link/request_sender.h"
#include "modules/refresh_background.h"
#include "text/conversions.h"
#include "text/word_chars.h"
#include "ui/window.h"

namespace bms {

namespace {

constexpr const char* window_name = "AcMeterWindow";
constexpr const char* live_request = "09A21020";
constexpr const char* live_report = "09A21030";

// --- Live readings -------------------------------------------------------------------------------

enum class LiveText { engineering, two_decimals };

// One live label and the report that fills it. The item and sub-item are kept as two-digit text
// and compared with the characters of data word 1 directly, so no number conversion is involved.
struct LiveValue {
    const char* item;
    const char* sub_item;  // nullptr: any sub-item
    const char* label;
    const char* unit;
    LiveText text = LiveText::engineering;
};

constexpr LiveValue live_values[] = {
    {"00", "00", "表号0_总有功功率值标签", "W"},
    {"00", "01", "表号0_A相有功功率值标签", "W"},
    {"00", "02", "表号0_B相有功功率值标签", "W"},
    {"00", "03", "表号0_C相有功功率值标签", "W"},
    {"01", "00", "表号0_A相电压值标签", "V"},
    {"01", "01", "表号0_B相电压值标签", "V"},
    {"01", "02", "表号0_C相电压值标签", "V"},
    {"02", "00", "表号0_A相电流值标签", "A"},
    {"02", "01", "表号0_B相电流值标签", "A"},
    {"02", "02", "表号0_C相电流值标签", "A"},
    {"03", nullptr, "表号0_频率值标签", "Hz", LiveText::two_decimals},
};

// The energies of `ac_energy_pairs`, in its order: forward, reverse, combined.
struct EnergyItem {
    const char* item;
    const char* label;
};
// The position in this table is also the index into AcEnergyPairs::pairs, so reordering it changes
// the order of the state value as well.
constexpr EnergyItem energy_items[] = {
    {"14", "表号0_正向有功总电能数值标签"},
    {"15", "表号0_反向有功总电能数值标签"},
    {"16", "表号0_组合有功总电能数值标签"},
};

// `ac_energy_pairs`: per energy, the halves received since it was last shown.
struct AcEnergyPairs {
    // The flags tell a half that has arrived from one that is merely zero; a ratio or base of 0 is
    // a valid half and still completes the pair.
    struct Pair {
        int ratio_received = 0;
        double ratio = 0;
        int base_received = 0;
        double base = 0;
    };
    std::array<Pair, std::size(energy_items)> pairs{};
};

// Read buttons of the live values: the item they request and the labels that wait for it.
struct LiveRead {
    const char* button;
    const char* item_word;
    // Shorter lists leave null pointers at the end, which the binder skips. Four places is the
    // most a button can have without widening the array.
    std::array<const char*, 4> labels;
};
// The item word is the item code followed by zeros, and it travels in data word 2 of the request.
// The codes must agree with those in live_values and energy_items, or the labels would stay at
// "Wait".
constexpr LiveRead live_reads[] = {
    {"读_表号0_有功功率按钮",
     "00000000",
     {"表号0_A相有功功率值标签", "表号0_B相有功功率值标签", "表号0_C相有功功率值标签", "表号0_总有功功率值标签"}},
    {"读_表号0_相电压按钮", "01000000", {"表号0_A相电压值标签", "表号0_C相电压值标签", "表号0_B相电压值标签"}},
    {"读_表号0_相电流按钮", "02000000", {"表号0_A相电流值标签", "表号0_B相电流值标签", "表号0_C相电流值标签"}},
    {"读_表号0_频率按钮", "03000000", {"表号0_频率值标签"}},
    {"读_表号0_正向有功总电能按钮", "14000000", {"表号0_正向有功总电能数值标签"}},
    {"读_表号0_反向有功总电能按钮", "15000000", {"表号0_反向有功总电能数值标签"}},
    {"读_表号0_组合有功总电能按钮", "16000000", {"表号0_组合有功总电能数值标签"}},
};

std::string live_text(const LiveValue& v, std::string_view word2) {
    // The word is the bit pattern of a single-precision number: "42480000" is 50, which the
    // frequency row shows as "50.00Hz".
    const float value = hex_float(word2);
    if (v.text == LiveText::two_decimals) return format_decimals(value, 2) + v.unit;
    return format_engineering_value(float_to_text(value)) + v.unit;
}

// One half of an energy; the label shows base x ratio once both halves are in.
void show_ac_energy(Program& p, ui::Window& w, std::size_t energy, std::string_view sub_item, std::string_view word2) {
    // The pair belongs to the program's module state and not to the window, which is why a half
    // survives a closed and reopened window.
    AcEnergyPairs::Pair& pair = p.module_state<AcEnergyPairs>().pairs[energy];
    if (sub_item == "01") {
        // The ratio comes as an integer and not as a float: "00002710" is 10000, so the ratio is
        // 100. With a base of "41480000", which is 12.5, the label shows the product 1250.
        pair.ratio = static_cast<double>(hex_value(word2)) / 100;
        pair.ratio_received = 1;
    }
    if (sub_item == "00") {
        pair.base = hex_float(word2);
        pair.base_received = 1;
    }
    // The halves may come in either order, and a half that comes twice before its partner simply
    // replaces the earlier one.
    if (pair.ratio_received && pair.base_received) {
        ui::Control& label = w.control(energy_items[energy].label);
        label.set_text(double_to_text(pair.base * pair.ratio));
        // Both flags are cleared together, so the next display needs a new ratio and a new base;
        // otherwise a fresh half would be multiplied by an old one. The numbers themselves stay in
        // the pair.
        pair.ratio_received = pair.base_received = 0;
        toggle_refresh_background(label);
    }
}

void show_live_report(Program& p, ui::Window& w, const std::string& word1, const std::string& word2) {
    const std::string_view item = word_chars(word1, 0, 2);
    const std::string_view sub_item = word_chars(word1, 2, 2);
    for (const LiveValue& v : live_values) {
        // A null sub_item accepts whatever stands in byte 1, so the frequency is shown for any
        // sub-item. The loop goes on after a match, but no two rows share an item and sub-item.
        if (item != v.item || (v.sub_item && sub_item != v.sub_item)) continue;
        ui::Control& label = w.control(v.label);
        label.set_text(live_text(v, word2));
        toggle_refresh_background(label);
    }
    // Energy items are absent from live_values, so a report changes either a live label or an
    // energy pair, not both. An item in neither table is ignored.
    for (std::size_t i = 0; i < std::size(energy_items); ++i)
        if (item == energy_items[i].item) show_ac_energy(p, w, i, sub_item, word2);
}

// --- Settings ------------------------------------------------------------------------------------

constexpr const char* baud_rates[] = {"600", "1200", "2400", "4800", "9600", "19200"};

// Replaces the row's default shape, which would print the bit pattern as an integer: a ratio of 1
// arrives as "3F800000" and would read 1065353216.
std::optional<std::string> six_digit_real(Program&, const RegisterRow&, std::string_view word2) {
    return float_to_text(hex_float(word_chars(word2, 0, 8)));
}

// Only byte 0 counts, as the register is one byte wide: "13" shows 19. The value 0xFF is what
// save_priority_item writes when the check box is clear, so it reads back as "None".
std::optional<std::string> priority_item(Program&, const RegisterRow&, std::string_view word2) {
    const std::uint64_t item = hex_value(word_chars(word2, 0, 2));
    return item == 0xFF ? std::string("None") : std::to_string(item);
}

// The report-item word: one byte per item the module reports by itself, "FF" for an empty place.
struct ReportItem {
    // The first box is the user's choice and is only read when saving; the second shows what the
    // module reported. Keeping them apart lets a read leave an unsaved choice untouched.
    const char* check_box;
    const char* read_back_box;
    const char* code;
};
constexpr ReportItem report_items[] = {
    {"有功功率_主动上报_选择框", "有功功率_主动上报_读回状态_选择框", "00"},
    {"电压_主动上报_选择框", "电压_主动上报_读回状态_选择框", "01"},
    {"电流_主动上报_选择框", "电流_主动上报_读回状态_选择框", "02"},
    {"频率_主动上报_选择框", "频率_主动上报_读回状态_选择框", "03"},
};

// Sets the read-back boxes as a side effect and returns "Done" as the label text, since the word
// has no single value to show. Acknowledged writes do not come here, because the row's write bit
// is handled first, so the boxes change only on a read.
std::optional<std::string> report_items_read_back(Program& p, const RegisterRow&, std::string_view word2) {
    if (ui::Window* w = p.window(window_name))
        for (std::size_t i = 0; i < std::size(report_items); ++i)
            w->control(report_items[i].read_back_box).set_checked(word_chars(word2, 2 * i, 2) == report_items[i].code);
    return "Done";
}

// Zero is excluded as a ratio; without that flag the rule would accept it, because its lower bound
// is otherwise inclusive.
constexpr FieldRule transformer_ratio{.input = FieldInput::real, .bytes = 4, .real_low = 0, .real_low_excluded = true};

// These rows have no buttons and no input, only a label to fill. Acknowledgements are dropped, so
// after a save the label keeps its "*", while a read shows the eight characters as they came.
constexpr RegisterRow further_report_items(std::uint32_t number, const char* label) {
    return {.function = '2',
            .number = number,
            .value_label = label,
            .shown = {.shown = FieldShown::as_received},
            .shown_bytes = 4,
            .write_bit = WriteBit::drops_reply};
}

constexpr std::uint32_t priority_register = 0x15;
constexpr std::uint32_t report_items_register = 0x16;
// The numbers go up in steps of four from report_items_register, the four bytes that each word
// carries.
constexpr std::uint32_t further_report_registers[] = {0x1A, 0x1E, 0x22, 0x26};

// Replies are matched by function and number, so each pair may occur only once: the first match
// takes the reply and a second row would never be filled. A row without a save button here is
// either read-only or has its handler set in install_ac_meter_window.
constexpr RegisterRow rows[] = {
    version_row('1', 0, "固件版本值显示标签", "读取固件版本按钮"),
    setting_row('2', 0, "模块ID数值显示标签", "读取模块ID按钮", "模块ID设置编辑框", "保存模块IDD按钮",
                {.input = FieldInput::integer, .bytes = 1, .low = 0, .high = 14}),
    setting_row('2', 4, "通信周期数值显示标签", "读取通信周期按钮", "通信周期设置编辑框", "保存通信周期按钮",
                {.input = FieldInput::integer, .bytes = 2, .low = 100, .high = 10000}),
    {.function = '2',
     .number = 6,
     .value_label = "电压互感器倍率数值显示标签",
     .read_button = "读取电压互感器倍率按钮",
     .input = "电压互感器倍率设置编辑框",
     .save_button = "保存电压互感器倍率按钮",
     .rule = transformer_ratio,
     .show = six_digit_real},
    {.function = '2',
     .number = 0x0A,
     .value_label = "电流互感器倍率数值显示标签",
     .read_button = "读取电流互感器倍率按钮",
     .input = "电流互感器倍率设置编辑框",
     .save_button = "保存电流互感器倍率按钮",
     .rule = transformer_ratio,
     .show = six_digit_real},
    {.function = '2',
     .number = 0x14,
     .value_label = "通信波特率显示标签",
     .read_button = "读通信波特率按钮",
     .input = "通信波特率选择组合框",
     .save_button = "保存通信波特率按钮",
     .rule = {.input = FieldInput::option, .bytes = 1},
     .shown = {.shown = FieldShown::option, .options = baud_rates, .fallback = "未设定"}},
    // Saved by its own handler: the check box chooses between the typed item and "none".
    {.function = '2',
     .number = priority_register,
     .value_label = "优先报告信息项数值显示标签",
     .read_button = "读优先报告信息项按钮",
     .input = "优先报告信息项设置编辑框",
     .rule = {.input = FieldInput::integer, .bytes = 1, .low = 0, .high = 19},
     .show = priority_item},
    // Read and saved together with the four further words by their own handlers.
    {.function = '2',
     .number = report_items_register,
     .value_label = "读写_主动上报信息状态_反馈显示标签",
     .shown_bytes = 4,
     .show = report_items_read_back},
    further_report_items(further_report_registers[0], "状态_反馈显示标签1"),
    further_report_items(further_report_registers[1], "状态_反馈显示标签2"),
    further_report_items(further_report_registers[2], "状态_反馈显示标签3"),
    further_report_items(further_report_registers[3], "状态_反馈显示标签4"),
};

constexpr RegisterTable settings{
    .window = window_name, .request_identifier = "09A2102F", .reply_identifier = "09A2103F", .rows = rows};
constexpr const RegisterTable* tables[] = {&settings};

// Looks only among the function '2' rows, so the version register with number 0 is not confused
// with the module ID. The caller passes priority_register, which is in the table.
const RegisterRow& row_of(std::uint32_t number) {
    for (const RegisterRow& row : rows)
        if (row.function == '2' && row.number == number) return row;
    return rows[0];
}

// The labels must be the ones named in the further_report_items rows, since the replies to those
// registers overwrite the "*" set here.
constexpr const char* further_report_labels[] = {"状态_反馈显示标签1", "状态_反馈显示标签2", "状态_反馈显示标签3",
                                                 "状态_反馈显示标签4"};

void mark_report_items_waiting(ui::Window& w) {
    w.control("读写_主动上报信息状态_反馈显示标签").set_text("Wait");
    for (const char* label : further_report_labels) w.control(label).set_text("*");
}

// Sends five separate reads. The answers need no order, because each reply finds its own row by
// its register number; the first register ends in "Done" and the others in their raw words.
void read_report_items(Program& p, ui::Window& w) {
    mark_report_items_waiting(w);
    send_can_request(p, settings.request_identifier, register_word(false, 0, '2', report_items_register), "00000000");
    for (std::uint32_t number : further_report_registers)
        send_can_request(p, settings.request_identifier, register_word(false, 0, '2', number), "00000000");
}

// The items of the four check boxes go in the first word; the four further words are written empty.
void save_report_items(Program& p, ui::Window& w) {
    std::string word;
    // The order of report_items fixes the byte positions, and a clear box still fills its place:
    // voltage and frequency ticked give "FF01FF03". Skipping clear boxes would shift the later
    // codes and shorten the word.
    for (const ReportItem& item : report_items) word += w.control(item.check_box).checked() ? item.code : "FF";
    mark_report_items_waiting(w);
    // The size of 4 makes the flag digit "B", so data word 1 is "B2000016".
    send_can_request(p, settings.request_identifier, register_word(true, 4, '2', report_items_register), word);
    // Four "FF" bytes mark all places of a further word as empty, so items stored there earlier
    // are removed by this save.
    for (std::uint32_t number : further_report_registers)
        send_can_request(p, settings.request_identifier, register_word(true, 4, '2', number), "FFFFFFFF");
}

void save_priority_item(Program& p, ui::Window& w) {
    const RegisterRow& row = row_of(priority_register);
    // With the box ticked this is an ordinary row save, including the 0 to 19 check and error_flag
    // on failure.
    if (w.control("开启优先报告选择框").checked()) {
        save_register(p, settings, row);
        return;
    }
    w.control(row.value_label).set_text("Wait");
    // Sent directly because 0xFF lies outside the row's bounds and save_register would refuse it.
    // One byte is written: data word 1 is "82000015", and the zeros behind "FF" are filler.
    send_can_request(p, settings.request_identifier, register_word(true, 1, '2', priority_register), "FF000000");
}

// --- Window --------------------------------------------------------------------------------------

void decode_ac_meter_reply(Program& p, const std::string& identifier, const std::string& word1,
                           const std::string& word2) {
    if (identifier == live_report) {
        // With the window closed the report is discarded, so an energy half that arrives then is
        // not stored; only halves received while it was open are kept.
        if (ui::Window* w = p.window(window_name)) show_live_report(p, *w, word1, word2);
        return;
    }
    show_register_reply(p, settings, identifier, word1, word2);
}
constexpr WindowDecoder decoders[] = {{"decode_ac_meter_reply", decode_ac_meter_reply}};

void install_ac_meter_window(Program& p) {
    p.add_window_binder(window_name, [](Program& p, ui::Window& w) {
        // The lookups have no other effect here; they make a control name that does not exist show
        // up when the window is created and not at the first report.
        for (const LiveValue& v : live_values) w.control(v.label);
        for (const EnergyItem& e : energy_items) w.control(e.label);
        for (const LiveRead& read : live_reads) {
            // The handler keeps its own copy of this list, so a click needs no lookup by name. The
            // pointers refer to controls of this window and are valid only as long as it exists.
            std::vector<ui::Control*> labels;
            for (const char* label : read.labels)
                if (label) labels.push_back(&w.control(label));
            const char* item_word = read.item_word;
            w.control(read.button).on_click = [&p, labels, item_word] {
                // The answer arrives as a live report and replaces the text. An energy label keeps
                // "Wait" until both halves have come, which may take more than one report.
                for (ui::Control* label : labels) label->set_text("Wait");
                send_can_request(p, live_request, "80000000", item_word);
            };
        }
        for (const ReportItem& item : report_items) {
            w.control(item.check_box);
            w.control(item.read_back_box);
        }
        ui::Window* window = &w;
        // These three buttons are not named in the register rows, so the table's own binding does
        // not touch them and the order of the two does not matter.
        w.control("读主动报告信息项按钮").on_click = [&p, window] { read_report_items(p, *window); };
        w.control("保存主动报告信息项按钮").on_click = [&p, window] { save_report_items(p, *window); };
        w.control("保存优先报告信息项按钮").on_click = [&p, window] { save_priority_item(p, *window); };
        ui::Control& priority_on = w.control("开启优先报告选择框");
        ui::Control& priority_box = w.control("优先报告信息项设置编辑框");
        // The edit box is usable only while the check box is ticked, matching save_priority_item,
        // which ignores the typed item otherwise.
        priority_on.on_click = [&priority_on, &priority_box] { priority_box.set_enabled(priority_on.checked()); };
    });
}

// `ac_energy_pairs` as "ratio flag,ratio,base flag,base" per energy (forward;reverse;combined).
void add_ac_meter_state_values(Program& p) {
    p.add_state_value("ac_energy_pairs", [&p] {
        std::string text;
        for (const AcEnergyPairs::Pair& pair : p.module_state<AcEnergyPairs>().pairs) {
            // The separator goes in front of each energy but the first, so the text has no
            // trailing ";".
            if (!text.empty()) text += ";";
            text += std::to_string(pair.ratio_received) + "," + double_to_text(pair.ratio) + "," +
                    std::to_string(pair.base_received) + "," + double_to_text(pair.base);
        }
        return text;
    });
}

}  // namespace

BMS_WINDOW_DESCRIPTION(AcMeterWindow) {
    // Static because the description is returned by reference. The register rows go in through
    // `register_tables`, so the install function binds only what the rows cannot describe: the
    // live readings, the report items and the priority item.
    static const WindowDescription d{
        .name = window_name,
        .releases = {"20250101"},
        .open_button = "打开电能表信息窗口按钮",
        .shutdown_place = 10,
        .shutdown_in = {"20250101"},
        .decoders = decoders,
        .register_tables = tables,
        .install = install_ac_meter_window,
        .add_state_values = add_ac_meter_state_values,
    };
    return d;
}

}  // namespace bms
