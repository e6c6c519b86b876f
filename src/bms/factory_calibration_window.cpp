// FactoryCalibrationWindow: the production tool. Four rows write the BMS master's identity and
// lifetime counters on the factory identifiers (factory_id_prefix + "00" / "02" / "04" / "06",
// acknowledged on 09A130xx); the batches fill MainWindow's parameter inputs with the factory presets
// and press its save and calibration buttons one by one, switching its tabs as a person would, with
// the operation delay between steps. The batches are scripts of steps run by one interpreter.
#include "bms/factory_calibration_window.h"

#include <cfloat>
#include <vector>

#include "app/language.h"
#include "app/program.h"
#include "app/window_description.h"
#include "bms/parameter_table.h"
#include "link/request_sender.h"
#include "link/row_values.h"
#include "text/conversions.h"
#include "ui/window.h"

namespace bms {

namespace {

constexpr const char* window_name = "FactoryCalibrationWindow";
constexpr const char* delay_box = "操作迟延时间编辑框";
constexpr const char* bmc_preset_status = "已经预置BMC模块参数组提示标签";
constexpr const char* ccm_preset_status = "已经预置CCM模块参数组提示标签";

// --- The four calibration rows -------------------------------------------------------------------

// A lifetime counter row: a whole number (32 bits) and, for the energies, a single-precision part.
struct CounterRow {
    std::string_view suffix;  // appended to the factory prefix
    std::string_view label;   // its acknowledgement label
    std::string_view whole_box;
    std::string_view fraction_box;  // empty: data word 2 is "FFFFFFFF"
};

constexpr CounterRow work_time{"02", "标定累计工作时间回应显示标签", "标定累计工作时间编辑框", ""};
constexpr CounterRow charge_energy{"04", "标定累计充电电量回应显示标签", "标定累计充电电量整数编辑框",
                                   "标定累计充电电量浮点编辑框"};
constexpr CounterRow discharge_energy{"06", "标定累计放电电量回应显示标签", "标定累计放电电量整数编辑框",
                                      "标定累计放电电量浮点编辑框"};

constexpr const char* bmc_number_label = "标定BMC编号回应显示标签";
constexpr const char* bmc_number_boxes[] = {"编号1至3位编辑框", "编号4至6位编辑框", "编号7至9位编辑框"};

// Which label an acknowledgement fills, by character 8 of its identifier.
struct AckLabel {
    char mark;
    std::string_view label;
};
constexpr AckLabel ack_labels[] = {
    {'1', bmc_number_label}, {'3', work_time.label}, {'5', charge_energy.label}, {'7', discharge_energy.label}};

// The counters are whole numbers of 32 bits (no sign, no wrapping) and a finite real part.
constexpr FieldRule whole_rule{.input = FieldInput::integer, .bytes = 4, .low = 0};
constexpr FieldRule fraction_rule{.input = FieldInput::real, .real_low = -FLT_MAX};

bool all_digits(const std::string& text) {
    return is_unsigned_integer_text(text);
}

void refuse(Program& p, ui::Control& label) {
    p.state.error_flag = 1;
    label.set_text("Error");
}

void calibrate_bmc_number(Program& p, ui::Window& w) {
    ui::Control& label = w.control(bmc_number_label);
    std::string number;
    for (const char* name : bmc_number_boxes) {
        const std::string& text = w.control(name).text();
        // Three digits each: anything else would send a number the person did not type.
        if (text.size() != 3 || !all_digits(text)) return refuse(p, label);
        number += text;
    }
    label.set_text("Wait");
    send_can_request(p, factory_identifier(p, "00"), decimal_text_to_hex8(number), no_value_word);
}

void calibrate_counter(Program& p, ui::Window& w, const CounterRow& row) {
    ui::Control& label = w.control(row.label);
    const std::optional<std::string> whole = encode_field(whole_rule, w.control(row.whole_box));
    std::optional<std::string> fraction = no_value_word;
    if (!row.fraction_box.empty()) fraction = encode_field(fraction_rule, w.control(row.fraction_box));
    if (!whole || !fraction) return refuse(p, label);
    send_can_request(p, factory_identifier(p, row.suffix), *whole, *fraction);
    label.set_text("Wait");
}

void calibrate_cumulative_work_time(Program& p, ui::Window& w) {
    calibrate_counter(p, w, work_time);
}
void calibrate_cumulative_charge_energy(Program& p, ui::Window& w) {
    calibrate_counter(p, w, charge_energy);
}
void calibrate_cumulative_discharge_energy(Program& p, ui::Window& w) {
    calibrate_counter(p, w, discharge_energy);
}

// --- Batches -------------------------------------------------------------------------------------

enum class StepKind : std::uint8_t {
    main_text,   // a MainWindow edit box := text
    main_index,  // a MainWindow combo box's item or tab control's page := number
    wait,        // the operation delay, events dispatched meanwhile
    run,         // a MainWindow save or calibration routine by name, as a click on its button
    own,         // one of this window's calibration rows
    status,      // one of this window's status labels := text
    require,     // stop with a message box unless a status label reads "OK"
};

using OwnRoutine = void (*)(Program&, ui::Window&);

struct Step {
    StepKind kind;
    std::string_view name{};  // control, routine or label
    std::string_view text{};  // text written, or the refusal's message
    int number = 0;
    OwnRoutine own = nullptr;
    ReleaseSpan releases{};
};

// One input of a preset: an edit box's text, or a combo box's item when `item` >= 0.
struct Fill {
    std::string_view control;
    std::string_view text{};
    int item = -1;
    ReleaseSpan releases{};
};

constexpr const char* main_tabs = "总选择夹";
constexpr const char* parameter_tabs = "参数标定选择夹";
constexpr const char* charging_tabs = "国标充电设置项目选择夹";
constexpr int parameter_page = 2;  // of "总选择夹"
constexpr int charging_page = 8;   // of "参数标定选择夹"

// Preset group 1 of the BMS master, by page of "参数标定选择夹", in the order the pages are filled.
constexpr Fill signal_fills[] = {{"单信号充放电设置选择组合框", {}, 1},    {"自动开放电选择组合框", {}, 1},
                                 {"放电唤醒信号选择组合框", {}, 1},        {"是否打开蜂鸣器选择组合框", {}, 1},
                                 {"是否安装PCC选择组合框", {}, 1},         {"是否安装漏电检测模块选择组合框", {}, 0},
                                 {"是否安装烧结检测模块选择组合框", {}, 0}};
constexpr Fill characteristic_fills[] = {{"电池类型选择组合框", {}, 2}};
constexpr Fill pack_fills[] = {{"修改额定容量编辑框", "135"},       {"修改额定总电压编辑框", "320"},
                               {"修改最高充电总电压编辑框", "380"}, {"修改最大充电电流编辑框", "8"},
                               {"修改最小充电电流编辑框", "1"},     {"修改最低放电总电压编辑框", "275"},
                               {"修改最大放电电流编辑框", "8"},     {"修改最小放电电流编辑框", "1"}};
constexpr Fill power_meter_fills[] = {{"电流传感器参数输入编辑框", "0.2666666"}, {"BMC型号选择组合框", {}, 1}};
constexpr Fill bic_fills[] = {{"安装BIC数量设定编辑框", "1"}, {"热敏电阻类型设定编辑框", "1"}};
constexpr Fill temperature_fills[] = {
    {"极限高温保护设定编辑框", "55"},     {"极限低温保护设定编辑框", "-10"},    {"充电高温保护设定编辑框", "45"},
    {"降电流充电高温值设定编辑框", "35"}, {"降电流充电低温值设定编辑框", "18"}, {"充电低温保护设定编辑框", "0"},
    {"放电高温保护设定编辑框", "50"},     {"降电流放电高温值设定编辑框", "35"}, {"降电流放电低温值设定编辑框", "15"},
    {"放电低温保护设定编辑框", "0"},      {"温度恢复回差设定编辑框", "1"},      {"允许均衡温差设定编辑框", "10"}};
constexpr Fill cell_voltage_fills[] = {{"最高极限电压设定编辑框", "3700"},   {"最低极限电压设定编辑框", "2400"},
                                       {"充电终止电压设定编辑框", "3600"},   {"恢复充电电压设定编辑框", "3550"},
                                       {"降电流充电电压设定编辑框", "3500"}, {"降电流放电电压设定编辑框", "3050"},
                                       {"恢复放电电压设定编辑框", "2900"},   {"放电终止电压设定编辑框", "2700"},
                                       {"均衡开启压差设定编辑框", "5"},      {"开始均衡电压设定编辑框", "3200"}};

// Preset group 1 of the charger control module (page "基础设置" of the charging tabs).
constexpr ReleaseSpan with_socket_current_limit{"20231206"};
constexpr Fill ccm_fills[] = {
    {"测量电流值来源选择组合框", {}, 1},
    {"报告给充电机最高的SOC设定编辑框", "100"},
    {"充电插座温度保护值设定编辑框", "60"},
    {"充电插座温度预警值设定编辑框", "50"},
    {"充电插座温度传感器数量选择组合框", {}, 2},
    {"直流充电口模块型号选择组合框", {}, 1},
    {"直流充电口电流传感器参数输入编辑框", "0.6666666"},
    {"充电插座电流限制值设定编辑框", "6.5", -1, with_socket_current_limit},
};

// The save and calibration routines of the BMS pre-calibration, by page, in the order they run.
struct RoutineName {
    std::string_view name;
    ReleaseSpan releases{};
};
constexpr RoutineName signal_saves[] = {{"save_single_signal_charge_discharge"},
                                        {"save_auto_discharge_enable"},
                                        {"save_discharge_wakeup_signal"},
                                        {"save_buzzer_enable"},
                                        {"save_pcc_installed"},
                                        {"save_leakage_module_installed"},
                                        {"save_sintering_module_installed"}};
constexpr RoutineName characteristic_saves[] = {{"save_battery_type"}};
constexpr RoutineName pack_saves[] = {{"save_rated_capacity"},           {"save_rated_total_voltage"},
                                      {"save_max_charge_total_voltage"}, {"save_max_charge_current"},
                                      {"save_min_charge_current"},       {"save_min_discharge_total_voltage"},
                                      {"save_max_discharge_current"},    {"save_min_discharge_current"}};
constexpr RoutineName power_meter_saves[] = {
    {"calibrate_current_detection"}, {"auto_zero_current_sensor"}, {"calibrate_total_voltage_detection"}};
constexpr RoutineName bic_saves[] = {{"save_installed_bic_count"}, {"save_thermistor_type"}};
constexpr RoutineName temperature_saves[] = {
    {"save_extreme_high_temp_protection"},       {"save_extreme_low_temp_protection"},
    {"save_charge_high_temp_protection"},        {"save_reduced_current_charge_high_temp"},
    {"save_reduced_current_charge_low_temp"},    {"save_charge_low_temp_protection"},
    {"save_discharge_high_temp_protection"},     {"save_reduced_current_discharge_high_temp"},
    {"save_reduced_current_discharge_low_temp"}, {"save_discharge_low_temp_protection"},
    {"save_temp_recovery_hysteresis"},           {"save_balancing_temp_difference"}};
constexpr RoutineName cell_voltage_saves[] = {{"save_max_limit_voltage"},
                                              {"save_min_limit_voltage"},
                                              {"save_charge_cutoff_voltage"},
                                              {"save_charge_resume_voltage"},
                                              {"save_reduced_current_charge_voltage"},
                                              {"save_reduced_current_discharge_voltage"},
                                              {"save_discharge_resume_voltage"},
                                              {"save_discharge_cutoff_voltage"},
                                              {"save_balancing_start_voltage_difference"},
                                              {"save_balancing_start_voltage"}};
constexpr RoutineName ccm_saves[] = {
    {"save_measured_current_source"},        {"save_max_soc_to_charger"},
    {"save_socket_temp_protection"},         {"save_socket_temp_warning"},
    {"save_socket_temp_sensor_count"},       {"save_socket_current_limit", with_socket_current_limit},
    {"calibrate_dc_port_current_detection"}, {"auto_zero_dc_port_current_sensor"}};

struct BmcPage {
    int page;  // of "参数标定选择夹"
    std::span<const Fill> fills;
    std::span<const RoutineName> saves;
};
constexpr BmcPage bmc_pages[] = {{7, signal_fills, signal_saves},
                                 {6, characteristic_fills, characteristic_saves},
                                 {5, pack_fills, pack_saves},
                                 {4, power_meter_fills, power_meter_saves},
                                 {3, bic_fills, bic_saves},
                                 {2, temperature_fills, temperature_saves},
                                 {1, cell_voltage_fills, cell_voltage_saves}};

using Script = std::vector<Step>;

Step wait_step() {
    return {.kind = StepKind::wait};
}
Step page_step(const char* tabs, int page) {
    return {.kind = StepKind::main_index, .name = tabs, .number = page};
}
Step status_step(const char* label, std::string_view text) {
    return {.kind = StepKind::status, .name = label, .text = text};
}
Step require_step(const char* label, std::string_view message) {
    return {.kind = StepKind::require, .name = label, .text = message};
}
void add_fills(Script& s, std::span<const Fill> fills) {
    for (const Fill& f : fills) {
        if (f.item >= 0)
            s.push_back({.kind = StepKind::main_index, .name = f.control, .number = f.item, .releases = f.releases});
        else
            s.push_back({.kind = StepKind::main_text, .name = f.control, .text = f.text, .releases = f.releases});
    }
}
void add_saves(Script& s, std::span<const RoutineName> saves) {
    for (const RoutineName& r : saves) {
        s.push_back({.kind = StepKind::run, .name = r.name, .releases = r.releases});
        s.push_back({.kind = StepKind::wait, .releases = r.releases});
    }
}

Script preset_bmc_script() {
    Script s{status_step(bmc_preset_status, "Wait"), page_step(main_tabs, parameter_page)};
    for (const BmcPage& page : bmc_pages) {
        if (&page != &bmc_pages[0]) s.push_back(wait_step());
        s.push_back(page_step(parameter_tabs, page.page));
        s.push_back(wait_step());
        add_fills(s, page.fills);
    }
    s.push_back(status_step(bmc_preset_status, "OK"));
    return s;
}

Script precalibrate_bmc_script() {
    Script s{require_step(bmc_preset_status, "请先预置BMC参数组"), page_step(main_tabs, parameter_page)};
    for (const BmcPage& page : bmc_pages) {
        s.push_back(page_step(parameter_tabs, page.page));
        s.push_back(wait_step());
        add_saves(s, page.saves);
    }
    return s;
}

Script preset_ccm_script() {
    Script s{status_step(ccm_preset_status, "Wait"), page_step(main_tabs, parameter_page),
             page_step(parameter_tabs, charging_page), page_step(charging_tabs, 0), wait_step()};
    add_fills(s, ccm_fills);
    s.push_back(status_step(ccm_preset_status, "OK"));
    return s;
}

Script precalibrate_ccm_script() {
    Script s{require_step(ccm_preset_status, "请先预置CCM参数组"), page_step(main_tabs, parameter_page),
             page_step(parameter_tabs, charging_page), page_step(charging_tabs, 0)};
    add_saves(s, ccm_saves);
    return s;
}

Script factory_calibrations_script() {
    Script s;
    for (OwnRoutine row : {calibrate_bmc_number, calibrate_cumulative_work_time, calibrate_cumulative_charge_energy,
                           calibrate_cumulative_discharge_energy}) {
        s.push_back(wait_step());
        s.push_back({.kind = StepKind::own, .own = row});
    }
    return s;
}

// The batches, by the button that starts each.
struct Batch {
    std::string_view button;
    std::string_view routine;
    Script (*script)();
};
constexpr Batch batches[] = {
    {"一键内部参数标定按钮", "run_factory_calibrations", factory_calibrations_script},
    {"预置BMC参数组1按钮", "preset_bmc_parameter_group", preset_bmc_script},
    {"预标定BMC模块按钮", "precalibrate_bmc_module", precalibrate_bmc_script},
    {"已预置CCM参数组1按钮1", "preset_ccm_parameter_group", preset_ccm_script},
    {"预标定CCM模块按钮", "precalibrate_ccm_module", precalibrate_ccm_script},
};

// Every batch's steps in this release, made once per window.
struct Scripts {
    explicit Scripts(ui::Window&) {}
    std::vector<Script> of_batch;
};

const Script& script_of(ui::Window& w, std::size_t batch) {
    return w.part<Scripts>().of_batch[batch];
}

void log_batch_stopped(Program& p) {
    call_hook(p.hooks.log_message, std::string(is_english(p) ? "Factory calibration stopped: its window was closed.\r\n"
                                                             : "出厂参数标定已停止：窗口已关闭。\r\n"));
}

void run_batch(Program& p, ui::Window& w, const Script& script) {
    clamp_operation_delay(w);
    const int delay = decimal_text_to_int32(w.control(delay_box).text());
    for (const Step& step : script) {
        if (!step.releases.contains(p.release)) continue;
        switch (step.kind) {
            case StepKind::main_text:
                p.main().control(step.name).set_text(std::string(step.text));
                break;
            case StepKind::main_index:
                p.main().control(step.name).set_index(step.number);
                break;
            case StepKind::wait:
                // The window may close while events run; its controls are then not touched again.
                if (!p.wait_while_dispatching(w, delay)) return log_batch_stopped(p);
                break;
            case StepKind::run:
                if (!run_parameter_save(p, step.name))
                    call_hook(p.hooks.log_message, "Not run, no such routine: " + std::string(step.name) + "\r\n");
                break;
            case StepKind::own:
                step.own(p, w);
                break;
            case StepKind::status:
                w.control(step.name).set_text(std::string(step.text));
                break;
            case StepKind::require:
                if (w.control(step.name).text() != "OK") {
                    p.platform.message_box(std::string(step.text), w.title());
                    return;
                }
                break;
        }
    }
}

void bind_factory_window(Program& p, ui::Window& w) {
    Scripts& scripts = w.part<Scripts>();
    ui::Window& main = p.main();
    for (const Batch& batch : batches) {
        Script script = batch.script();
        // Every MainWindow input and page the scripts write is looked up now, so a name this release
        // lacks fails when the window is created, not halfway through a batch.
        for (const Step& step : script)
            if (step.releases.contains(p.release) &&
                (step.kind == StepKind::main_text || step.kind == StepKind::main_index))
                main.control(step.name);
        scripts.of_batch.push_back(std::move(script));
    }
    for (std::size_t i = 0; i < std::size(batches); ++i) {
        ui::Window* window = &w;
        w.control(batches[i].button).on_click = [&p, window, i] { run_batch(p, *window, script_of(*window, i)); };
    }
    ui::Window* window = &w;
    w.control("标定BMC编号按钮").on_click = [&p, window] { calibrate_bmc_number(p, *window); };
    w.control("标定累计工作时间按钮").on_click = [&p, window] { calibrate_cumulative_work_time(p, *window); };
    w.control("标定累计充电电量按钮").on_click = [&p, window] { calibrate_cumulative_charge_energy(p, *window); };
    w.control("标定累计放电电量按钮").on_click = [&p, window] { calibrate_cumulative_discharge_energy(p, *window); };
    for (const AckLabel& a : ack_labels) w.control(a.label);
    for (const char* box : bmc_number_boxes) w.control(box);
    w.control(delay_box);
}

void install_factory_window(Program& p) {
    p.add_window_binder(window_name, bind_factory_window);
}

void decode_factory_ack(Program& p, const std::string& identifier, const std::string& word1, const std::string& word2) {
    show_factory_calibration_ack(p, identifier, word1, word2);
}
constexpr WindowDecoder factory_decoders[] = {{"show_factory_calibration_ack", decode_factory_ack}};

}  // namespace

std::string factory_identifier(const Program& p, std::string_view suffix) {
    // An editor's final line end (or trailing blanks) is not part of the prefix: on the wire it would
    // split the request line.
    std::string_view prefix = p.state.factory_id_prefix;
    while (!prefix.empty() &&
           (prefix.back() == '\r' || prefix.back() == '\n' || prefix.back() == ' ' || prefix.back() == '\t'))
        prefix.remove_suffix(1);
    return std::string(prefix) + std::string(suffix);
}

void clamp_operation_delay(ui::Window& w) {
    ui::Control& box = w.control(delay_box);
    if (decimal_text_to_int32(box.text()) < 200) box.set_text("200");
    if (decimal_text_to_int32(box.text()) > 3000) box.set_text("3000");
}

void show_factory_calibration_ack(Program& p, const std::string& identifier, const std::string& word1,
                                  const std::string&) {
    ui::Window* w = p.window(window_name);
    if (!w || word1.substr(0, 2) != "AA" || identifier.size() < 8) return;
    for (const AckLabel& a : ack_labels)
        if (identifier[7] == a.mark) w->control(a.label).set_text("Done");
}

BMS_WINDOW_DESCRIPTION(FactoryCalibrationWindow) {
    static const WindowDescription d{
        .name = "FactoryCalibrationWindow",
        .open_button = "打开出厂标定功能按钮",
        .placement = Placement::centred_on_main,
        .shutdown_place = 1,
        .decoders = factory_decoders,
        .decoders_need_window_from = "20231206",
        .install = install_factory_window,
    };
    return d;
}

}  // namespace bms
