// ChargerModuleWindow: the DC charger module's settings through its registers on 09A210A0 (answers
// on 09A210B0), with its two supported-voltage registers, its status frame 09A210B1 on two lamps,
// and a test group that imitates the EMS command 09A210A1 (current and voltage setpoints) every
// second.
#include "app/program.h"
#include "app/window_description.h"
#include "modules/charging_module_rows.h"
#include "modules/module_status_lamps.h"
#include "modules/timed_test_frame.h"
#include "ui/window.h"

namespace bms {

namespace {

namespace rows = charging_rows;

// The installed-count row takes a whole number from 1 to 255. The two supported-voltage rows reuse
// `current_limit` although they hold voltages, because the rule they need is the same: a float of
// at least 0.0001, shown with one decimal.
constexpr RegisterRow charger_rows[] = {
    rows::firmware_version,
    rows::setting('2', 0, "模块安装数量数值显示标签", "读取模块安装数量按钮", "模块安装数量设置编辑框",
                  "保存模块安装数量按钮", rows::whole_byte_from_1),
    rows::command_timeout,
    rows::linked_to_bms,
    rows::max_charge_current,
    rows::setting('2', 7, "模块支持最低电压显示标签", "读取模块支持最低电压按钮", "模块支持最低电压设置编辑框",
                  "保存模块支持最低电压按钮", rows::current_limit, rows::one_decimal),
    rows::setting('2', 0x0B, "模块支持最高电压显示标签", "读取模块支持最高电压按钮", "模块支持最高电压设置编辑框",
                  "保存模块支持最高电压按钮", rows::current_limit, rows::one_decimal),
    rows::adjusted_charge_current,
};

constexpr RegisterTable charger_table{
    .window = "ChargerModuleWindow",
    .request_identifier = "09A210A0",
    .reply_identifier = "09A210B0",
    .rows = charger_rows,
};
constexpr const RegisterTable* charger_tables[] = {&charger_table};

// `charger_message_seen` and `charger_parameter_fault`.
struct ChargerStatus : ModuleStatusFlags {};

// The identifier is the same for every window state, so the window argument is ignored. The
// parameter stays because `TimedTestFrame` asks for its identifier through a function of the
// window.
std::string setpoint_identifier(const ui::Window&) {
    return "09A210A1";
}

constexpr TimedTestFrame charger_test_frame{
    .check_box = "选择框1",
    .timer = "时钟3",
    .current_box = "电流编辑框",
    .voltage_box = "电压编辑框",
    .identifier = setpoint_identifier,
};

void decode_charger_module_reply(Program& p, const std::string& identifier, const std::string& data_word_1,
                                 const std::string& data_word_2) {
    // The status frame belongs to no register row, so it is taken out first and only its first
    // data word is used. All other identifiers go on to the table, together with both data words.
    if (identifier == "09A210B1") {
        take_module_status_frame(p.module_state<ChargerStatus>(), data_word_1);
        return;
    }
    show_register_reply(p, charger_table, identifier, data_word_1, data_word_2);
}

constexpr WindowDecoder charger_decoders[] = {{"decode_charger_module_reply", decode_charger_module_reply}};

void install_charger_module_window(Program& p) {
    p.add_window_binder("ChargerModuleWindow", [](Program& p, ui::Window& w) {
        bind_timed_test_frame(p, w, charger_test_frame);
        ui::Window* window = &w;
        // The lamps are started on creation, not while binding. They get the same `ChargerStatus`
        // that the decoder fills from 09A210B1, so that object is the link between incoming frames
        // and the lamps.
        w.on_created = [&p, window] {
            start_module_status_lamps(*window, p.module_state<ChargerStatus>(), "充电模块报文指示灯");
        };
    });
}

// Publishes the two status flags as text. The lambdas fetch the state when they are called, so a
// reader gets the current flag and not the one at registration.
void add_charger_state_values(Program& p) {
    p.add_state_value("charger_message_seen",
                      [&p] { return std::to_string(p.module_state<ChargerStatus>().message_seen); });
    p.add_state_value("charger_parameter_fault",
                      [&p] { return std::to_string(p.module_state<ChargerStatus>().parameter_fault); });
}

}  // namespace

BMS_WINDOW_DESCRIPTION(ChargerModuleWindow) {
    // Being static, the description is built at the first call and the returned reference stays
    // valid afterwards.
    static const WindowDescription d{
        .name = "ChargerModuleWindow",
        .releases = {"20250101"},
        .open_button = "打开充电模块设置窗口按钮",
        .shutdown_place = 16,
        .shutdown_in = {"20250101"},
        .decoders = charger_decoders,
        .register_tables = charger_tables,
        .install = install_charger_module_window,
        .add_state_values = add_charger_state_values,
    };
    return d;
}

}  // namespace bms
