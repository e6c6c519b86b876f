// The insulation (leakage) monitor window: the module's live report 09A0FB00 with its two latched
// alarms, the read-all request of "Start Read", the residual-current settings on 09A0FB02 (answers
// on 09A1FB03) and the three lamps of its 250 ms timer. Releases before the module register word use
// the older layout of the settings words and read the firmware on 09A0FB04.
#include <limits>
#include <optional>

#include "app/program.h"
#include "app/window_description.h"
#include "link/register_rows.h"
#include "link/request_sender.h"
#include "modules/lamps.h"
#include "modules/module_state_values.h"
#include "text/conversions.h"

namespace bms {

namespace {

constexpr const char* window_name = "InsulationMonitorWindow";

// Kept across closing the window: alarms raised before it closed light its lamps once it reopens,
// and the blink phase goes on where it was.
struct InsulationModuleState {
    int insulation_general_leak = 0;
    int insulation_serious_leak = 0;
    int insulation_data_seen = 0;    // pulse: a frame since the data lamp's last tick
    int insulation_blink_phase = 0;  // the leak lamps are drawn on ticks with phase 1
};

// The module keeps the Hall transformer's current at 5 V divided by 5: the quotient goes out as the
// single of its six-digit text.
std::optional<std::string> hall_value_fifth(Program&, const RegisterRow&, const std::string& text) {
    const float fifth = static_cast<float>(decimal_text_to_double(text) / 5.0);
    return float_text_to_hex8(float_to_text(fifth));
}

// Every setting takes any finite decimal number, negative ones included.
constexpr FieldRule any_real{.input = FieldInput::real, .real_low = -std::numeric_limits<double>::infinity()};
constexpr ShownRule one_decimal{.shown = FieldShown::real, .decimals = 1};
constexpr ShownRule hall_shown{.shown = FieldShown::real, .decimals = 1, .scale = 5};
constexpr RegisterRow firmware_row{.function = '1',
                                   .number = 0,
                                   .value_label = "固件版本数值显示标签",
                                   .read_button = "读取固件版本值按钮",
                                   .shown = {.shown = FieldShown::decimal},
                                   .shown_bytes = 4,
                                   .write_bit = WriteBit::not_examined};

// clang-format off
constexpr RegisterRow setting_rows[] = {
    {.function = '2', .number = 0, .value_label = "霍尔互感器规格数值显示标签", .read_button = "读取霍尔互感器规格按钮",
     .input = "霍尔互感器规格设置编辑框", .save_button = "保存霍尔互感器规格按钮", .rule = any_real, .shown = hall_shown,
     .encode = hall_value_fifth},
    {.function = '2', .number = 4, .value_label = "漏电预警值数值标签", .read_button = "读取漏电预警值按钮",
     .input = "漏电预警值设置编辑框", .save_button = "保存漏电预警值按钮", .rule = any_real, .shown = one_decimal},
    {.function = '2', .number = 8, .value_label = "漏电保护值数值标签", .read_button = "读取漏电保护值按钮",
     .input = "漏电保护值设置编辑框", .save_button = "保存漏电保护值按钮", .rule = any_real, .shown = one_decimal},
};
constexpr RegisterRow newer_rows[] = {firmware_row, setting_rows[0], setting_rows[1], setting_rows[2]};
// clang-format on

constexpr RegisterTable newer_settings{
    .window = window_name, .request_identifier = "09A0FB02", .reply_identifier = "09A1FB03", .rows = newer_rows};
constexpr RegisterTable older_settings{.window = window_name,
                                       .request_identifier = "09A0FB02",
                                       .reply_identifier = "09A1FB03",
                                       .rows = setting_rows,
                                       .layout = RegisterLayout::register_then_flags};
constexpr RegisterTable older_firmware{.window = window_name,
                                       .request_identifier = "09A0FB04",
                                       .reply_identifier = "09A1FB05",
                                       .rows = {&firmware_row, 1},
                                       .layout = RegisterLayout::register_then_flags};

bool older_layout(const Program& p) {
    return p.release.at_most("20240830");
}

struct InsulationControls {
    explicit InsulationControls(ui::Window& w)
        : serious(w.control("严重漏电指示灯")),
          general(w.control("一般漏电指示灯")),
          data(w.control("收到模块数据指示标签")),
          sensor_type(w.control("传感器类型值显示标签")),
          measured(w.control("测量值显示标签")) {}
    ui::Control& serious;
    ui::Control& general;
    ui::Control& data;
    ui::Control& sensor_type;
    ui::Control& measured;
};

// 09A0FB00: byte 0 the alarm bits (bit 0 general, bit 7 serious leakage or fault; a clear bit leaves
// its flag), byte 1 the sensor type, data word 2 the measured value.
void show_live_report(InsulationModuleState& s, InsulationControls& c, std::string_view word1, std::string_view word2) {
    const auto alarms = hex_value(word1.substr(0, 2));
    if (alarms & 0x01) s.insulation_general_leak = 1;
    if (alarms & 0x80) s.insulation_serious_leak = 1;
    const std::string type(word1.substr(std::min<size_t>(2, word1.size()), 2));
    const std::string value = format_decimals(hex_float(word2), 1);
    if (type == "00") {
        c.sensor_type.set_text("剩余电流型" + type);
        c.measured.set_text(value + "mA");
    } else if (type == "01") {
        c.sensor_type.set_text("绝缘电阻型" + type);
        c.measured.set_text(value + "Ohm");
    } else {
        c.sensor_type.set_text("未定义" + type);
        c.measured.set_text("unknown");
    }
}

void decode_insulation_reply(Program& p, const std::string& id, const std::string& word1, const std::string& word2) {
    ui::Window* w = p.window(window_name);
    if (!w) return;
    auto& s = p.module_state<InsulationModuleState>();
    if (id == "09A0FB00") {
        show_live_report(s, w->part<InsulationControls>(), word1, word2);
    } else if (older_layout(p)) {
        show_register_reply(p, older_settings, id, word1, word2);
        show_register_reply(p, older_firmware, id, word1, word2);
    } else {
        show_register_reply(p, newer_settings, id, word1, word2);
    }
    s.insulation_data_seen = 1;
}

void request_insulation_live_data(Program& p, InsulationControls& c) {
    c.sensor_type.set_text("Wait");
    c.measured.set_text("Wait");
    send_can_request(p, "09A0FAFF", "FFFFFFFF", "FFFFFFFF");
}

// Every 250 ms: the data lamp, then on every other tick the two leak lamps.
void blink_insulation_lamps(InsulationModuleState& s, InsulationControls& c) {
    lamps::show_message_lamp(c.data, s.insulation_data_seen, lamps::MessageLampPolicy::holds);
    if (s.insulation_blink_phase == 1) {
        lamps::show_latched_lamp(c.serious, s.insulation_serious_leak);
        lamps::show_latched_lamp(c.general, s.insulation_general_leak);
    }
    s.insulation_blink_phase = 1 - s.insulation_blink_phase;
}

constexpr WindowDecoder decoders[] = {{"decode_insulation_reply", decode_insulation_reply}};

void add_insulation_state_values(Program& p) {
    using S = InsulationModuleState;
    add_module_state_values<S>(p, {{"insulation_general_leak", &S::insulation_general_leak},
                                   {"insulation_serious_leak", &S::insulation_serious_leak},
                                   {"insulation_data_seen", &S::insulation_data_seen},
                                   {"insulation_blink_phase", &S::insulation_blink_phase}});
}

void install_insulation_window(Program& program) {
    using S = InsulationModuleState;
    if (older_layout(program)) {
        install_register_table(program, older_settings);
        install_register_table(program, older_firmware);
    } else {
        install_register_table(program, newer_settings);
    }
    program.add_window_binder(window_name, [](Program& p, ui::Window& w) {
        InsulationControls& c = w.part<InsulationControls>();
        auto& s = p.module_state<S>();
        w.control("读取按钮").on_click = [&p, &c] { request_insulation_live_data(p, c); };
        ui::Timer& timer = w.timer("时钟1");
        timer.on_tick = [&s, &c] { blink_insulation_lamps(s, c); };
        // The caption routines of this window change nothing in either language.
        w.on_created = [&timer] { timer.set_period(250); };
    });
}

}  // namespace

BMS_WINDOW_DESCRIPTION(InsulationMonitorWindow) {
    static const WindowDescription d{
        .name = window_name,
        .releases = {"20240805"},
        .open_button = "漏电检测模块详情按钮",
        .shutdown_place = 11,
        .shutdown_in = {"20240805"},
        .decoders = decoders,
        .install = install_insulation_window,
        .add_state_values = add_insulation_state_values,
    };
    return d;
}

}  // namespace bms
