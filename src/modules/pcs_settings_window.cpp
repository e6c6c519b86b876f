// The PCS settings window: the PCS's registers on 09A21040 (answers on 09A21050), its status frame
// 09A21051 (message and parameter-fault lamps) and the PCS control command 09A21041 as a text line.
#include "app/program.h"
#include "app/window_description.h"
#include "link/register_rows.h"
#include "modules/control_state_line.h"
#include "modules/lamps.h"
#include "modules/module_state_values.h"
#include "text/conversions.h"

namespace bms {

namespace {

constexpr const char* window_name = "PcsSettingsWindow";

// Kept across closing the window: the timers read them again when it reopens.
struct PcsModuleState {
    // Set by decode_pcs_reply and handed to the message lamp on each tick of its timer.
    int pcs_message_seen = 0;     // pulse: a status frame since the message lamp's last tick
    // Overwritten by every status frame, so a frame with the bit clear ends the fault.
    int pcs_parameter_fault = 0;  // the last status frame's parameter-fault bit
};

constexpr const char* no_yes[] = {"NO", "YES"};
// Shared by the installed count and the EMS timeout, so a change here affects both inputs. Zero
// lies below the range.
constexpr FieldRule count_rule{.input = FieldInput::integer, .bytes = 1, .low = 1};
// Shared by the four writable power rows. The lower bound lies just above zero, which puts 0 and
// negative powers outside the range.
constexpr FieldRule power_rule{.input = FieldInput::real, .real_low = 0.0001};
constexpr ShownRule one_decimal{.shown = FieldShown::real, .decimals = 1};

// clang-format off
constexpr RegisterRow rows[] = {
    {.function = '1', .number = 0, .value_label = "固件版本值显示标签", .read_button = "读取固件版本按钮",
     .shown = {.shown = FieldShown::decimal}, .shown_bytes = 4, .write_bit = WriteBit::not_examined},
    {.function = '1', .number = 8, .value_label = "机型最大放电功率值显示标签", .read_button = "读机型最大放电功率按钮",
     .shown = one_decimal, .shown_bytes = 4, .write_bit = WriteBit::not_examined},
    {.function = '1', .number = 4, .value_label = "机型最大充电功率值显示标签", .read_button = "读机型最大充电功率按钮",
     .shown = one_decimal, .shown_bytes = 4, .write_bit = WriteBit::not_examined},
    {.function = '2', .number = 0, .value_label = "PCS安装数量数值显示标签", .read_button = "读取PCS安装数量按钮",
     .input = "PCS安装数量设置编辑框", .save_button = "保存PCS安装数量按钮", .rule = count_rule},
    {.function = '2', .number = 1, .value_label = "EMS指令超时时间数值显示标签", .read_button = "读取EMS指令超时时间按钮",
     .input = "EMS指令超时时间设置编辑框", .save_button = "保存EMS指令超时时间按钮", .rule = count_rule},
    {.function = '2', .number = 2, .value_label = "是否关联BMS控制显示标签", .read_button = "读取是否关联BMS控制按钮",
     .input = "是否关联BMS控制选择组合框", .save_button = "保存是否关联BMS控制按钮",
     .rule = {.input = FieldInput::option},
     .shown = {.shown = FieldShown::option, .options = no_yes, .fallback = "Not Set"}},
    {.function = '2', .number = 3, .value_label = "限制最大充电功率数值显示标签", .read_button = "读取限制最大充电功率按钮",
     .input = "限制最大充电功率设置编辑框", .save_button = "保存限制最大充电功率按钮", .rule = power_rule, .shown = one_decimal},
    {.function = '2', .number = 7, .value_label = "限制最大放电功率数值显示标签", .read_button = "读取限制最大放电功率按钮",
     .input = "限制最大放电功率设置编辑框", .save_button = "保存限制最大放电功率按钮", .rule = power_rule, .shown = one_decimal},
    {.function = '0', .number = 0, .value_label = "调节最大充电功率数值显示标签", .read_button = "读取调节最大充电功率按钮",
     .input = "调节最大充电功率设置编辑框", .save_button = "保存调节最大充电功率按钮", .rule = power_rule, .shown = one_decimal},
    {.function = '0', .number = 4, .value_label = "调节最大放电功率数值显示标签", .read_button = "读取调节最大放电功率按钮",
     .input = "调节最大放电功率设置编辑框", .save_button = "保存调节最大放电功率按钮", .rule = power_rule, .shown = one_decimal},
};
// clang-format on

constexpr RegisterTable registers{
    .window = window_name, .request_identifier = "09A21040", .reply_identifier = "09A21050", .rows = rows};
// The register table reaches the program through the description's register_tables;
// install_pcs_window adds only the lamps and their timers.
constexpr const RegisterTable* tables[] = {&registers};

constexpr ControlStateWords state_words{"PCS控制目标：", "功率", "W"};

// The controls the decoder and timers write for every frame, looked up once per window.
struct PcsLamps {
    // Window::part builds this from the window it belongs to. The members are references, so they
    // may be used only while that window's controls exist.
    explicit PcsLamps(ui::Window& w)
        : message(w.control("PCS报文指示灯")),
          fault(w.control("参数故障指示灯")),
          state_line(w.control("PCS受控状态显示标签")) {}
    ui::Control& message;
    ui::Control& fault;
    ui::Control& state_line;
};

// Register replies go to the shared table code. A status frame is only stored, and the timers
// paint it later, so it is recorded even while the window is closed. The control command is
// written to its label at once and is not kept, so it needs the window.
void decode_pcs_reply(Program& p, const std::string& id, const std::string& word1, const std::string& word2) {
    if (id == "09A21050") {
        show_register_reply(p, registers, id, word1, word2);
    } else if (id == "09A21051") {
        auto& s = p.module_state<PcsModuleState>();
        s.pcs_message_seen = 1;
        // The first hexadecimal digit holds the upper four bits of the first byte, so 8 tests that
        // byte's bit 7: a word starting with "8" or "C" reports a fault, one starting with "7"
        // does not.
        s.pcs_parameter_fault = (hex_value(std::string_view(word1).substr(0, 1)) & 8) ? 1 : 0;
    } else if (id == "09A21041") {
        // Without a window there are no PcsLamps to write to, so the command is dropped.
        if (ui::Window* w = p.window(window_name))
            show_control_state(w->part<PcsLamps>().state_line, word1, word2, state_words);
    }
}

constexpr WindowDecoder decoders[] = {{"decode_pcs_reply", decode_pcs_reply}};

// Ties each field to a text name through a member pointer. A field added to PcsModuleState is not
// reachable by name until it has an entry here.
void add_pcs_state_values(Program& p) {
    add_module_state_values<PcsModuleState>(p, {{"pcs_message_seen", &PcsModuleState::pcs_message_seen},
                                                {"pcs_parameter_fault", &PcsModuleState::pcs_parameter_fault}});
}

// Connects the stored state to the lamps. The tick handlers hold references to the window's
// PcsLamps and the program's PcsModuleState, so both must stay in place for as long as the timers
// can fire. The decoder and the timers share nothing but that state.
void install_pcs_window(Program& program) {
    program.add_window_binder(window_name, [](Program& p, ui::Window& w) {
        PcsLamps& lamps = w.part<PcsLamps>();
        auto& s = p.module_state<PcsModuleState>();
        ui::Timer& message_timer = w.timer("时钟1");
        ui::Timer& fault_timer = w.timer("时钟2");
        // The flag is read afresh on every tick because the state is captured by reference; a copy
        // would freeze the value it had when the window was bound.
        message_timer.on_tick = [&lamps, &s] {
            lamps::show_message_lamp(lamps.message, s.pcs_message_seen, lamps::MessageLampPolicy::blinks);
        };
        fault_timer.on_tick = [&lamps, &s] { lamps::blink_flag_lamp(lamps.fault, s.pcs_parameter_fault); };
        // The caption routines of this window change nothing in either language.
        w.on_created = [&message_timer, &fault_timer] {
            // Periods are set only once the window is created, when both tick handlers are already
            // in place. At 200 against 500 the message lamp is updated five times for every two
            // updates of the fault lamp.
            message_timer.set_period(200);
            fault_timer.set_period(500);
        };
    });
}

}  // namespace

BMS_WINDOW_DESCRIPTION(PcsSettingsWindow) {
    // Built on the first call and kept from then on. The decoder and table arrays it names have
    // static storage too, so they last as long as it does.
    static const WindowDescription d{
        .name = window_name,
        .releases = {"20250101"},
        .open_button = "打开PCS设置窗口按钮",
        .shutdown_place = 13,
        .shutdown_in = {"20250101"},
        .decoders = decoders,
        .register_tables = tables,
        .install = install_pcs_window,
        .add_state_values = add_pcs_state_values,
    };
    return d;
}

}  // namespace bms
