// The EMS settings window: the EMS's registers on 09A21000 (answers on 09A21010), its multiplexed
// status frame 09A21011 (fault flags, remaining capacities), and the global PCS control target
// 09A21012 and the local PCS command 09A21041 as text lines.
#include <optional>

#include "app/program.h"
#include "app/window_description.h"
#include "link/register_rows.h"
#include "modules/control_state_line.h"
#include "modules/lamps.h"
#include "modules/module_state_values.h"
#include "text/conversions.h"

namespace bms {

namespace {

// The register table, the binder, the lookup in decode_ems_reply and the window description all
// use this one name, so a reply reaches the same window whose controls and timers were set up
// here.
constexpr const char* window_name = "EmsSettingsWindow";

// Kept across closing the window.
struct EmsModuleState {
    int ems_message_seen = 0;     // pulse: a status frame since the message lamp's last tick
    int ems_parameter_fault = 0;  // from the status frame's byte 0 "00"
    // Comes from the same digit as ems_parameter_fault. Both keep their last value until the next
    // "00" status frame, because the other frame kinds leave them alone.
    int ems_bms_timeout = 0;
};

// Each text starts with its own position in the list, here and in the two lists below. Reordering
// or inserting entries therefore means renumbering the texts too.
constexpr const char* anti_backflow_references[] = {"0_Min_Phase_Power_x3", "1_Total_Power"};
constexpr const char* auto_adjust_references[] = {"0_Max_Phase_Power_x3", "1_Total_Power"};
constexpr const char* working_modes[] = {"0_WattMeter_Adj_DisChg", "1_WattMeter_Adj_Chg", "2_Set_Power_DisChg",
                                         "3_Set_Power_Chg"};
// Shared by the six power and capacity rows. The lower bound lies just above zero, so 0 and
// negative values are out of range; no upper bound is set here.
constexpr FieldRule power_rule{.input = FieldInput::real, .real_low = 0.0001};
constexpr FieldRule option_rule{.input = FieldInput::option};
constexpr ShownRule one_decimal{.shown = FieldShown::real, .decimals = 1};
// The countdown start sends the integer part of the number the text begins with; that integer, not
// the number, must lie from 1 to 255 (0 would be the stop command).
constexpr FieldRule countdown_rule{.input = FieldInput::leading_number, .bytes = 1, .low = 1, .high = 255};

// The grid mode's reply in the main window's language.
std::optional<std::string> shown_grid_mode(Program& p, const RegisterRow&, std::string_view word2) {
    // Read afresh for each reply, so after a language switch the label changes with the next grid
    // mode reply.
    const bool chinese = p.main().control("简体中文单选框").checked();
    // Only the first byte of the data word decides: "01000000" gives "01" and shows "ON_Grid". A
    // word that is empty or too short matches neither code and ends at "Not Set", which is the
    // same text in both languages.
    const std::string_view code = word2.substr(0, 2);
    if (code == "00") return chinese ? "离网" : "OFF_Grid";
    if (code == "01") return chinese ? "并网" : "ON_Grid";
    return "Not Set";
}

// clang-format off
constexpr RegisterRow rows[] = {
    {.function = '1', .number = 0, .value_label = "固件版本值显示标签", .read_button = "读取固件版本按钮",
     .shown = {.shown = FieldShown::decimal}, .shown_bytes = 4, .write_bit = WriteBit::not_examined},
    {.function = '2', .number = 0, .value_label = "限制全局最大充电功率数值显示标签", .read_button = "读取全局限制最大充电功率按钮",
     .input = "限制全局最大充电功率设置编辑框", .save_button = "保存全局限制最大充电功率按钮", .rule = power_rule, .shown = one_decimal},
    {.function = '2', .number = 4, .value_label = "限制全局最大放电功率数值显示标签", .read_button = "读取全局限制最大放电功率按钮",
     .input = "限制全局最大放电功率设置编辑框", .save_button = "保存全局限制最大放电功率按钮", .rule = power_rule, .shown = one_decimal},
    {.function = '2', .number = 8, .value_label = "保留最小电网负载数值显示标签", .read_button = "读取保留最小电网负载按钮",
     .input = "保留最小电网负载设置编辑框", .save_button = "保存保留最小电网负载按钮", .rule = power_rule, .shown = one_decimal},
    {.function = '2', .number = 0x14, .value_label = "_防逆流功率自动控制参考项目_显示标签",
     .read_button = "读_防逆流功率自动控制参考项目_按钮", .input = "_防逆流功率自动控制参考项目_选择组合框",
     .save_button = "保存_防逆流功率自动控制参考项目_按钮", .rule = option_rule,
     .shown = {.shown = FieldShown::option, .options = anti_backflow_references, .fallback = "Not Set"}},
    {.function = '2', .number = 0x15, .value_label = "_根据用户容量自动调节充电功率参考项目_显示标签",
     .read_button = "读_根据用户容量自动调节充电功率参考项目_按钮", .input = "_根据用户容量自动调节充电功率参考项目_选择组合框",
     .save_button = "保存_根据用户容量自动调节充电功率参考项目_按钮", .rule = option_rule,
     .shown = {.shown = FieldShown::option, .options = auto_adjust_references, .fallback = "Not Set"}},
    {.function = '2', .number = 0x16, .value_label = "用户安装电力容量值显示标签", .read_button = "读取用户安装电力容量值按钮",
     .input = "用户安装电力容量值输入编辑框", .save_button = "保存用户安装电力容量按钮", .rule = power_rule, .shown = one_decimal},
    {.function = '0', .number = 0, .value_label = "调节全局最大充电功率数值显示标签", .read_button = "读取全局调节最大充电功率按钮",
     .input = "调节全局最大充电功率设置编辑框", .save_button = "保存全局调节最大充电功率按钮", .rule = power_rule, .shown = one_decimal},
    {.function = '0', .number = 4, .value_label = "调节全局最大放电功率数值显示标签", .read_button = "读取全局调节最大放电功率按钮",
     .input = "调节全局最大放电功率设置编辑框", .save_button = "保存全局调节最大放电功率按钮", .rule = power_rule, .shown = one_decimal},
    {.function = '0', .number = 8, .value_label = "并网或离网显示标签", .read_button = "读取并网或离网按钮",
     .input = "并网或离网选择组合框", .save_button = "保存并网或离网按钮", .rule = option_rule, .show = shown_grid_mode},
    {.function = '0', .number = 9, .value_label = "并网工作模式显示标签", .read_button = "读取并网工作模式按钮",
     .input = "并网工作模式选择组合框", .save_button = "保存并网工作模式按钮", .rule = option_rule,
     .shown = {.shown = FieldShown::option, .options = working_modes, .fallback = "Not Set"}},
    {.function = '0', .number = 0x0A, .value_label = "停机倒计时显示标签", .read_button = "读取停机倒计时按钮",
     .input = "控制启动时间设置编辑框", .save_button = "按照设定时间启动控制按钮", .rule = countdown_rule},
    // The stop command: the countdown set to 0, without a check.
    {.function = '0', .number = 0x0A, .value_label = "停机倒计时显示标签", .save_button = "停止工作控制按钮",
     .fixed_value = "00000000"},
};
// clang-format on

// Function 2's registers are compared as their six characters.
constexpr RegisterTable registers{.window = window_name,
                                  .request_identifier = "09A21000",
                                  .reply_identifier = "09A21010",
                                  .rows = rows,
                                  .registers_as_text = "2"};
constexpr const RegisterTable* tables[] = {&registers};

// The two control lines go through the same show_control_state and differ only in these words: the
// global target carries a factor without a unit, the local command a power in W.
constexpr ControlStateWords global_words{"", "系数", ""};
constexpr ControlStateWords local_words{"", "功率", "W"};

// The labels and lamps that the decoder and the timer handlers share, reached through the window's
// part. The members are references, so they are bound once at construction and must not be used
// after the window's controls are gone.
struct EmsControls {
    explicit EmsControls(ui::Window& w)
        : message(w.control("EMS报文指示灯")),
          fault(w.control("参数故障指示灯")),
          bms_timeout(w.control("BMS信息超时指示灯")),
          discharge_capacity(w.control("放电剩余容量值标签")),
          charge_capacity(w.control("充电剩余容量值标签")),
          global_state(w.control("全局PCS控制状态显示标签")),
          local_state(w.control("本机PCS控制状态显示标签")) {}
    ui::Control& message;
    ui::Control& fault;
    ui::Control& bms_timeout;
    ui::Control& discharge_capacity;
    ui::Control& charge_capacity;
    ui::Control& global_state;
    ui::Control& local_state;
};

// 09A21011 by byte 0: "00" the status bits in the high digit of byte 1, "01" and "02" the remaining
// discharge and charge capacity.
void show_ems_status(Program& p, EmsControls& c, std::string_view word1, std::string_view word2) {
    auto& s = p.module_state<EmsModuleState>();
    // Set before byte 0 is examined, so a frame of an unknown kind lights the message lamp as
    // well.
    s.ems_message_seen = 1;
    const std::string_view byte0 = word1.substr(0, 2);
    if (byte0 == "00") {
        // The min keeps the start position within the word: substr throws when it starts past the
        // end, and a word shorter than two characters would do that.
        const auto bits = hex_value(word1.substr(std::min<size_t>(2, word1.size()), 1));
        // The digit is the high half of byte 1, so 8 is bit 7 of that byte and 4 is bit 6. With
        // "00C0" the digit C is 12 and both flags become 1; with "0040" only the timeout does.
        s.ems_parameter_fault = (bits & 8) ? 1 : 0;
        s.ems_bms_timeout = (bits & 4) ? 1 : 0;
    } else if (byte0 == "01") {
        // Each capacity frame updates its own label only; the other label keeps its last text
        // until its own frame arrives. Word 2 is read as a float here, not as an integer.
        c.discharge_capacity.set_text("DisChg=" + format_3_decimals(hex_float(word2)));
    } else if (byte0 == "02") {
        c.charge_capacity.set_text("Chg=" + format_3_decimals(hex_float(word2)));
    }
}

// Sorts the replies by identifier. With the window closed it returns at once, so the status flags
// are not updated then and keep their values from the last frame decoded.
void decode_ems_reply(Program& p, const std::string& id, const std::string& word1, const std::string& word2) {
    ui::Window* w = p.window(window_name);
    if (!w) return;
    EmsControls& c = w->part<EmsControls>();
    if (id == "09A21010")
        show_register_reply(p, registers, id, word1, word2);
    else if (id == "09A21011")
        show_ems_status(p, c, word1, word2);
    else if (id == "09A21012")
        show_control_state(c.global_state, word1, word2, global_words);
    else if (id == "09A21041")
        show_control_state(c.local_state, word1, word2, local_words);
}

constexpr WindowDecoder decoders[] = {{"decode_ems_reply", decode_ems_reply}};

// Publishes the state integers by name through member pointers. A field added to EmsModuleState
// appears among the state values only once it is listed here too.
void add_ems_state_values(Program& p) {
    using S = EmsModuleState;
    add_module_state_values<S>(p, {{"ems_message_seen", &S::ems_message_seen},
                                   {"ems_parameter_fault", &S::ems_parameter_fault},
                                   {"ems_bms_timeout", &S::ems_bms_timeout}});
}

void install_ems_window(Program& program) {
    program.add_window_binder(window_name, [](Program& p, ui::Window& w) {
        // c and s refer to objects held by the window and the program, not to locals of this
        // binder. The handlers below capture those objects themselves, so they can still run after
        // the binder has returned.
        EmsControls& c = w.part<EmsControls>();
        auto& s = p.module_state<EmsModuleState>();
        ui::Timer& message_timer = w.timer("时钟1");
        ui::Timer& fault_timer = w.timer("时钟2");
        // The lamp gets the pulse itself rather than a count, so several frames between two ticks
        // look like one.
        message_timer.on_tick = [&c, &s] {
            lamps::show_message_lamp(c.message, s.ems_message_seen, lamps::MessageLampPolicy::blinks);
        };
        // These flags are levels, not pulses: a lamp is driven by its flag at every tick until a
        // "00" frame arrives with the bit cleared.
        fault_timer.on_tick = [&c, &s] {
            lamps::blink_flag_lamp(c.fault, s.ems_parameter_fault);
            lamps::blink_flag_lamp(c.bms_timeout, s.ems_bms_timeout);
        };
        // The caption routines of this window change nothing in either language.
        w.on_created = [&message_timer, &fault_timer] {
            // The message lamp ticks five times a second and the fault lamps twice. The periods
            // are set on creation, after the binder has attached both tick handlers.
            message_timer.set_period(200);
            fault_timer.set_period(500);
        };
    });
}

}  // namespace

// The description is a function-local static, built on the first call and kept for the rest of the
// run. It ties together the decoder, the register table, the binder and the state values defined
// above; a piece left out of it would not be connected to the window through this description.
BMS_WINDOW_DESCRIPTION(EmsSettingsWindow) {
    static const WindowDescription d{
        .name = window_name,
        .releases = {"20250101"},
        .open_button = "打开EMS设置窗口按钮",
        .shutdown_place = 15,
        .shutdown_in = {"20250101"},
        .decoders = decoders,
        .register_tables = tables,
        .install = install_ems_window,
        .add_state_values = add_ems_state_values,
    };
    return d;
}

}  // namespace bms
