// MpptSettingsWindow: the MPPT solar charger's settings through its registers on 09A21060 (answers
// on 09A21070), its status frame 09A21071 on two lamps, and a test group that sends a current and a
// voltage every second, as the BMS's charge-limit frame 09A10001 or as the EMS command 09A21061.
#include "app/program.h"
#include "app/window_description.h"
#include "modules/charging_module_rows.h"
#include "modules/module_status_lamps.h"
#include "modules/timed_test_frame.h"
#include "ui/window.h"

namespace bms {

namespace {

namespace rows = charging_rows;

constexpr RegisterRow mppt_rows[] = {
    rows::firmware_version,
    rows::setting('2', 0, "MPPT安装数量数值显示标签", "读取MPPT安装数量按钮", "MPPT安装数量设置编辑框",
                  "保存MPPT安装数量按钮", rows::whole_byte_from_1),
    rows::command_timeout,
    rows::linked_to_bms,
    rows::max_charge_current,
    rows::adjusted_charge_current,
};

constexpr RegisterTable mppt_table{
    .window = "MpptSettingsWindow",
    .request_identifier = "09A21060",
    .reply_identifier = "09A21070",
    .rows = mppt_rows,
};
constexpr const RegisterTable* mppt_tables[] = {&mppt_table};

// `mppt_message_seen` and `mppt_parameter_fault`.
struct MpptStatus : ModuleStatusFlags {};

// With "BMS单选框1" checked the frame is the BMS's run-status frame (charge current limit, maximum
// charge voltage), so the MPPT sees what a BMS would send; else the EMS command.
std::string test_frame_identifier(const ui::Window& w) {
    return w.control("BMS单选框1").checked() ? "09A10001" : "09A21061";
}

constexpr TimedTestFrame mppt_test_frame{
    .check_box = "选择框1",
    .timer = "时钟3",
    .current_box = "电流编辑框",
    .voltage_box = "电压编辑框",
    .identifier = test_frame_identifier,
};

void decode_mppt_reply(Program& p, const std::string& identifier, const std::string& data_word_1,
                       const std::string& data_word_2) {
    if (identifier == "09A21071") {
        take_module_status_frame(p.module_state<MpptStatus>(), data_word_1);
        return;
    }
    show_register_reply(p, mppt_table, identifier, data_word_1, data_word_2);
}

constexpr WindowDecoder mppt_decoders[] = {{"decode_mppt_reply", decode_mppt_reply}};

void install_mppt_window(Program& p) {
    p.add_window_binder("MpptSettingsWindow", [](Program& p, ui::Window& w) {
        w.control("EMS单选框2");
        bind_timed_test_frame(p, w, mppt_test_frame);
        ui::Window* window = &w;
        w.on_created = [&p, window] {
            start_module_status_lamps(*window, p.module_state<MpptStatus>(), "MPPT报文指示灯");
        };
    });
}

void add_mppt_state_values(Program& p) {
    p.add_state_value("mppt_message_seen", [&p] { return std::to_string(p.module_state<MpptStatus>().message_seen); });
    p.add_state_value("mppt_parameter_fault",
                      [&p] { return std::to_string(p.module_state<MpptStatus>().parameter_fault); });
}

}  // namespace

BMS_WINDOW_DESCRIPTION(MpptSettingsWindow) {
    static const WindowDescription d{
        .name = "MpptSettingsWindow",
        .releases = {"20250101"},
        .open_button = "打开MPPT设置窗口按钮",
        .shutdown_place = 14,
        .shutdown_in = {"20250101"},
        .decoders = mppt_decoders,
        .register_tables = mppt_tables,
        .install = install_mppt_window,
        .add_state_values = add_mppt_state_values,
    };
    return d;
}

}  // namespace bms
