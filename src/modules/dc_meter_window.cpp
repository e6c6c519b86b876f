/*
 * Runs the DC meter window: clicks send read and write requests over CAN, and the decoder turns
 * the replies into label texts and values in `DcMeterState`. Settings use one fixed identifier,
 * while live values and energies use one that ends in the selected meter's number, and replies
 * from other meters are dropped. An energy arrives as an integer half and a fraction half, in
 * either order, and a subtotal is the total less a stored base, so its total must be known first.
 * Subtotal reads and clears dispatch events while they wait, so the selection and the state can
 * change under them.
 */
#include "modules/dc_meter_window.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "app/language.h"
#include "app/program.h"
#include "app/window_description.h"
#include "link/register_rows.h"
#include "link/request_sender.h"
#include "text/conversions.h"
#include "ui/colours.h"

namespace bms {

namespace {

using namespace ui::colours;

constexpr const char* window_name = "DcMeterWindow";
constexpr const char* settings_request = "09A210CF";
constexpr const char* settings_reply = "09A210DF";
constexpr const char* read_word2 = "00000000";
constexpr const char* clear_code = "807";
constexpr int wait_step_ms = 500;
constexpr int clear_wait_steps = 10;

DcMeterState& dc(Program& p) {
    return p.module_state<DcMeterState>();
}

// The meter must be 0 to 14, the range `select_meter` keeps. Meter 12 gives "C" and so the request
// 09A210CC. The digit F is left out of the table; the settings identifiers end in it.
std::string meter_digit(int meter) {
    return std::string(1, "0123456789ABCDE"[meter]);
}
std::string meter_request(int meter) {
    return "09A210C" + meter_digit(meter);
}

// Raises the shared error flag and nothing else. It returns void so that handlers can leave with
// `return fail_check(p)`.
void fail_check(Program& p) {
    p.state.error_flag = 1;
}

// Logs one of the two texts, chosen by the current language, and ends the line.
void log_both(Program& p, const char* english, const char* chinese) {
    call_hook(p.hooks.log_message, std::string(is_chinese(p) ? chinese : english) + "\r\n");
}

// ---- energy pairs ---------------------------------------------------------------------------

// One energy pair of the meter: its fraction register (its integer register is 4 above), the
// label that shows it, and for a subtotal its slot and the clear controls.
struct EnergyRow {
    std::uint32_t fraction_register;
    const char* label;
    // For a subtotal this also picks the total that its base is subtracted from.
    bool forward;
    int subtotal;  // -1 for a total, else the slot in subtotal_halves
    const char* read_button;
    const char* clear_button;
    const char* code_box;
};

// Each pair takes eight register numbers: the fraction at 0x18 has its integer at 0x1C, and the
// next pair starts at 0x20. The two totals must stay first, as the references below take them by
// position. The click handlers keep references to these rows, so the array must have static
// lifetime.
constexpr EnergyRow energy_rows[] = {
    {0x08, "正向总电能数值标签", true, -1, "读_正向总电能按钮", nullptr, nullptr},
    {0x10, "反向总电能数值标签", false, -1, "读_反向总电能按钮", nullptr, nullptr},
    {0x18, "正向电能小计1_数值标签", true, 0, "读_正向电能小计1_按钮", "清除正向电能小计1按钮",
     "清除正向电能小计1确认码_编辑框"},
    {0x20, "反向电能小计1_数值标签", false, 1, "读_反向电能小计1_按钮", "清除反向电能小计1按钮",
     "清除反向电能小计1确认码_编辑框"},
    {0x28, "正向电能小计2_数值标签", true, 2, "读_正向电能小计2_按钮", "清除正向电能小计2按钮",
     "清除正向电能小计2确认码_编辑框"},
    {0x30, "反向电能小计2_数值标签", false, 3, "读_反向电能小计2_按钮", "清除反向电能小计2按钮",
     "清除反向电能小计2确认码_编辑框"},
};
constexpr const EnergyRow& forward_total_row = energy_rows[0];
constexpr const EnergyRow& reverse_total_row = energy_rows[1];
const EnergyRow& total_row_of(const EnergyRow& row) {
    return row.forward ? forward_total_row : reverse_total_row;
}

// Builds data word 1 from two flag digits and a six-digit register number: "34" with 0x1C gives
// "3400001C". Register bits above the lowest 24 are dropped. The second flag digit is the function
// the decoder checks for '4'. Writes use "B4", which is "34" with the top bit of the first digit
// set.
std::string meter_word(const char* flags, std::uint32_t reg) {
    static const char digits[] = "0123456789ABCDEF";
    std::string word = flags;
    for (int shift = 20; shift >= 0; shift -= 4) word += digits[(reg >> shift) & 0xF];
    return word;
}

// Returns a reference, because callers also clear the flag through it to demand a fresh total.
int& total_known(MeterEnergy& m, bool forward) {
    return forward ? m.forward_total_known : m.reverse_total_known;
}
double& total_of(MeterEnergy& m, bool forward) {
    return forward ? m.forward_total : m.reverse_total;
}

// Sends one request per half. The label keeps "Wait" until `show_energy_half` has both halves or a
// later step writes over it.
void read_energy_pair(Program& p, ui::Window& w, const EnergyRow& row, int meter) {
    w.control(row.label).set_text("Wait");
    send_can_request(p, meter_request(meter), meter_word("34", row.fraction_register), read_word2);
    send_can_request(p, meter_request(meter), meter_word("34", row.fraction_register + 4), read_word2);
}

// A half of an energy pair from a read reply; a pair that completes is shown.
void show_energy_half(Program& p, ui::Window& w, const EnergyRow& row, bool integer_half, const std::string& word2) {
    // Storing under the selected meter is right here because the decoder has already dropped
    // replies from any other number.
    MeterEnergy& m = dc(p).selected();
    EnergyHalves& h = row.subtotal < 0 ? (row.forward ? m.forward_total_halves : m.reverse_total_halves)
                                       : m.subtotal_halves[row.subtotal];
    if (integer_half) {
        h.integer_received = true;
        h.integer = static_cast<double>(hex_value(word2));
    } else {
        h.fraction_received = true;
        // The fraction travels in thousandths: a float of 250 becomes 0.25, and with an integer
        // half of 12 the pair is worth 12.25.
        h.fraction = static_cast<double>(hex_float(word2)) / 1000.0;
    }
    if (!h.fraction_received || !h.integer_received) return;
    if (row.subtotal < 0) {
        // Both marks are cleared so that the next value needs two new halves and cannot mix a new
        // half with an old one.
        h.fraction_received = h.integer_received = false;
        total_of(m, row.forward) = h.fraction + h.integer;
        total_known(m, row.forward) = 1;
        w.control(row.label).set_text(format_3_decimals(total_of(m, row.forward)));
        return;
    }
    // A subtotal needs its total; until one is known the halves wait for it.
    if (total_known(m, row.forward) != 1) return;
    // The meter stores the total at the moment of clearing, not the subtotal itself. With a total
    // of 120.5 and a base of 100.25 the label shows 20.250.
    h.fraction_received = h.integer_received = false;
    w.control(row.label).set_text(format_3_decimals(total_of(m, row.forward) - (h.fraction + h.integer)));
}

// "0." and the digits after the first point, or "0.0"; the digits before it, or "0".
std::string extract_fraction_part(const std::string& t) {
    // "12.5" gives "0.5", while "12" and "12." both give "0.0".
    const auto point = t.find('.');
    if (point == std::string::npos || point + 1 >= t.size()) return "0.0";
    return "0." + t.substr(point + 1);
}
std::string extract_integer_part(const std::string& t) {
    // Without a point `find` returns npos and the whole text is taken; ".5" leaves nothing before
    // the point and gives "0".
    const std::string whole = t.substr(0, t.find('.'));
    return whole.empty() ? "0" : whole;
}

// Writes an energy value (text) into a register pair: fraction x 1000 as a float, then the
// whole kWh as an integer.
void write_energy_pair(Program& p, int meter, std::uint32_t fraction_register, const std::string& t) {
    // The text is split before any conversion, so the whole part never passes through a double
    // here. "12.345" is sent as the float 345 to the fraction register and as the integer 12 to
    // the register 4 above it.
    const double thousandths = decimal_text_to_double(extract_fraction_part(t)) * 1000.0;
    send_can_request(p, meter_request(meter), meter_word("B4", fraction_register),
                     float_text_to_hex8(double_to_text(thousandths)));
    send_can_request(p, meter_request(meter), meter_word("B4", fraction_register + 4),
                     decimal_text_to_hex8(extract_integer_part(t)));
}

// The subtotal read: a fresh total first, then, half a second later, the subtotal's base.
void read_subtotal(Program& p, ui::Window& w, const EnergyRow& row) {
    // The number is kept because the selection can move during the wait below.
    const int meter = dc(p).dc_meter_number;
    // Until the fresh total completes, the subtotal's halves cannot be combined with an older one.
    total_known(dc(p).selected(), row.forward) = 0;
    read_energy_pair(p, w, total_row_of(row), meter);
    w.control(row.label).set_text("Wait");
    // The wait runs the event loop, which lets the total's replies be decoded meanwhile. When it
    // returns false the handler stops without touching the window again.
    if (!p.wait_while_dispatching(w, wait_step_ms)) return;
    // The base goes to the meter whose total was asked for, whatever is selected now.
    send_can_request(p, meter_request(meter), meter_word("34", row.fraction_register), read_word2);
    send_can_request(p, meter_request(meter), meter_word("34", row.fraction_register + 4), read_word2);
}

// The subtotal clear: asks for a fresh total and waits for it (at most ten half seconds), then
// writes it as the subtotal's new base. Only a total of the same meter that completed during this
// wait is written: with none, or when the selection moved meanwhile, nothing is sent.
void clear_subtotal(Program& p, ui::Window& w, const EnergyRow& row) {
    ui::Control& code = w.control(row.code_box);
    // A wrong confirmation code empties the box and raises the error flag, and nothing is sent to
    // the meter.
    if (code.text() != clear_code) {
        fail_check(p);
        code.set_text("");
        return;
    }
    DcMeterState& s = dc(p);
    const int meter = s.dc_meter_number;
    // The counter is compared, not the meter number: going from meter 3 to 4 and back to 3
    // restores the number but adds two to the counter. Replies that came while meter 4 was
    // selected would have been dropped or stored under 4.
    const int selection = s.selection_changes;
    // Refers to the meter that was selected at the press, even if `selected()` later means another
    // one.
    MeterEnergy& m = s.meters[meter];
    total_known(m, row.forward) = 0;
    // Halves that came before the press must not complete the fresh total.
    EnergyHalves& halves = row.forward ? m.forward_total_halves : m.reverse_total_halves;
    halves.fraction_received = halves.integer_received = false;
    read_energy_pair(p, w, total_row_of(row), meter);
    w.control(row.label).set_text("Wait");
    // Ends as soon as the total is known or the selection moves, and after 10 steps of 500 ms,
    // about 5 seconds, at the latest.
    for (int count = 0;
         total_known(m, row.forward) == 0 && s.selection_changes == selection && count < clear_wait_steps; ++count)
        if (!p.wait_while_dispatching(w, wait_step_ms)) return;
    code.set_text("");
    // Tested before the total, so that a total which did complete is still not written once the
    // selection has moved.
    if (s.selection_changes != selection) {
        w.control(row.label).set_text("Error");
        log_both(p, "Subtotal not cleared: the selected meter changed while waiting for its total",
                 "小计未清除：等待总电能时更换了电能表编号");
        fail_check(p);
        return;
    }
    if (total_known(m, row.forward) == 0) {
        w.control(row.label).set_text("Error");
        log_both(p, "Subtotal not cleared: the meter sent no total in time", "小计未清除：电能表未及时返回总电能");
        fail_check(p);
        return;
    }
    // With the base equal to the total, the difference shown by the next read starts from zero.
    // The label says "Wait" until the decoder sees the write acknowledged and puts "Done" there.
    write_energy_pair(p, meter, row.fraction_register, double_to_text(total_of(m, row.forward)));
}

// The factory preset of a total, as typed.
void save_total(Program& p, ui::Window& w, const EnergyRow& row, const char* edit) {
    const std::string& t = w.control(edit).text();
    // Text that is no number and negative values are refused before anything is sent.
    if (!is_decimal_number_text(t) || !real_at_least(decimal_text_to_double(t), 0)) return fail_check(p);
    // The whole kWh travel as a 32-bit integer; a larger number would arrive wrapped.
    if (decimal_text_to_double(extract_integer_part(t)) > 4294967295.0) {
        log_both(p, "The total energy is too large for the meter", "总电能数值超出电能表范围");
        return fail_check(p);
    }
    write_energy_pair(p, dc(p).dc_meter_number, row.fraction_register, t);
    w.control(row.label).set_text("Wait");
}

// ---- settings -------------------------------------------------------------------------------

// The number a label shows, with its "k" or "M" step; 0 when it shows none.
double shown_number(const std::string& text) {
    // Takes the leading number and looks only at the character after it: "12.5kW" stops at the k
    // and gives 12500. A minus counts only in first place. "Wait" has no leading digits and yields
    // 0.
    std::size_t end = 0;
    while (end < text.size() &&
           (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.' || (end == 0 && text[end] == '-')))
        ++end;
    double v = decimal_text_to_double(text.substr(0, end));
    if (end < text.size() && text[end] == 'k') v *= 1e3;
    if (end < text.size() && text[end] == 'M') v *= 1e6;
    return v;
}

// The settings and the firmware version travel on 09A210CF, whichever meter is selected. The
// range registers show the raw value times the display factor and keep the raw value for the steps.
std::optional<std::string> show_current_range(Program& p, const RegisterRow&, std::string_view word2) {
    DcMeterState& s = dc(p);
    // The unscaled value is kept because `step_range` changes that one and writes it back. With
    // the factor of 40 set at creation, a raw 2.5 is shown as 100.000.
    s.dc_current_range_raw = hex_float(word2);
    return format_3_decimals(static_cast<double>(s.dc_current_range_raw) * s.dc_current_range_factor);
}
std::optional<std::string> show_voltage_range(Program& p, const RegisterRow&, std::string_view word2) {
    DcMeterState& s = dc(p);
    s.dc_voltage_range_raw = hex_float(word2);
    // The voltage display doubles the factor as well: a raw 21 times 2.48 times 2 is shown as
    // 104.160.
    return format_3_decimals(static_cast<double>(s.dc_voltage_range_raw) * s.dc_voltage_range_factor * 2);
}

// The lower bound of minus infinity lets negative numbers through, which a zero offset can need.
constexpr FieldRule any_real{
    .input = FieldInput::real, .bytes = 4, .real_low = -std::numeric_limits<double>::infinity()};
constexpr ShownRule five_decimals{.shown = FieldShown::real, .decimals = 5};

// The firmware row has neither input nor save button, so it can only be read. The module ID stops
// at 14, the highest number `select_meter` can reach. The current range must be above 0, with 0
// itself refused, whereas the two calibration rows accept negative values.
constexpr RegisterRow setting_rows[] = {
    {.function = '1',
     .number = 0,
     .value_label = "固件版本值显示标签",
     .read_button = "读取固件版本按钮",
     .shown_bytes = 4,
     .write_bit = WriteBit::not_examined},
    {.number = 0x00,
     .value_label = "模块ID数值显示标签",
     .read_button = "读取模块ID按钮",
     .input = "模块ID设置编辑框",
     .save_button = "保存模块ID按钮",
     .rule = {.low = 0, .high = 14}},
    {.number = 0x04,
     .value_label = "报告数据周期数值显示标签",
     .read_button = "读取报告数据周期按钮",
     .input = "报告数据周期设置编辑框",
     .save_button = "保存报告数据周期按钮",
     .rule = {.low = 1, .high = 100}},
    {.number = 0x06,
     .value_label = "电流量程值显示标签",
     .read_button = "读取电流量程按钮",
     .input = "电流传感器输出值编辑框",
     .save_button = "保存电流量程按钮",
     .rule = {.input = FieldInput::real, .bytes = 4, .real_low = 0, .real_low_excluded = true},
     .shown_bytes = 4,
     .show = show_current_range},
    {.number = 0x0A,
     .value_label = "校准电流零点值显示标签",
     .read_button = "读取校准电流零点按钮",
     .input = "校准电流零点设置编辑框",
     .save_button = "保存校准电流零点按钮",
     .rule = any_real,
     .shown = five_decimals,
     .shown_bytes = 4},
    // The voltage range is saved from its combo box or the extension resistor (save_voltage_range).
    {.number = 0x0E,
     .value_label = "电压量程值显示标签",
     .read_button = "读取电压量程按钮",
     .shown_bytes = 4,
     .show = show_voltage_range},
    {.number = 0x12,
     .value_label = "校准电压零点值显示标签",
     .read_button = "读取校准电压零点按钮",
     .input = "校准电压零点设置编辑框",
     .save_button = "保存校准电压零点按钮",
     .rule = any_real,
     .shown = five_decimals,
     .shown_bytes = 4},
};
constexpr RegisterTable settings_table{.window = window_name,
                                       .request_identifier = settings_request,
                                       .reply_identifier = settings_reply,
                                       .rows = setting_rows};
constexpr const RegisterTable* tables[] = {&settings_table};

// Shared by the range, step and zero handlers. Putting "Wait" in the label also makes the next
// timer tick disable the buttons that depend on that label, since it is no longer a number.
void write_setting(Program& p, ui::Window& w, const char* label, const char* word1, const std::string& word2) {
    w.control(label).set_text("Wait");
    send_can_request(p, settings_request, word1, word2);
}

void save_voltage_range(Program& p, ui::Window& w) {
    const bool extended = w.control("电压量程扩展功能选择框").checked();
    const int item = w.control("电压量程选择组合框").index();
    // The combo box counts only without the extension; an empty selection gives a negative index
    // and is refused.
    if (!extended && (item < 0 || item > 2)) return fail_check(p);
    float r;
    if (extended) {
        const std::string& t = w.control("电压量程扩展电阻值编辑框").text();
        const double ohms = decimal_text_to_double(t);
        // A resistor that is no number, negative or beyond a single float would set a range nobody typed.
        if (!is_decimal_number_text(t) || !real_at_least(ohms, 0) || ohms > std::numeric_limits<float>::max() / 2) {
            log_both(p, "Please enter the extension resistor as a number of kOhm, at least 0",
                     "请输入扩展电阻值（千欧，不小于0）");
            return fail_check(p);
        }
        // The typed resistor is added to the 800 of the highest range, so typing 0 gives the same
        // value as choosing item 2.
        r = static_cast<float>(decimal_text_to_float(t) + 800.0F);
    } else {
        r = item == 0 ? 200.0F : item == 1 ? 400.0F : 800.0F;
    }
    // The three combo items give 21, 41 and 81. This is the raw register value that
    // `show_voltage_range` later scales for display.
    const float value = (r + 10.0F) / 10.0F;
    write_setting(p, w, "电压量程值显示标签", "B200000E", float_text_to_hex8(float_to_text(value)));
}

// Holds what differs between the voltage and the current steps. The member pointer names the raw
// value in `DcMeterState`, so one function serves both.
struct RangeStep {
    const char* combo;
    const char* label;
    const char* word1;
    float DcMeterState::*raw;
};
constexpr RangeStep voltage_step{"电压量程增减幅度选择组合框", "电压量程值显示标签", "B200000E",
                                 &DcMeterState::dc_voltage_range_raw};
constexpr RangeStep current_step{"电流量程增减幅度选择组合框", "电流量程值显示标签", "B2000006",
                                 &DcMeterState::dc_current_range_raw};

void step_range(Program& p, ui::Window& w, const RangeStep& step, bool raise) {
    // The order must match the items of both combo boxes, as the index picks the step directly.
    static constexpr float steps[] = {0.0001F, 0.001F, 0.01F, 0.1F};
    const int item = w.control(step.combo).index();
    if (item < 0 || item > 3) return fail_check(p);
    float& raw = dc(p).*step.raw;
    const double by = static_cast<double>(raw) * steps[item];
    // The step is relative to the present raw value: 21 raised by 0.01 becomes 21.21. The stored
    // value changes at once, without waiting for a reply, so a second press builds on the first. A
    // raise followed by an equal lowering does not return exactly to the start: 21.21 goes down to
    // 20.9979.
    raw = static_cast<float>(raise ? raw + by : raw - by);
    write_setting(p, w, step.label, step.word1, float_text_to_hex8(float_to_text(raw)));
}

// Ties a zero register to its label and to the age and last value of the matching live reading.
struct ZeroCalibration {
    const char* label;
    const char* word1;
    int DcMeterState::*age;
    float DcMeterState::*last;
};
constexpr ZeroCalibration voltage_zero{"校准电压零点值显示标签", "B2000012", &DcMeterState::dc_voltage_age,
                                       &DcMeterState::dc_last_voltage};
constexpr ZeroCalibration current_zero{"校准电流零点值显示标签", "B200000A", &DcMeterState::dc_current_age,
                                       &DcMeterState::dc_last_current};

// The zero that makes the live reading 0: the zero shown less the reading, if that is at most 2 s old.
void auto_calibrate_zero(Program& p, ui::Window& w, const ZeroCalibration& z) {
    DcMeterState& s = dc(p);
    // Ages grow by one at each one-second tick and start at 100, so calibration is refused until a
    // live value has arrived.
    if (s.*z.age > 2) return fail_check(p);
    // The present zero comes from the label, so it has the five decimals shown there. A shown zero
    // of 0.5 and a reading of 0.2 give a new zero of 0.3.
    const double zero = shown_number(w.control(z.label).text()) - static_cast<double>(s.*z.last);
    write_setting(p, w, z.label, z.word1, float_text_to_hex8(double_to_text(zero)));
}

// ---- live values, timer, selection ----------------------------------------------------------

void toggle_background(ui::Control& c) {
    c.set_bg(c.bg() == white ? grey : white);
}

// Handles one half of the live pair: keeps the reading, resets its age for the zero calibration,
// and updates both labels and the power.
void show_live_value(Program& p, ui::Window& w, bool voltage, const std::string& word2) {
    DcMeterState& s = dc(p);
    const float v = hex_float(word2);
    const std::string shown = format_engineering_value(float_to_text(v));
    const std::string number = std::to_string(s.dc_meter_number);
    ui::Control& value = w.control(voltage ? "电压值标签" : "电流值标签");
    ui::Control& fine = w.control(voltage ? "微调界面实时电压标签" : "微调界面实时电流标签");
    (voltage ? s.dc_last_voltage : s.dc_last_current) = v;
    fine.set_text((voltage ? "实时电压" : "实时电流") + shown + (voltage ? "V_#" : "A_#") + number);
    value.set_text(shown + (voltage ? "V" : "A"));
    (voltage ? s.dc_voltage_age : s.dc_current_age) = 0;
    // The colour flips with each frame, so an unchanged value still shows that data is arriving.
    toggle_background(value);
    fine.set_bg(value.bg());
    // The power from the two values as shown, so it always agrees with the screen.
    const double power = shown_number(w.control("电压值标签").text()) * shown_number(w.control("电流值标签").text());
    ui::Control& power_label = w.control("功率值标签");
    power_label.set_text(format_engineering_value(double_to_text(power)) + "W");
    // Flips on the current only, so a voltage and current pair changes the colour once and not
    // back again.
    if (!voltage) toggle_background(power_label);
}

void refresh_meter_controls(Program& p, ui::Window& w) {
    DcMeterState& s = dc(p);
    // The period is 1000 ms, so the ages count seconds since the last reading. `show_live_value`
    // sets them back to 0.
    s.dc_voltage_age += 1;
    s.dc_current_age += 1;
    // These buttons work only from a value a read brought.
    const struct {
        const char* label;
        const char* buttons[2];
    } gates[] = {
        {"校准电压零点值显示标签", {"自动校准电压零点按钮", "保存校准电压零点按钮"}},
        {"校准电流零点值显示标签", {"自动校准电流零点按钮", "保存校准电流零点按钮"}},
        {"电流量程值显示标签", {"加大电流量程按钮", "减小电流量程按钮"}},
        {"电压量程值显示标签", {"加大电压量程按钮", "减小电压量程按钮"}},
    };
    // "Wait" is no number, so the buttons stay off between a request and its reply. They are
    // judged anew at each tick, so a change can take up to a second to show.
    for (const auto& g : gates) {
        const bool on = is_decimal_number_text(w.control(g.label).text());
        for (const char* b : g.buttons) w.control(b).set_enabled(on);
    }
}

void select_meter(Program& p, ui::Window& w, int by) {
    DcMeterState& s = dc(p);
    const int next = std::clamp(s.dc_meter_number + by, 0, 14);
    // At either end the clamp leaves the number as it is and the counter does not move, so
    // pressing "next" on meter 14 does not cancel a running subtotal clear.
    if (next != s.dc_meter_number) ++s.selection_changes;
    s.dc_meter_number = next;
    w.control("模块编号显示标签").set_text(std::to_string(next));
}

void initialize_dc_meter_window(Program& p, ui::Window& w) {
    DcMeterState& s = dc(p);
    // Any age above 2 would do; it blocks the automatic zero calibration until the first live
    // value.
    s.dc_voltage_age = 100;
    s.dc_current_age = 100;
    w.timer("时钟1").set_period(1000);
    s.dc_current_range_factor = 40.0F;
    s.dc_voltage_range_factor = 2.48F;
    // The kept selection, so the number shown is the meter whose replies the window takes.
    w.control("模块编号显示标签").set_text(std::to_string(s.dc_meter_number));
}

// ---- decoder --------------------------------------------------------------------------------

void decode_dc_meter_reply(Program& p, const std::string& id, const std::string& word1, const std::string& word2) {
    ui::Window* w = p.window(window_name);
    // Without an open window there is nowhere to show a reply. The length test also makes the
    // fixed positions used below valid.
    if (!w || word1.size() != 8 || id.size() != 8) return;
    const char function = word1[1];
    // "B400001C" splits into function '4' and register 0x1C. Its first digit, B, has bit 3 set,
    // which marks the reply as a write acknowledgement.
    const std::uint32_t reg = static_cast<std::uint32_t>(hex_value(std::string_view(word1).substr(2)));
    const bool ack = (hex_value(std::string_view(word1).substr(0, 1)) & 8) == 8;
    // Must come before the meter filter: settings replies end in F, which is 15 and never equals a
    // meter number from 0 to 14, so the filter would drop them.
    show_register_reply(p, settings_table, id, word1, word2);
    DcMeterState& s = dc(p);
    if (id.compare(0, 7, "09A210D") != 0 || static_cast<int>(hex_value(id.substr(7))) != s.dc_meter_number ||
        function != '4')
        return;
    // Register 0 carries the voltage and register 4 the current.
    if (reg == 0 || reg == 4) return show_live_value(p, *w, reg == 0, word2);
    for (const EnergyRow& row : energy_rows) {
        // Register 0x1C is 0x18 + 4 and so the integer half of the first forward subtotal. The
        // ranges do not overlap, so at most one row matches.
        if (reg != row.fraction_register && reg != row.fraction_register + 4) continue;
        // An acknowledgement only confirms a write; its data word must not enter the halves as if
        // it had been read.
        if (ack)
            w->control(row.label).set_text("Done");
        else
            show_energy_half(p, *w, row, reg == row.fraction_register + 4, word2);
        return;
    }
}

// ---- binding --------------------------------------------------------------------------------

void bind_dc_meter_window(Program& p, ui::Window& w) {
    w.control("上一个编号按钮").on_click = [&p, &w] { select_meter(p, w, -1); };
    w.control("下一个模块编号按钮").on_click = [&p, &w] { select_meter(p, w, +1); };
    w.control("读取实时电压电流按钮").on_click = [&p, &w] {
        for (const char* label : {"电压值标签", "电流值标签", "功率值标签"}) w.control(label).set_text("Wait");
        const std::string id = meter_request(dc(p).dc_meter_number);
        send_can_request(p, id, "34000000", read_word2);
        send_can_request(p, id, "34000004", read_word2);
    };
    // Capturing `row` by reference is valid after the loop, because it refers to an element of the
    // static table and not to a loop copy.
    for (const EnergyRow& row : energy_rows) {
        if (row.subtotal < 0) {
            w.control(row.read_button).on_click = [&p, &w, &row] {
                read_energy_pair(p, w, row, dc(p).dc_meter_number);
            };
            continue;
        }
        w.control(row.read_button).on_click = [&p, &w, &row] { read_subtotal(p, w, row); };
        w.control(row.clear_button).on_click = [&p, &w, &row] { clear_subtotal(p, w, row); };
        w.control(row.code_box);
    }
    w.control("保存正向总电能按钮").on_click = [&p, &w] { save_total(p, w, forward_total_row, "正向总电能编辑框"); };
    w.control("保存反向总电能按钮").on_click = [&p, &w] { save_total(p, w, reverse_total_row, "反向总电能编辑框"); };

    w.control("保存电压量程选择按钮").on_click = [&p, &w] { save_voltage_range(p, w); };
    w.control("加大电压量程按钮").on_click = [&p, &w] { step_range(p, w, voltage_step, true); };
    w.control("减小电压量程按钮").on_click = [&p, &w] { step_range(p, w, voltage_step, false); };
    w.control("自动校准电压零点按钮").on_click = [&p, &w] { auto_calibrate_zero(p, w, voltage_zero); };
    w.control("加大电流量程按钮").on_click = [&p, &w] { step_range(p, w, current_step, true); };
    w.control("减小电流量程按钮").on_click = [&p, &w] { step_range(p, w, current_step, false); };
    w.control("自动校准电流零点按钮").on_click = [&p, &w] { auto_calibrate_zero(p, w, current_zero); };

    w.control("电压量程扩展功能选择框").on_click = [&w] {
        const bool on = w.control("电压量程扩展功能选择框").checked();
        w.control("电压量程扩展电阻值编辑框").set_enabled(on);
        ui::Control& combo = w.control("电压量程选择组合框");
        combo.set_enabled(!on);
        // The extension resistor is added to 800, so the combo box is set to its 800 item and
        // locked while the extension is on.
        if (on) combo.set_index(2);
    };
    w.control("更改出厂参数选择框").on_click = [&w] {
        // The boxes and buttons for presetting the totals are visible only while this box is
        // checked.
        const bool on = w.control("更改出厂参数选择框").checked();
        for (const char* c : {"正向总电能编辑框", "保存正向总电能按钮", "反向总电能编辑框", "保存反向总电能按钮"})
            w.control(c).set_visible(on);
    };
    w.timer("时钟1").on_tick = [&p, &w] { refresh_meter_controls(p, w); };
    w.on_created = [&p, &w] { initialize_dc_meter_window(p, w); };
}

// Gives four fields split by commas: fraction received, fraction, integer received, integer.
std::string halves_text(const EnergyHalves& h) {
    return std::to_string(h.fraction_received ? 1 : 0) + "," + double_to_text(h.fraction) + "," +
           std::to_string(h.integer_received ? 1 : 0) + "," + double_to_text(h.integer);
}

void register_state_values(Program& program) {
    auto number = [&program](const char* name, auto read) {
        // `read` is copied into the stored lambda because the parameter ends with this call.
        // `program` is kept by reference and must outlive the registered values.
        program.add_state_value(name, [&program, read] { return read(dc(program)); });
    };
    // `whole` and `single` turn a member pointer into a reader, so a plain field needs just one
    // line below.
    auto whole = [](int DcMeterState::*m) { return [m](DcMeterState& s) { return std::to_string(s.*m); }; };
    auto single = [](float DcMeterState::*m) { return [m](DcMeterState& s) { return float_to_text(s.*m); }; };
    number("dc_meter_number", whole(&DcMeterState::dc_meter_number));
    number("dc_voltage_age", whole(&DcMeterState::dc_voltage_age));
    number("dc_current_age", whole(&DcMeterState::dc_current_age));
    number("dc_last_voltage", single(&DcMeterState::dc_last_voltage));
    number("dc_last_current", single(&DcMeterState::dc_last_current));
    number("dc_current_range_raw", single(&DcMeterState::dc_current_range_raw));
    number("dc_voltage_range_raw", single(&DcMeterState::dc_voltage_range_raw));
    number("dc_current_range_factor", single(&DcMeterState::dc_current_range_factor));
    number("dc_voltage_range_factor", single(&DcMeterState::dc_voltage_range_factor));
    // The energy values of the selected meter.
    number("dc_forward_total", [](DcMeterState& s) { return double_to_text(s.selected().forward_total); });
    number("dc_reverse_total", [](DcMeterState& s) { return double_to_text(s.selected().reverse_total); });
    number("dc_forward_total_known", [](DcMeterState& s) { return std::to_string(s.selected().forward_total_known); });
    number("dc_reverse_total_known", [](DcMeterState& s) { return std::to_string(s.selected().reverse_total_known); });
    number("dc_forward_total_halves", [](DcMeterState& s) { return halves_text(s.selected().forward_total_halves); });
    number("dc_reverse_total_halves", [](DcMeterState& s) { return halves_text(s.selected().reverse_total_halves); });
    number("dc_subtotal_halves", [](DcMeterState& s) {
        std::string all;
        // Joins the slots in index order with semicolons. `halves_text` is never empty, so an
        // empty `all` means the first slot.
        for (const EnergyHalves& h : s.selected().subtotal_halves) all += (all.empty() ? "" : ";") + halves_text(h);
        return all;
    });
}

void install_dc_meter_window(Program& program) {
    program.add_window_binder(window_name, bind_dc_meter_window);
}

constexpr WindowDecoder decoders[] = {{"decode_dc_meter_reply", decode_dc_meter_reply}};

}  // namespace

BMS_WINDOW_DESCRIPTION(DcMeterWindow) {
    static const WindowDescription d{
        .name = "DcMeterWindow",
        .releases = {"20250101"},
        .open_button = "打开直流电能表信息窗口按钮",
        .shutdown_place = 12,
        .shutdown_in = {"20250101"},
        .decoders = decoders,
        .register_tables = tables,
        .install = install_dc_meter_window,
        .add_state_values = register_state_values,
    };
    return d;
}

}  // namespace bms
