/*
 * Describes the charging page as tables: rows name the controls, and families join rows to the
 * identifiers they are read and saved on. The shared parameter functions take these tables, and a
 * row's ParameterShape supplies what is special to it: `encode` turns control contents into a
 * ParameterSave, or nullopt to refuse, and `shown` turns a reply into label text. The port current
 * and the fault reset do not fit that scheme and have decoders of their own at the end.
 * charger_control_families cuts the list by release for both installation and saves by name, so
 * the two agree on what exists.
 */
#include "bms/charger_control.h"

#include <array>
#include <cmath>
#include <optional>

#include "app/program.h"
#include "bms/detection_calibration.h"
#include "app/release.h"
#include "text/conversions.h"
#include "text/word_chars.h"

namespace bms {

namespace {

using V = ParameterValue;
using Save = std::optional<ParameterSave>;
using Shown = std::optional<std::string>;

// These five names are constants because each is used twice, by a row or an encoder and again by a
// decoder or the window binder, and both uses must mean the same control.
constexpr const char* sensor_model_combo = "直流充电口模块型号选择组合框";
constexpr const char* tuning_step_combo = "直流充电口电流步进标定选择组合框";
constexpr const char* port_current_label = "直流充电口电流检测值显示标签";
constexpr const char* live_current_label = "独立的直流充电口电流检测标定界面_实时电流值显示标签";
constexpr const char* fault_reset_label = "复位充电故障状态显示标签";

// Needs a row with `input` set. The encoders that call this are used only in rows that have one;
// the fixed commands and the step buttons do not call it.
const std::string& input_text(const ParameterRow& row, const ui::Window& w) {
    return w.control(row.input).text();
}

// --- saves ---

// Charging settings typed as digits only, from 0 up to the row's `high`.
Save digits_up_to_high(const ParameterRow& row, const ui::Window& w) {
    const std::string& text = input_text(row, w);
    // With a `high` of 95, "95" passes and "96" is refused. The limits in use, 95 and 100, also
    // stay below 128, so the saved byte reads back as the same positive number in a signed_byte
    // row.
    if (!is_unsigned_integer_text(text) || !integer_text_in_range(text, 0, row.high)) return std::nullopt;
    return ParameterSave{integer_to_hex2(decimal_text_to_int32(text))};
}

// The socket current limit and the charging-current adjustment: 0.1 A to 400 A as a single.
Save current_0_1_to_400(const ParameterRow& row, const ui::Window& w) {
    const std::string& text = input_text(row, w);
    if (!is_decimal_number_text(text)) return std::nullopt;
    const float amperes = decimal_text_to_float(text);
    // The finite test comes first, so an overflowed conversion is refused before the bounds are
    // compared. The bounds apply to the value in single precision, not to the typed text.
    if (!std::isfinite(amperes) || real_greater(amperes, 400.0) || !real_at_least(amperes, 0.1)) return std::nullopt;
    // The eight digits of the single go in the second field; the first is empty because no
    // sub-command precedes the value.
    return ParameterSave{"", float_text_to_hex8(text)};
}

// Method 1 (the range from the sensor model and its output in A/mV) and method 2 (the factor
// 1 + step or 1 - step; the module keeps the range, only the factor travels), computed as for the
// BMS master's current sensor. A range that comes out zero, negative or infinite would zero or
// invert the port's current, so it is refused.
Save calibrated_range(const ParameterRow& row, const ui::Window& w) {
    const std::optional<double> range = sensor_current_range(w.control(sensor_model_combo).index(), input_text(row, w));
    // A missing range leaves `word` empty as well, so the one test below covers both a range that
    // could not be computed and one that cannot be sent.
    const std::optional<std::string> word = range ? calibration_value_word(*range) : std::nullopt;
    if (!word) return std::nullopt;
    // "00" marks the word as a range; tuned_range sends "01" on the same identifier to mark it as
    // a factor, so the two must not be swapped.
    return ParameterSave{"00", *word};
}

// Serves both step buttons, which differ only in `up`. It takes no row because the step comes from
// the combo box and not from a row's `input`.
Save tuned_range(const ui::Window& w, bool up) {
    const std::optional<std::string> word = step_factor_word(w.control(tuning_step_combo).index(), up);
    // A combo index that yields no factor, such as one with nothing selected, must end here, since
    // there is no default step.
    if (!word) return std::nullopt;
    return ParameterSave{"01", *word};
}

// The manual sensor zero, by the same rule as the BMS master's.
Save manual_zero(const ParameterRow& row, const ui::Window& w) {
    const std::optional<int32_t> zero = typed_sensor_zero(input_text(row, w));
    if (!zero) return std::nullopt;
    // The sub-command and the zero share the first field: a zero of 2048 travels as "010800",
    // while the automatic zero sends "00" with no number.
    return ParameterSave{"01" + integer_to_hex4(*zero)};
}

// Only `encode` is set; the rows using this shape state the kind of their reply in `value`.
constexpr ParameterShape settings_digits{.encode = digits_up_to_high};
constexpr ParameterShape current_limit{.encode = current_0_1_to_400};
constexpr ParameterShape zero_manual{.encode = manual_zero};
// The direction is fixed in the lambda because both tuning shapes are called with the same
// arguments.
constexpr ParameterShape tune_up{
    .encode = [](const ParameterRow&, const ui::Window& w) { return tuned_range(w, true); }};
constexpr ParameterShape tune_down{
    .encode = [](const ParameterRow&, const ui::Window& w) { return tuned_range(w, false); }};
// Commands with fixed words: the value field after the item (or sub-command).
constexpr ParameterShape no_value{
    .encode = [](const ParameterRow&, const ui::Window&) -> Save { return ParameterSave{}; }};
// Differs from the pause command "0100" in the second byte alone, and both go out on the same save
// identifier.
constexpr ParameterShape resume_command{
    .encode = [](const ParameterRow&, const ui::Window&) -> Save { return ParameterSave{"0101"}; }};

// --- replies ---

Shown measured_current_source(const ParameterRow&, const std::string& word1, const std::string&, size_t start) {
    const std::string_view code = word_chars(word1, start, 2);
    if (code == "00") return "充电机测量值";
    if (code == "01") return "独立的电流检测";
    if (code == "02") return "BMC测量值";
    // An unknown code still gives a text, "not set", unlike socket_temperatures, which returns
    // nullopt for a sensor count it does not know.
    return "未设置";
}

// Shows the byte as a signed number: "02" gives 2 and "FE" gives -2.
Shown signed_byte_value(const ParameterRow&, const std::string& word1, const std::string&, size_t start) {
    return hex_signed_byte_text(word_chars(word1, start, 2));
}

// A real that travels in data word 1.
Shown real_in_word1(const ParameterRow& row, const std::string& word1, const std::string&, size_t) {
    // The number fills the whole word and leaves no room for an item, so this shape suits only
    // rows without one; the identifier alone tells such a reply apart.
    return format_decimals(hex_float(word1), row.decimals);
}

// What the charger reported, with its validity byte: "01" when the module knows the value.
Shown reported_real(const ParameterRow& row, const std::string& word1, const std::string& word2, size_t start) {
    // The validity byte stands in data word 1 and the number in data word 2. Testing the byte
    // first keeps the contents of word 2 off the screen while the charger has not reported the
    // value.
    if (word_chars(word1, start, 2) != "01") return "Not read";
    return format_decimals(hex_float(word2), row.decimals);
}

Shown pause_state(const ParameterRow&, const std::string& word1, const std::string&, size_t) {
    // Reads fixed positions instead of `start`, because the pause rows have no item in front of
    // the validity byte.
    if (word_chars(word1, 0, 2) != "01") return "Not read";
    // The second byte has the same meaning as in the commands: "0101" shows "Continue" and "0100"
    // shows "Pause". Any second byte other than "01" also counts as a pause.
    return word_chars(word1, 2, 2) == "01" ? "Continue" : "Pause";
}

Shown socket_temperatures(const ParameterRow&, const std::string& word1, const std::string&, size_t) {
    // The count decides how many of the following bytes are temperatures. "02191E" shows "1: 25,
    // 2: 30", and "0119" followed by anything shows 25 and no second sensor.
    const std::string_view count = word_chars(word1, 0, 2);
    const std::string t1 = hex_signed_byte_text(word_chars(word1, 2, 2));
    if (count == "00") return "No Sensor";
    if (count == "01") return "1: " + t1 + ",  2: No Sensor";
    if (count == "02") return "1: " + t1 + ",  2: " + hex_signed_byte_text(word_chars(word1, 4, 2));
    // With any other count the layout of the bytes is unknown, so no text is produced.
    return std::nullopt;
}

// The number takes all of data word 2, so neither data word 1 nor the start position matters:
// "0000000A" shows as 10.
Shown unsigned_word2(const ParameterRow&, const std::string&, const std::string& word2, size_t) {
    return std::to_string(hex_value(word2));
}

// Replaces only the reply's text; with no `encode`, the save rests on the row's own `value` and
// `input`.
constexpr ParameterShape source_option{.shown = measured_current_source};
constexpr ParameterShape sensor_count_option{.shown = signed_byte_value};
constexpr ParameterShape range_reply{.encode = calibrated_range, .shown = real_in_word1};
// Needs no input: "00" alone asks the module to find the zero itself, where manual_zero sends "01"
// and a number.
constexpr ParameterShape zero_auto{
    .encode = [](const ParameterRow&, const ui::Window&) -> Save { return ParameterSave{"00"}; }};
constexpr ParameterShape reported{.shown = reported_real};
constexpr ParameterShape supply_reply{.shown = real_in_word1};
// One shape for two jobs, because the row that reads the state also holds the pause button.
// Resuming needs a row of its own, since a row has room for one save button.
constexpr ParameterShape pause_reply{
    .encode = [](const ParameterRow&, const ui::Window&) -> Save { return ParameterSave{"0100"}; },
    .shown = pause_state};
constexpr ParameterShape temperatures_reply{.shown = socket_temperatures};
constexpr ParameterShape version_reply{.shown = unsigned_word2};

// --- rows ---

struct RowSpec {
    // The order of these members is binding: designated initializers must follow the declaration,
    // so moving a member here means reordering the entries of the tables below.
    const char* item = nullptr;
    V value = V::unsigned_byte;
    const char* label = nullptr;
    const char* read = nullptr;
    const char* read_routine = nullptr;
    const char* input = nullptr;
    const char* save = nullptr;
    const char* save_routine = nullptr;
    // The row keeps this address, so a shape must be a constant with static storage, as those
    // above are.
    const ParameterShape* shape = nullptr;
    std::int64_t high = 0;
    int decimals = 0;
};

// Fields left out of a spec stay null or zero. `low` is 0 for every row; a stricter lower bound,
// such as the 0.1 A of the current limits, has to be enforced by the shape's encoder.
constexpr ParameterRow row(const RowSpec& s) {
    return {.item = s.item,
            .value = s.value,
            .value_label = s.label,
            .read_button = s.read,
            .input = s.input,
            .save_button = s.save,
            .save_routine = s.save_routine,
            .low = 0,
            .high = s.high,
            .decimals = s.decimals,
            .shape = s.shape,
            .read_routine = s.read_routine};
}

// All five settings share one identifier pair, so `item` is what assigns a reply to its row and
// must stay distinct within the table.
constexpr std::array charging_settings{
    row({.item = "00",
         .value = V::option,
         .label = "测量电流值来源显示标签",
         .read = "读测量电流值来源按钮",
         .read_routine = "read_measured_current_source",
         .input = "测量电流值来源选择组合框",
         .save = "保存测量电流值来源按钮",
         .save_routine = "save_measured_current_source",
         .shape = &source_option}),
    row({.item = "01",
         .value = V::signed_byte,
         .label = "报告给充电机最高的SOC显示标签",
         .read = "读报告给充电机最高的SOC按钮",
         .read_routine = "read_max_soc_to_charger",
         .input = "报告给充电机最高的SOC设定编辑框",
         .save = "保存报告给充电机最高的SOC按钮",
         .save_routine = "save_max_soc_to_charger",
         .shape = &settings_digits,
         .high = 100}),
    row({.item = "02",
         .value = V::signed_byte,
         .label = "充电插座温度保护值显示标签",
         .read = "读充电插座温度保护值按钮",
         .read_routine = "read_socket_temp_protection",
         .input = "充电插座温度保护值设定编辑框",
         .save = "保存充电插座温度保护值按钮",
         .save_routine = "save_socket_temp_protection",
         .shape = &settings_digits,
         .high = 95}),
    row({.item = "03",
         .value = V::signed_byte,
         .label = "充电插座温度预警值显示标签",
         .read = "读充电插座温度预警值按钮",
         .read_routine = "read_socket_temp_warning",
         .input = "充电插座温度预警值设定编辑框",
         .save = "保存充电插座温度预警值按钮",
         .save_routine = "save_socket_temp_warning",
         .shape = &settings_digits,
         .high = 95}),
    // Saved as the combo's index, shown as the number the module keeps (0, 1 or 2).
    row({.item = "04",
         .value = V::option,
         .label = "充电插座温度传感器数量显示标签",
         .read = "读充电插座温度传感器数量按钮",
         .read_routine = "read_socket_temp_sensor_count",
         .input = "充电插座温度传感器数量选择组合框",
         .save = "保存充电插座温度传感器数量按钮",
         .save_routine = "save_socket_temp_sensor_count",
         .shape = &sensor_count_option}),
};

// Calibration (method 1) and the two fine-tune steps (method 2) all answer on the range's label.
constexpr std::array port_current_range{
    row({.value = V::real,
         .label = "直流充电口电流量程显示标签",
         .read = "直流充电口读电流量程按钮",
         .read_routine = "read_dc_port_current_range",
         .input = "直流充电口电流传感器参数输入编辑框",
         .save = "直流充电口电流检测标定按钮",
         .save_routine = "calibrate_dc_port_current_detection",
         .shape = &range_reply,
         .decimals = 3}),
    row({.label = "直流充电口电流量程显示标签",
         .save = "直流充电口电流检测步进微调加大按钮",
         .save_routine = "tune_dc_port_current_up",
         .shape = &tune_up}),
    row({.label = "直流充电口电流量程显示标签",
         .save = "直流充电口电流检测步进微调减小按钮",
         .save_routine = "tune_dc_port_current_down",
         .shape = &tune_down}),
};

// The second row exists for its save button alone. It names the label of the first row, so the
// automatic and the manual zero report in the same place.
constexpr std::array port_sensor_zero{
    row({.value = V::unsigned_word,
         .label = "直流充电口电流传感器零位显示标签",
         .read = "直流充电口读电流传感器零位按钮",
         .read_routine = "read_dc_port_sensor_zero",
         .save = "直流充电口自动设置电流传感器零位按钮",
         .save_routine = "auto_zero_dc_port_current_sensor",
         .shape = &zero_auto}),
    row({.label = "直流充电口电流传感器零位显示标签",
         .input = "直流充电口电流传感器零位值编辑框",
         .save = "直流充电口手动设置电流传感器零位按钮",
         .save_routine = "set_dc_port_sensor_zero",
         .shape = &zero_manual}),
};

// Fixes what the charger's reported values have in common: a single with one decimal, shown only
// after the validity check of reported_real. It has no save fields, in keeping with a family that
// has no save identifier.
constexpr RowSpec reported_spec(const char* item, const char* label, const char* read, const char* routine) {
    return {.item = item,
            .value = V::real,
            .label = label,
            .read = read,
            .read_routine = routine,
            .shape = &reported,
            .decimals = 1};
}

constexpr std::array charger_reported{
    row(reported_spec("00", "充电机最高输出电压显示标签", "读充电机最高输出电压按钮",
                      "read_charger_max_output_voltage")),
    row(reported_spec("01", "充电机最低输出电压显示标签", "读充电机最低输出电压按钮",
                      "read_charger_min_output_voltage")),
    row(reported_spec("02", "充电机最大输出电流显示标签", "读充电机最大输出电流按钮",
                      "read_charger_max_output_current")),
    row(reported_spec("03", "充电机最小输出电流显示标签", "读充电机最小输出电流按钮",
                      "read_charger_min_output_current")),
    row(reported_spec("04", "充电机报告当前输出电压显示标签", "读充电机报告当前输出电压按钮",
                      "read_charger_output_voltage")),
    row(reported_spec("05", "充电机报告当前输出电流显示标签", "读充电机报告当前输出电流按钮",
                      "read_charger_output_current")),
};

// No row here has an item: the commands "0100" and "0101" open data word 1 themselves, and
// pause_state counts its positions from the start of that word.
constexpr std::array charger_pause{
    row({.label = "充电机报告当前暂停状态显示标签",
         .read = "读充电机报告当前暂停状态按钮",
         .read_routine = "read_charger_pause_state",
         .save = "控制充电机暂停充电按钮",
         .save_routine = "pause_charger",
         .shape = &pause_reply}),
    row({.label = "充电机报告当前暂停状态显示标签",
         .save = "控制充电机继续充电按钮",
         .save_routine = "resume_charger",
         .shape = &resume_command}),
};

// Without an item, the whole of data word 1 is free for the single that real_in_word1 reads.
constexpr std::array charger_supply{row({.label = "充电机12V供电电压显示标签",
                                         .read = "读充电机12V供电电压按钮",
                                         .read_routine = "read_charger_supply_voltage",
                                         .shape = &supply_reply,
                                         .decimals = 2})};

// The suffix keeps the table's name apart from the function socket_temperatures in the same
// namespace.
constexpr std::array socket_temperatures_row{row({.label = "直流充电插座温度值显示标签",
                                                  .read = "读直流充电插座温度值按钮",
                                                  .read_routine = "read_dc_socket_temperatures",
                                                  .shape = &temperatures_reply})};

// One request, two read buttons; the reply fills both labels (show_dc_port_current).
constexpr std::array port_current{
    row({.label = port_current_label, .read = "读直流充电口电流检测值按钮", .read_routine = "read_dc_port_current"}),
    row({.label = live_current_label,
         .read = "读直流充电口独立电流检测标定界面_实时电流值按钮",
         .read_routine = "read_dc_port_live_current"}),
};

// The shape adds no value, so the item "00" is all the command carries;
// show_charge_fault_reset_ack looks for that item followed by "AA".
constexpr std::array fault_reset{row({.item = "00",
                                      .label = fault_reset_label,
                                      .save = "复位充电故障状态按钮",
                                      .save_routine = "reset_charge_fault",
                                      .shape = &no_value})};

// The accepted range lies in current_0_1_to_400 and not in `high`, which stays 0. The
// charging-current adjustment uses the same shape, so a changed limit there affects both rows.
constexpr std::array socket_current_limit{row({.item = "00",
                                               .value = V::real,
                                               .label = "充电插座电流限制值显示标签",
                                               .read = "读充电插座电流限制值按钮",
                                               .read_routine = "read_socket_current_limit",
                                               .input = "充电插座电流限制值设定编辑框",
                                               .save = "保存充电插座电流限制值按钮",
                                               .save_routine = "save_socket_current_limit",
                                               .shape = &current_limit,
                                               .decimals = 1})};

// Item "00" does not clash with the socket limit's "00", because the two families have identifiers
// of their own.
constexpr std::array adjusted_charge_current{row({.item = "00",
                                                  .value = V::real,
                                                  .label = "调节充电电流显示标签",
                                                  .read = "读取调节充电电流值按钮",
                                                  .read_routine = "read_adjusted_charge_current",
                                                  .input = "充电电流调节编辑框",
                                                  .save = "调节充电电流按钮",
                                                  .save_routine = "adjust_charge_current",
                                                  .shape = &current_limit,
                                                  .decimals = 1})};

// `value` is left at its default and does not describe the reply; version_reply supplies the text.
constexpr std::array ccm_version{row({.item = "00",
                                      .label = "CCM模块版本显示标签",
                                      .read = "读CCM版本按钮",
                                      .read_routine = "read_ccm_version",
                                      .shape = &version_reply})};

// The families every release has come first; the oldest release stops before the last three.
constexpr size_t families_of_20230307 = 9;
// The order is part of the release rule, because charger_control_families returns the first
// entries by count. A family for later releases only goes at the end; one that every release has
// goes before the last three, and families_of_20230307 grows with it.
const std::array<ParameterFamily, 12> families{{
    {.read_identifier = "09A0FA10",
     .save_identifier = "09A0FA12",
     .reply_decoder = "show_charging_socket_settings",
     .ack_decoder = "show_charging_socket_settings_save_ack",
     .rows = charging_settings},
    {.read_identifier = "09A0FA18",
     .save_identifier = "09A0FA1A",
     .reply_decoder = "show_dc_port_current_range",
     .ack_decoder = "show_dc_port_current_range_ack",
     .rows = port_current_range},
    {.read_identifier = "09A0FA1C",
     .save_identifier = "09A0FA1E",
     .reply_decoder = "show_dc_port_sensor_zero",
     .ack_decoder = "show_dc_port_sensor_zero_ack",
     .rows = port_sensor_zero},
    {.read_identifier = "09A0FA20", .reply_decoder = "show_charger_reported_values", .rows = charger_reported},
    {.read_identifier = "09A0FA22",
     .save_identifier = "09A0FA24",
     .reply_decoder = "show_charger_pause_state",
     .ack_decoder = "show_charger_pause_ack",
     .rows = charger_pause},
    {.read_identifier = "09A0FA26", .reply_decoder = "show_charger_supply_voltage", .rows = charger_supply},
    {.read_identifier = "09A0FA30", .reply_decoder = "show_dc_socket_temperatures", .rows = socket_temperatures_row},
    {.read_identifier = "09A0FA32", .rows = port_current},
    // Acknowledged with its own text (show_charge_fault_reset_ack).
    {.save_identifier = "09A0FA0E", .rows = fault_reset},
    {.read_identifier = "09A0FA14",
     .save_identifier = "09A0FA16",
     .reply_decoder = "show_socket_current_limit",
     .ack_decoder = "show_socket_current_limit_save_ack",
     .rows = socket_current_limit},
    {.read_identifier = "09A0FA34",
     .save_identifier = "09A0FA36",
     .reply_decoder = "show_adjusted_charge_current",
     .ack_decoder = "show_adjusted_charge_current_ack",
     .rows = adjusted_charge_current},
    {.read_identifier = "09A0FA38", .reply_decoder = "show_ccm_version", .rows = ccm_version},
}};

// 09A1FA33: data word 1 starts with the measured-current source in effect; only the independent
// detection ("01") has a port current of its own, while the calibration group always shows the raw value.
void show_dc_port_current(Program& p, const std::string&, const std::string& word1, const std::string& word2) {
    ui::Window& w = p.main();
    const std::string_view source = word_chars(word1, 0, 2);
    const double amperes = hex_float(word2);
    // Sources "00" and "02" measure elsewhere, so the port label says so instead of showing a
    // number. A code other than these three leaves that label as it is.
    if (source == "00" || source == "02")
        w.control(port_current_label).set_text("Not used");
    else if (source == "01")
        w.control(port_current_label).set_text(format_decimals(amperes, 3));
    // Stands outside the branches so that calibration can watch the sensor before it is chosen as
    // the source. It shows one decimal more than the port label: 12.5 A reads 12.5000 here and
    // 12.500 there.
    w.control(live_current_label).set_text(format_decimals(amperes, 4));
}

void show_charge_fault_reset_ack(Program& p, const std::string&, const std::string& word1, const std::string&) {
    // Expects the item "00" and then the mark "AA"; any other answer leaves the label unchanged.
    if (word_chars(word1, 0, 4) == "00AA") p.main().control(fault_reset_label).set_text("Module is received");
}

}  // namespace

std::span<const ParameterFamily> charger_control_families(const Release& release) {
    // The bound includes release 20230307 itself. The shortened span still views the static array,
    // so it stays valid after the call.
    if (release.at_most("20230307")) return std::span(families).first(families_of_20230307);
    return families;
}

bool run_charger_control_save(Program& p, std::string_view routine) {
    // Searches only what this release has: "save_socket_current_limit" belongs to the tenth
    // family, so under 20230307 it is not found and the result is false.
    ParameterRowRef ref = find_save_routine(charger_control_families(p.release), routine);
    if (!ref.row) return false;
    // The outcome of the save is not passed on; true means that the routine exists, not that the
    // typed value was accepted.
    save_parameter(p, *ref.family, *ref.row);
    return true;
}

void install_charger_control(Program& p) {
    // Uses the same release cut as run_charger_control_save, so the installed buttons and the
    // names that can be run match.
    install_parameter_families(p, charger_control_families(p.release));
    p.add_window_binder("MainWindow", [](Program&, ui::Window& w) {
        // Neither combo box is the `input` of a row; the encoders read them directly, so they are
        // looked up here by name.
        for (const char* name : {sensor_model_combo, tuning_step_combo}) w.control(name);
    });
    // Both decoders are added without a release test, because the port current and the fault reset
    // are among the families that every release has.
    p.frame_decoders.add("show_dc_port_current", show_dc_port_current);
    p.frame_decoders.add("show_charge_fault_reset_ack", show_charge_fault_reset_ack);
}

}  // namespace bms
