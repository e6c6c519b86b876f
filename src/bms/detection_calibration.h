#pragma once
// Current and voltage detection calibration on MainWindow's tab "功率表": the calibration value the
// BMS master keeps for each measurement (read back, set from a value computed on the PC, or stepped
// by a relative factor) and the current sensor's zero point (read, set by the BMS, set by hand).
//
// Wire layout (reply identifier = request + 0x10001):
//   value read   "FFFFFFFF", "FFFFFFFF"        reply: the value's single bit pattern in data word 1
//   value set    "00FFFFFF", value bits         step  "01FFFFFF", factor bits; both acked "AA" + ...
//   zero read    "FFFFFFFF", "FFFFFFFF"        reply: the zero in characters 1-4 of data word 1
//   zero auto    "00FFFFFF", "FFFFFFFF"        zero by hand "01" + hex4(zero) + "FF", "FFFFFFFF"
// Every value sent travels as the bit pattern of its six-significant-digit text ("%.6g"), so the
// BMS stores exactly the number the user would read back.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ui {
class Window;
}

namespace bms {
class Program;

// One measurement's calibration value with its two ways of setting it.
struct CalibrationRow {
    const char* read_identifier = nullptr;
    const char* set_identifier = nullptr;
    const char* value_label = nullptr;
    const char* read_button = nullptr;
    const char* read_routine = nullptr;
    const char* reply_decoder = nullptr;
    const char* ack_decoder = nullptr;
    // Method 1: the button, its routine, and the value computed from the window's inputs;
    // nullopt when an input fails its check.
    const char* calibrate_button = nullptr;
    const char* calibrate_routine = nullptr;
    std::optional<double> (*computed_value)(const ui::Window&) = nullptr;
    // Method 2: the step combo box ("0.01%".."10%") and the buttons that step up and down.
    const char* step_combo = nullptr;
    const char* up_button = nullptr;
    const char* up_routine = nullptr;
    const char* down_button = nullptr;
    const char* down_routine = nullptr;
};

// A current sensor's zero point: read, set by the BMS itself, or set to a typed value.
struct SensorZeroRow {
    const char* read_identifier = nullptr;
    const char* set_identifier = nullptr;
    const char* value_label = nullptr;
    const char* read_button = nullptr;
    const char* read_routine = nullptr;
    const char* auto_button = nullptr;
    const char* auto_routine = nullptr;
    const char* input = nullptr;
    const char* manual_button = nullptr;
    const char* manual_routine = nullptr;
    const char* reply_decoder = nullptr;
    const char* ack_decoder = nullptr;
};

// The six-significant-digit text of a single-precision value and the bit pattern of that text;
// nullopt for a value that is zero, negative or not finite (it would zero or invert the measurement).
std::optional<std::string> calibration_value_word(double value);

// The current-sensor calibration that the BMS master and the DC charging port share.
// Method 1: amperes per count from the sensor model (combo item: its 50, 40 or 25 mV rating) and
// the sensor's output in A/mV; nullopt without a model or when the text is no decimal number.
std::optional<double> sensor_current_range(int model_item, const std::string& amperes_per_millivolt);
// Method 2: the word of the factor 1 + step or 1 - step of a step item ("0.01%" to "10%"); nullopt
// without an item.
std::optional<std::string> step_factor_word(int step_item, bool up);

// The zero a typed text sets, shared with the DC charging port's sensor: the text read as a number
// must lie in 20000..40000 (within the real-number tolerance), and so must the integer of its leading
// digits, which is what is sent: "30000.9" sends 30000, while "2e4" (20000, but it would send 2) and
// "19999.99999995" (19999) are refused.
std::optional<int32_t> typed_sensor_zero(std::string_view text);

// Method-1 values from MainWindow's inputs; nullopt when an input fails its check.
std::optional<double> current_calibration_value(const ui::Window& w);
std::optional<double> total_voltage_calibration_value(const ui::Window& w);

std::span<const CalibrationRow> calibration_rows();
std::span<const SensorZeroRow> sensor_zero_rows();

// Runs a handler of these rows by its routine name ("calibrate_current_detection",
// "auto_zero_current_sensor", ...), exactly as a click does. False for any other name.
bool run_detection_calibration_routine(Program& p, std::string_view routine);

void install_detection_calibration(Program& p);

}  // namespace bms
