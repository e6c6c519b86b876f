/*
 * Holds the tables that describe the BMS parameters and hands them to the generic row handlers,
 * which do the reading, saving and showing. Each family pairs a read and a save identifier with
 * the rows they serve, and small constexpr builders fill in what the rows of a group have in
 * common. Two results need code of their own: the installed BIC count, which also goes into the
 * program state, and the rated energy, which is computed from two labels whenever one of them gets
 * a reply. install_bms_parameters must run before the buttons, decoders or named saves work;
 * run_parameter_save then also serves the routines of three neighbouring modules.
 */
#include "bms/parameter_table.h"

#include <array>

#include "app/program.h"
#include "bms/bic_configuration.h"
#include "bms/charger_control.h"
#include "bms/detection_calibration.h"
#include "text/conversions.h"

namespace bms {

namespace {

using V = ParameterValue;

// Bounds of the fields where a row gives no upper bound of its own.
constexpr std::int64_t byte_max = 0xFF;
// 127 rather than 255, because a saved 128 would go out as hex 80 and be shown as -128 when read
// back.
constexpr std::int64_t signed_byte_max = 0x7F;  // the temperature group's replies read the byte as signed
constexpr std::int64_t word_max = 0xFFFF;

// The null item makes the family a single-value one: the value then starts at the first character
// of data word 1. The default bounds 0 and 0 suit only kinds that ignore them, such as item_text;
// an integer row left with them would accept nothing but 0.
constexpr ParameterRow single(V value, const char* label, const char* read, const char* input, const char* save,
                              const char* routine, std::int64_t low = 0, std::int64_t high = 0) {
    return {.item = nullptr,
            .value = value,
            .value_label = label,
            .read_button = read,
            .input = input,
            .save_button = save,
            .save_routine = routine,
            .low = low,
            .high = high};
}

// Accepts 1 to 253, so an empty installation cannot be saved. The label of this row is written by
// show_installed_bic_count and not by the generic reply handler.
constexpr std::array installed_bic_count_row{single(V::unsigned_byte, "参数标定界面安装BIC数量显示标签",
                                                    "读安装BIC数量按钮", "安装BIC数量设定编辑框", "保存安装BIC数量按钮",
                                                    "save_installed_bic_count", 1, 253)};
// The whole byte range is open here, 0 included, unlike the count above.
constexpr std::array thermistor_type_row{single(V::unsigned_byte, "热敏电阻类型显示标签", "读热敏电阻类型按钮",
                                                "热敏电阻类型设定编辑框", "保存热敏电阻类型按钮",
                                                "save_thermistor_type", 0, byte_max)};
// Sends the text of the chosen combo item itself, so that text has to be the two characters the
// wire expects. The bounds stay at their defaults because this kind does not use them.
constexpr std::array battery_type_row{single(V::item_text, "电池类型显示标签", "读电池类型按钮", "电池类型选择组合框",
                                             "保存电池类型按钮", "save_battery_type")};
// Zero is refused, and 65535 is the largest number the two-byte field can carry.
constexpr std::array max_limit_voltage_row{single(V::unsigned_word, "最高极限电压显示标签", "读最高极限电压按钮",
                                                  "最高极限电压设定编辑框", "保存最高极限电压按钮",
                                                  "save_max_limit_voltage", 1, word_max)};
constexpr std::array min_limit_voltage_row{single(V::unsigned_word, "最低极限电压显示标签", "读最低极限电压按钮",
                                                  "最低极限电压设定编辑框", "保存最低极限电压按钮",
                                                  "save_min_limit_voltage", 1, word_max)};

// Rows sent as single-precision numbers in data word 2. decimals shapes only the shown reply, not
// what may be typed, and the rule that the value must be above zero comes from the value kind, so
// no bounds are set here.
constexpr ParameterRow rated(const char* item, const char* label, const char* read, const char* edit, const char* save,
                             const char* routine, int decimals) {
    return {.item = item,
            .value = V::real,
            .value_label = label,
            .read_button = read,
            .input = edit,
            .save_button = save,
            .save_routine = routine,
            .decimals = decimals};
}

// after_rated_reply picks out the first two rows by their position, so capacity and total voltage
// must stay at indexes 0 and 1. Rows further down may be moved, because replies are matched by
// item and not by index.
constexpr std::array rated_group{
    rated("00", "额定容量Ah显示标签", "读取额定容量按钮", "修改额定容量编辑框", "保存额定容量按钮",
          "save_rated_capacity", 3),
    rated("01", "额定总电压显示标签", "读取额定总电压按钮", "修改额定总电压编辑框", "保存额定总电压按钮",
          "save_rated_total_voltage", 1),
    rated("02", "最高充电总电压显示标签", "读取最高充电总电压按钮", "修改最高充电总电压编辑框",
          "保存最高充电总电压按钮", "save_max_charge_total_voltage", 1),
    rated("03", "最大充电电流显示标签", "读取最大充电电流按钮", "修改最大充电电流编辑框", "保存最大充电电流按钮",
          "save_max_charge_current", 3),
    rated("04", "最小充电电流显示标签", "读取最小充电电流按钮", "修改最小充电电流编辑框", "保存最小充电电流按钮",
          "save_min_charge_current", 3),
    rated("05", "最低放电总电压显示标签", "读最低放电总电压按钮", "修改最低放电总电压编辑框", "保存最低放电总电压按钮",
          "save_min_discharge_total_voltage", 1),
    rated("06", "最大放电电流显示标签", "读最大放电电流按钮", "修改最大放电电流编辑框", "保存最大放电电流按钮",
          "save_max_discharge_current", 3),
    rated("07", "最小放电电流显示标签", "读最小放电电流按钮", "修改最小放电电流编辑框", "保存最小放电电流按钮",
          "save_min_discharge_current", 3),
};

// The combo index is what is sent, so the combo's entries must stand in the order shown_00,
// shown_01. The defaults cover the plain yes/no rows.
constexpr ParameterRow option(const char* item, const char* label, const char* read, const char* combo,
                              const char* save, const char* routine, const char* shown_00 = "NO",
                              const char* shown_01 = "YES") {
    return {.item = item,
            .value = V::option,
            .value_label = label,
            .read_button = read,
            .input = combo,
            .save_button = save,
            .save_routine = routine,
            .shown_00 = shown_00,
            .shown_01 = shown_01};
}

// Example for item "01": choosing the second entry sends "0101FFFF", and a reply starting with
// "0101" shows "Only Turn ON". A save changes the label only to "Wait" and then "Done"; the new
// value appears after the next reply.
constexpr std::array option_group{
    option("00", "自动开启放电显示标签", "读自动开启放电按钮", "自动开放电选择组合框", "保存自动开启放电按钮",
           "save_auto_discharge_enable"),
    option("01", "放电唤醒信号显示标签", "读放电唤醒信号按钮", "放电唤醒信号选择组合框", "保存放电唤醒信号按钮",
           "save_discharge_wakeup_signal", "Turn ON/OFF", "Only Turn ON"),
    option("02", "是否安装PCC显示标签", "读是否安装PCC按钮", "是否安装PCC选择组合框", "保存是否安装PCC按钮",
           "save_pcc_installed"),
    option("03", "是否安装漏电检测模块显示标签", "读是否安装漏电检测模块按钮", "是否安装漏电检测模块选择组合框",
           "保存是否安装漏电检测模块按钮", "save_leakage_module_installed"),
    option("04", "是否安装烧结检测模块显示标签", "读是否安装烧结检测模块按钮", "是否安装烧结检测模块选择组合框",
           "保存是否安装烧结检测模块按钮", "save_sintering_module_installed"),
    option("05", "是否打开蜂鸣器显示标签", "读是否打开蜂鸣器按钮", "是否打开蜂鸣器选择组合框", "保存是否打开蜂鸣器按钮",
           "save_buzzer_enable"),
    option("06", "是否单信号充放电参数显示标签", "读取单信号充放电设置按钮", "单信号充放电设置选择组合框",
           "保存单信号充放电设置按钮", "save_single_signal_charge_discharge"),
};

// Two-byte values from 1 to 65535 behind the item byte. The item takes characters 1-2 of data word
// 1, the value characters 3-6, and the last two are "F" fill.
constexpr ParameterRow voltage(const char* item, const char* label, const char* read, const char* edit,
                               const char* save, const char* routine) {
    return {.item = item,
            .value = V::unsigned_word,
            .value_label = label,
            .read_button = read,
            .input = edit,
            .save_button = save,
            .save_routine = routine,
            .low = 1,
            .high = word_max};
}

// Each item must be unique within the group, since replies and acknowledgements find their row by
// it alone.
constexpr std::array voltage_group{
    voltage("00", "充电终止电压显示标签", "读充电终止电压按钮", "充电终止电压设定编辑框", "保存充电终止电压按钮",
            "save_charge_cutoff_voltage"),
    voltage("01", "恢复充电电压显示标签", "读恢复充电电压按钮", "恢复充电电压设定编辑框", "保存恢复充电电压按钮",
            "save_charge_resume_voltage"),
    voltage("02", "降电流充电电压显示标签", "读降电流充电电压按钮", "降电流充电电压设定编辑框",
            "保存降电流充电电压按钮", "save_reduced_current_charge_voltage"),
    voltage("03", "降电流放电电压显示标签", "读降电流放电电压按钮", "降电流放电电压设定编辑框",
            "保存降电流放电电压按钮", "save_reduced_current_discharge_voltage"),
    voltage("04", "恢复放电电压显示标签", "读恢复放电电压按钮", "恢复放电电压设定编辑框", "保存恢复放电电压按钮",
            "save_discharge_resume_voltage"),
    voltage("05", "放电终止电压显示标签", "读放电终止电压按钮", "放电终止电压设定编辑框", "保存放电终止电压按钮",
            "save_discharge_cutoff_voltage"),
    voltage("06", "均衡开启压差显示标签", "读均衡开启压差按钮", "均衡开启压差设定编辑框", "保存均衡开启压差按钮",
            "save_balancing_start_voltage_difference"),
    voltage("07", "开始均衡电压显示标签", "读开始均衡电压按钮", "开始均衡电压设定编辑框", "保存开始均衡电压按钮",
            "save_balancing_start_voltage"),
};

// One signed byte behind the item. The default range -100 to 120 lies inside the -128 to 127 a
// signed byte can hold, so -20 goes out as "EC" and is shown as -20 again.
constexpr ParameterRow temperature(const char* item, const char* label, const char* read, const char* edit,
                                   const char* save, const char* routine, std::int64_t low = -100,
                                   std::int64_t high = 120) {
    return {.item = item,
            .value = V::signed_byte,
            .value_label = label,
            .read_button = read,
            .input = edit,
            .save_button = save,
            .save_routine = routine,
            .low = low,
            .high = high};
}

// Items are counted in hexadecimal, so "0A" follows "09". The last two rows hold differences
// instead of temperatures and therefore start at 0; their upper bound is the largest byte that
// still reads back as positive.
constexpr std::array temperature_group{
    temperature("00", "极限高温保护显示标签", "读极限高温保护按钮", "极限高温保护设定编辑框", "保存极限高温保护按钮",
                "save_extreme_high_temp_protection"),
    temperature("01", "极限低温保护显示标签", "读极限低温保护按钮", "极限低温保护设定编辑框", "保存极限低温保护按钮",
                "save_extreme_low_temp_protection"),
    temperature("02", "充电高温保护显示标签", "读充电高温保护按钮", "充电高温保护设定编辑框", "保存充电高温保护按钮",
                "save_charge_high_temp_protection"),
    temperature("03", "降电流充电高温值显示标签", "读降电流充电高温值按钮", "降电流充电高温值设定编辑框",
                "保存降电流充电高温值按钮", "save_reduced_current_charge_high_temp"),
    temperature("04", "降电流充电低温值显示标签", "读降电流充电低温值按钮", "降电流充电低温值设定编辑框",
                "保存降电流充电低温值按钮", "save_reduced_current_charge_low_temp"),
    temperature("05", "充电低温保护显示标签", "读充电低温保护按钮", "充电低温保护设定编辑框", "保存充电低温保护按钮",
                "save_charge_low_temp_protection"),
    temperature("06", "放电高温保护显示标签", "读放电高温保护按钮", "放电高温保护设定编辑框", "保存放电高温保护按钮",
                "save_discharge_high_temp_protection"),
    temperature("07", "降电流放电高温值显示标签", "读降电流放电高温值按钮", "降电流放电高温值设定编辑框",
                "保存降电流放电高温值按钮", "save_reduced_current_discharge_high_temp"),
    temperature("08", "降电流放电低温值显示标签", "读降电流放电低温值按钮", "降电流放电低温值设定编辑框",
                "保存降电流放电低温值按钮", "save_reduced_current_discharge_low_temp"),
    temperature("09", "放电低温保护显示标签", "读放电低温保护按钮", "放电低温保护设定编辑框", "保存放电低温保护按钮",
                "save_discharge_low_temp_protection"),
    temperature("0A", "温度恢复回差显示标签", "读温度恢复回差按钮", "温度恢复回差设定编辑框", "保存温度恢复回差按钮",
                "save_temp_recovery_hysteresis", 0, signed_byte_max),
    temperature("0B", "允许均衡温差显示标签", "读允许均衡温差按钮", "允许均衡温差设定编辑框", "保存允许均衡温差按钮",
                "save_balancing_temp_difference", 0, signed_byte_max),
};

// Compares addresses, not items, which works because the family's span refers to rated_group
// itself and the reply handler passes on a row from that span. If the family held a copy of the
// rows, neither test would match and the energy would stop following the replies.
void after_rated_reply(Program& p, const ParameterRow& row) {
    // The energy is computed from the capacity (item 00) and the total voltage (item 01).
    if (&row == &rated_group[0] || &row == &rated_group[1]) show_rated_energy(p);
}

// The spans refer to the arrays above, which therefore need static storage. The first two families
// show "Error" and raise the error flag when an acknowledgement lacks "AA"; the others keep the
// default and leave "Wait" standing. Their null reply decoders keep the generic handler away from
// replies that are decoded elsewhere. Every group needs its item codes, while each single-value
// family must have exactly one row, because only its first row is ever answered.
const std::array<ParameterFamily, 9> families{{
    {.read_identifier = "09A00100",
     .save_identifier = "09A00102",
     .reply_decoder = nullptr,
     .ack_decoder = "show_installed_bic_count_save_ack",
     .refused_ack = RefusedAck::shows_error,
     .rows = installed_bic_count_row},
    // Its reply, 09A10105, is decoded by the dispatcher itself.
    {.read_identifier = "09A00104",
     .save_identifier = "09A00106",
     .reply_decoder = nullptr,
     .ack_decoder = "show_thermistor_type_save_ack",
     .refused_ack = RefusedAck::shows_error,
     .rows = thermistor_type_row},
    {.read_identifier = "09A0012C",
     .save_identifier = "09A0012E",
     .reply_decoder = "show_battery_type",
     .ack_decoder = "show_battery_type_save_ack",
     .rows = battery_type_row},
    {.read_identifier = "09A00174",
     .save_identifier = "09A00176",
     .reply_decoder = "show_max_limit_voltage",
     .ack_decoder = "show_max_limit_voltage_save_ack",
     .rows = max_limit_voltage_row},
    {.read_identifier = "09A00178",
     .save_identifier = "09A0017A",
     .reply_decoder = "show_min_limit_voltage",
     .ack_decoder = "show_min_limit_voltage_save_ack",
     .rows = min_limit_voltage_row},
    {.read_identifier = "09A00130",
     .save_identifier = "09A00132",
     .reply_decoder = "show_rated_parameter_group",
     .ack_decoder = "show_rated_parameter_group_save_ack",
     .rows = rated_group,
     .after_reply = after_rated_reply},
    {.read_identifier = "09A00160",
     .save_identifier = "09A00162",
     .reply_decoder = "show_option_group",
     .ack_decoder = "show_option_group_save_ack",
     .rows = option_group},
    {.read_identifier = "09A00180",
     .save_identifier = "09A00182",
     .reply_decoder = "show_voltage_parameter_group",
     .ack_decoder = "show_voltage_parameter_group_save_ack",
     .rows = voltage_group},
    {.read_identifier = "09A00190",
     .save_identifier = "09A00192",
     .reply_decoder = "show_temperature_parameter_group",
     .ack_decoder = "show_temperature_parameter_group_save_ack",
     .rows = temperature_group},
}};

}  // namespace

// The span refers to the static table, so callers may keep it and the pointers to its rows.
std::span<const ParameterFamily> bms_parameter_families() {
    return families;
}

// The parameter table is searched first, and the charger, detection and BIC modules are asked in
// that order until one returns true. For a row of the table the result is true even when the input
// was refused, so a caller has to look at p.state.error_flag to learn whether anything was sent.
bool run_parameter_save(Program& p, std::string_view routine) {
    ParameterRowRef ref = find_save_routine(families, routine);
    if (!ref.row)
        return run_charger_control_save(p, routine) || run_detection_calibration_routine(p, routine) ||
               run_bic_configuration_routine(p, routine);
    save_parameter(p, *ref.family, *ref.row);
    return true;
}

void show_installed_bic_count(Program& p, const std::string&, const std::string& word1, const std::string&) {
    // The count is the first byte in hexadecimal: a word starting with "1E" gives 30. Taking the
    // substring from position 0 cannot throw, even when the word is empty.
    const uint64_t count = hex_value(word1.substr(0, 2));
    p.state.installed_bic_count = static_cast<std::int64_t>(count);
    // Set only after the count itself is stored, so the flag never stands for an old number.
    p.state.bic_count_known = 1;
    ui::Window& w = p.main();
    w.control("参数标定界面安装BIC数量显示标签").set_text(std::to_string(count));
    w.control("监视界面的安装BIC数量显示标签").set_text(std::to_string(count));
    // The selection box becomes usable here, once the number of installed BICs has been received.
    w.control("读取单体信息选择框").set_enabled(true);
}

namespace {

// The rated labels, looked up once per window: the rated replies come in every poll cycle.
struct RatedLabels {
    explicit RatedLabels(ui::Window& w)
        : capacity(w.control("额定容量Ah显示标签")),
          voltage(w.control("额定总电压显示标签")),
          energy(w.control("额定kWh显示标签")) {}
    // References, not copies of the texts: show_rated_energy sees whatever the labels show at that
    // moment. The controls must live as long as this part is used.
    ui::Control& capacity;
    ui::Control& voltage;
    ui::Control& energy;
};

}  // namespace

// Works from the shown texts, so the result carries the rounding of the labels: three decimals for
// the capacity and one for the voltage. after_rated_reply calls it once the new text is in place.
void show_rated_energy(Program& p) {
    const RatedLabels& l = p.main().part<RatedLabels>();
    const std::string& capacity = l.capacity.text();
    const std::string& voltage = l.voltage.text();
    // A label that holds no number, for example "Wait" during a read or "Done" after a save,
    // leaves the last energy standing. Once both labels hold numbers again, the next of their
    // replies recomputes it.
    if (!is_decimal_number_text(capacity) || !is_decimal_number_text(voltage)) return;
    // Ah times V gives Wh, and the division turns that into kWh: 280.000 Ah at 51.2 V is 14336 Wh,
    // shown as 14.336.
    const double kwh = decimal_text_to_double(capacity) * decimal_text_to_double(voltage) / 1000.0;
    l.energy.set_text(ShortText().decimals(kwh, 3));
}

void install_bms_parameters(Program& p) {
    install_parameter_families(p, families);
    // These controls belong to no parameter row, so the generic binder does not look them up.
    p.add_window_binder("MainWindow", [](Program&, ui::Window& w) {
        for (const char* name : {"监视界面的安装BIC数量显示标签", "额定kWh显示标签", "读取单体信息选择框"})
            w.control(name);
    });
    // Registered separately because the count's family names no reply decoder; the generic handler
    // would write only the row's label, without the state, the second label or the selection box.
    p.frame_decoders.add("show_installed_bic_count", show_installed_bic_count);
}

}  // namespace bms
