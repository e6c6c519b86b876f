/*
 * Turns clicks and routine names into CAN requests that read, set or step the calibration values
 * and the sensor zero, and shows the answers on labels. Two constant tables describe the
 * measurements, and named_routines() binds each row to the generic handlers, so a button, a saved
 * routine and a call by name run the same code. A handler checks its input first, then either sets
 * the error flag and stops, or writes "Wait" to the row's label and sends. The reply and
 * acknowledgement decoders, registered by name at installation, later overwrite that label.
 */
#include "bms/detection_calibration.h"

#include <array>
#include <cmath>
#include <functional>

#include "app/program.h"
#include "link/request_sender.h"
#include "text/conversions.h"
#include "text/word_chars.h"

namespace bms {

namespace {

// The items of the sensor-model combo boxes (the BMC versions, the DC port's module models): the
// sensor input's full-scale millivolts.
constexpr std::array<double, 3> sensor_millivolts{50, 40, 25};
constexpr double current_full_scale = 32767;
constexpr double voltage_reference = 5;
constexpr double voltage_full_scale = 65535;
// The method-2 steps of the combo items "0.01%", "0.1%", "1%", "10%".
constexpr std::array<float, 4> step_sizes{0.0001F, 0.001F, 0.01F, 0.1F};

// A divider resistor: a decimal number; the built-in ones and the extension may be 0, RB may not.
std::optional<double> resistor_value(const ui::Window& w, const char* edit, bool may_be_zero) {
    // The text is checked before it is converted, so a box that holds no number refuses the
    // calculation and never enters it as some converted value.
    const std::string& text = w.control(edit).text();
    if (!is_decimal_number_text(text)) return std::nullopt;
    const double value = decimal_text_to_float(text);
    if (may_be_zero ? !real_at_least(value, 0.0) : !real_greater(value, 0.0)) return std::nullopt;
    return value;
}

// The loops below take buttons, routines and decoders from these rows, so a further measurement
// needs a row with its own routine and decoder names. By the reply rule in the header, the read
// request 09A0011C is answered under 09A1011D.
constexpr std::array calibration_table{
    CalibrationRow{.read_identifier = "09A0011C",
                   .set_identifier = "09A0011E",
                   .value_label = "总电流量程显示标签",
                   .read_button = "读总电流量程按钮",
                   .read_routine = "read_total_current_range",
                   .reply_decoder = "show_total_current_range",
                   .ack_decoder = "show_total_current_range_save_ack",
                   .calibrate_button = "电流检测标定按钮",
                   .calibrate_routine = "calibrate_current_detection",
                   .computed_value = current_calibration_value,
                   .step_combo = "总电流步进标定选择组合框",
                   .up_button = "总电流检测步进微调加大按钮",
                   .up_routine = "tune_total_current_up",
                   .down_button = "总电流检测步进微调减小按钮",
                   .down_routine = "tune_total_current_down"},
    CalibrationRow{.read_identifier = "09A00118",
                   .set_identifier = "09A0011A",
                   .value_label = "总电压量程显示标签",
                   .read_button = "读总电压量程按钮",
                   .read_routine = "read_total_voltage_range",
                   .reply_decoder = "show_total_voltage_range",
                   .ack_decoder = "show_total_voltage_range_save_ack",
                   .calibrate_button = "总电压检测标定按钮",
                   .calibrate_routine = "calibrate_total_voltage_detection",
                   .computed_value = total_voltage_calibration_value,
                   .step_combo = "总电压步进标定选择组合框",
                   .up_button = "总电压检测步进微调加大按钮",
                   .up_routine = "tune_total_voltage_up",
                   .down_button = "总电压检测步进微调减小按钮",
                   .down_routine = "tune_total_voltage_down"},
};

constexpr std::array sensor_zero_table{
    SensorZeroRow{.read_identifier = "09A00120",
                  .set_identifier = "09A00122",
                  .value_label = "电流传感器零位显示标签",
                  .read_button = "读电流传感器零位按钮",
                  .read_routine = "read_current_sensor_zero",
                  .auto_button = "自动设置电流传感器零位按钮",
                  .auto_routine = "auto_zero_current_sensor",
                  .input = "电流传感器零位值编辑框",
                  .manual_button = "手动设置电流传感器零位按钮",
                  .manual_routine = "set_current_sensor_zero",
                  .reply_decoder = "show_current_sensor_zero",
                  .ack_decoder = "show_current_sensor_zero_save_ack"},
};

// Callers return straight after this, so a refused input sends no request and leaves the label as
// it was.
void refuse(Program& p) {
    p.state.error_flag = 1;
}

// The label changes before the request goes out, so text from an earlier exchange can't be taken
// for the new answer. "Wait" stays until a decoder of the same row replaces it.
void send_with_wait(Program& p, const char* label, const char* identifier, const std::string& word1,
                    const std::string& word2) {
    p.main().control(label).set_text("Wait");
    send_can_request(p, identifier, word1, word2);
}

void read_calibration_value(Program& p, const CalibrationRow& row) {
    send_with_wait(p, row.value_label, row.read_identifier, no_value_word, no_value_word);
}

// A value can fail twice: computed_value gives nullopt for a bad input, and calibration_value_word
// refuses a result that can't be used as a scale, such as the 0 that a sensor output of "0"
// yields. Both end in refuse().
void calibrate(Program& p, const CalibrationRow& row) {
    const std::optional<double> value = row.computed_value(p.main());
    const std::optional<std::string> word2 = value ? calibration_value_word(*value) : std::nullopt;
    if (!word2) return refuse(p);
    send_with_wait(p, row.value_label, row.set_identifier, "00FFFFFF", *word2);
}

// Just the factor is sent, so a step needs no earlier read. Steps are relative and don't cancel
// exactly: 1.001 up, then 0.999 down, gives 0.999999 of the starting value.
void step(Program& p, const CalibrationRow& row, bool up) {
    const std::optional<std::string> word = step_factor_word(p.main().control(row.step_combo).index(), up);
    if (!word) return refuse(p);
    send_with_wait(p, row.value_label, row.set_identifier, "01FFFFFF", *word);
}

void show_calibration_value(Program& p, const CalibrationRow& row, const std::string& word1) {
    p.main().control(row.value_label).set_text(format_3_decimals(hex_float(word1)));
}

// Takes a label instead of a row because both kinds of row share it. An answer that doesn't begin
// with "AA" leaves "Wait" standing. "Done" replaces the value on the label, so the new value
// appears after another read.
void show_done_on_aa(Program& p, const char* label, const std::string& word1) {
    if (word_chars(word1, 0, 2) == "AA") p.main().control(label).set_text("Done");
}

void read_sensor_zero(Program& p, const SensorZeroRow& row) {
    send_with_wait(p, row.value_label, row.read_identifier, no_value_word, no_value_word);
}

void auto_zero(Program& p, const SensorZeroRow& row) {
    send_with_wait(p, row.value_label, row.set_identifier, "00FFFFFF", no_value_word);
}

void set_zero(Program& p, const SensorZeroRow& row) {
    const std::optional<int32_t> zero = typed_sensor_zero(p.main().control(row.input).text());
    if (!zero) return refuse(p);
    // A typed 30000 becomes "017530FF". The accepted limits, 4E20 and 9C40 in hex, both fill
    // exactly four digits, which keeps the closing "FF" in its place.
    send_with_wait(p, row.value_label, row.set_identifier, "01" + integer_to_hex4(*zero) + "FF", no_value_word);
}

// The first four characters hold the zero as hex and the rest of the word is ignored: "7530" at
// the front shows as 30000.
void show_sensor_zero(Program& p, const SensorZeroRow& row, const std::string& word1) {
    p.main().control(row.value_label).set_text(std::to_string(hex_value(word_chars(word1, 0, 4))));
}

// Unchecked, the built-in divider is used: its boxes are locked and hold the fitted values again.
void toggle_builtin_divider_resistors(Program& p) {
    ui::Window& w = p.main();
    // The box's state is read here, not flipped, so running this routine by name just reapplies
    // the current state.
    const bool editable = w.control("修改内置分压电阻选择框").checked();
    ui::Control& ra = w.control("内置电阻RA编辑框");
    ui::Control& rb = w.control("内置电阻RB编辑框");
    ra.set_enabled(editable);
    rb.set_enabled(editable);
    // The voltage calculation reads both boxes even while they are locked, so the fitted values
    // must be put back here, or an earlier edit would still count.
    if (!editable) {
        ra.set_text("800");
        rb.set_text("10");
    }
}

// Ties a handler to the name it is called by and the control whose click starts it.
struct NamedRoutine {
    const char* name;
    const char* button;
    std::function<void(Program&)> run;
};

// Builds a new list on each call. The closures keep pointers to table rows, which last as long as
// the program runs, so they stay valid after the list is gone.
std::vector<NamedRoutine> named_routines() {
    std::vector<NamedRoutine> routines;
    for (const CalibrationRow& r : calibration_table) {
        const CalibrationRow* row = &r;
        routines.push_back({r.read_routine, r.read_button, [row](Program& p) { read_calibration_value(p, *row); }});
        routines.push_back({r.calibrate_routine, r.calibrate_button, [row](Program& p) { calibrate(p, *row); }});
        routines.push_back({r.up_routine, r.up_button, [row](Program& p) { step(p, *row, true); }});
        routines.push_back({r.down_routine, r.down_button, [row](Program& p) { step(p, *row, false); }});
    }
    for (const SensorZeroRow& r : sensor_zero_table) {
        const SensorZeroRow* row = &r;
        routines.push_back({r.read_routine, r.read_button, [row](Program& p) { read_sensor_zero(p, *row); }});
        routines.push_back({r.auto_routine, r.auto_button, [row](Program& p) { auto_zero(p, *row); }});
        routines.push_back({r.manual_routine, r.manual_button, [row](Program& p) { set_zero(p, *row); }});
    }
    routines.push_back(
        {"toggle_builtin_divider_resistors", "修改内置分压电阻选择框", toggle_builtin_divider_resistors});
    return routines;
}

}  // namespace

std::optional<std::string> calibration_value_word(double value) {
    // Narrowing comes before the checks, because a double too small for single precision turns
    // into 0 and must be refused as well. Going through text then drops digits beyond the sixth:
    // 1.0F + 0.0001F is about 1.00010002 and is sent as the single nearest to "1.0001".
    const float single = static_cast<float>(value);
    if (!std::isfinite(single) || !real_greater(single, 0.0)) return std::nullopt;
    return float_text_to_hex8(float_to_text(single));
}

std::optional<int32_t> typed_sensor_zero(std::string_view text) {
    constexpr int lowest = 20000;
    constexpr int highest = 40000;
    const double x = decimal_text_to_double(text);
    // Neither check replaces the other. "40000.5" is refused here although its leading digits,
    // 40000, would pass the integer check below.
    if (real_greater(x, highest) || !real_at_least(x, lowest)) return std::nullopt;
    const int32_t zero = decimal_text_to_int32(text);
    if (zero < lowest || zero > highest) return std::nullopt;
    return zero;
}

// Amperes per count: the sensor's A/mV times the input's full-scale millivolts over the ADC's
// full scale.
std::optional<double> sensor_current_range(int model_item, const std::string& amperes_per_millivolt) {
    // The item number indexes the array directly, so the array must keep the order of the combo
    // box, and the bounds test must come first. With item 0 and "4" the result is 4 * 50 / 32767,
    // about 0.0061037. The sign and size of the result are not judged here; calibrate() leaves
    // that to calibration_value_word.
    if (model_item < 0 || model_item >= static_cast<int>(sensor_millivolts.size())) return std::nullopt;
    if (!is_decimal_number_text(amperes_per_millivolt)) return std::nullopt;
    const double millivolts = sensor_millivolts[static_cast<size_t>(model_item)];
    return static_cast<double>(decimal_text_to_float(amperes_per_millivolt)) * millivolts / current_full_scale;
}

std::optional<std::string> step_factor_word(int step_item, bool up) {
    if (step_item < 0 || step_item >= static_cast<int>(step_sizes.size())) return std::nullopt;
    const float size = step_sizes[static_cast<size_t>(step_item)];
    return calibration_value_word(up ? 1.0F + size : 1.0F - size);
}

std::optional<double> current_calibration_value(const ui::Window& w) {
    return sensor_current_range(w.control("BMC型号选择组合框").index(), w.control("电流传感器参数输入编辑框").text());
}

// Volts per count: the divider ratio (Rext + RA + RB) / RB times the reference over the full scale.
std::optional<double> total_voltage_calibration_value(const ui::Window& w) {
    // One failed box refuses the whole value. RB is the divisor and so must be above 0. The units
    // cancel, provided all three boxes use the same one. With extension 0, RA 800 and RB 10 the
    // ratio is 81, and 81 * 5 / 65535 gives about 0.0061799.
    const std::optional<double> extension = resistor_value(w, "扩展电阻编辑框", true);
    if (!extension) return std::nullopt;
    const std::optional<double> ra = resistor_value(w, "内置电阻RA编辑框", true);
    if (!ra) return std::nullopt;
    const std::optional<double> rb = resistor_value(w, "内置电阻RB编辑框", false);
    if (!rb) return std::nullopt;
    return (*extension + *ra + *rb) / *rb * voltage_reference / voltage_full_scale;
}

std::span<const CalibrationRow> calibration_rows() {
    return calibration_table;
}

std::span<const SensorZeroRow> sensor_zero_rows() {
    return sensor_zero_table;
}

// True means the name was found, not that a request went out: a routine that refused its input
// also returns true and reports through the error flag.
bool run_detection_calibration_routine(Program& p, std::string_view routine) {
    for (const NamedRoutine& r : named_routines())
        if (routine == r.name) {
            r.run(p);
            return true;
        }
    return false;
}

void install_detection_calibration(Program& p) {
    // The handler copies run because the list is a temporary that ends with the loop. It holds the
    // program by reference, so p must outlive the registered routines.
    for (NamedRoutine& r : named_routines()) p.add_save_routine(r.name, [&p, run = r.run] { run(p); });
    p.add_window_binder("MainWindow", [](Program& p, ui::Window& w) {
        for (NamedRoutine& r : named_routines()) w.control(r.button).on_click = [&p, run = r.run] { run(p); };
        for (const CalibrationRow& row : calibration_table) {
            w.control(row.value_label);
            w.control(row.step_combo);
        }
        for (const SensorZeroRow& row : sensor_zero_table) {
            w.control(row.value_label);
            w.control(row.input);
        }
    });
    for (const CalibrationRow& r : calibration_table) {
        const CalibrationRow* row = &r;
        // The decoders use the first data word and ignore the other arguments. They capture the
        // row pointer by value, since the loop variable is gone by the time a reply arrives.
        p.frame_decoders.add(r.reply_decoder, [row](Program& p, const std::string&, const std::string& w1,
                                                    const std::string&) { show_calibration_value(p, *row, w1); });
        p.frame_decoders.add(r.ack_decoder, [row](Program& p, const std::string&, const std::string& w1,
                                                  const std::string&) { show_done_on_aa(p, row->value_label, w1); });
    }
    for (const SensorZeroRow& r : sensor_zero_table) {
        const SensorZeroRow* row = &r;
        p.frame_decoders.add(r.reply_decoder, [row](Program& p, const std::string&, const std::string& w1,
                                                    const std::string&) { show_sensor_zero(p, *row, w1); });
        p.frame_decoders.add(r.ack_decoder, [row](Program& p, const std::string&, const std::string& w1,
                                                  const std::string&) { show_done_on_aa(p, row->value_label, w1); });
    }
}

}  // namespace bms
