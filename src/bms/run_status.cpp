/*
 * Turns the BMS master's run-status frames into label texts, colours and lamp states on the main
 * window. Decoders registered by name receive a frame as two words of hex characters, cut fields
 * out by character position, and write through a MonitoringControls object kept with the window.
 * The alarm decoder paints no lamps: it stores two flag bytes in the program state, and the lamp
 * hooks later read them and, depending on the release, clear them. The decoders and lamp routines
 * return without effect while there is no main window, so the stored flags then stay as they were.
 */
#include "bms/run_status.h"

#include <array>
#include <cmath>
#include <string_view>

#include "app/language.h"
#include "app/program.h"
#include "text/conversions.h"
#include "ui/colours.h"
#include "text/word_chars.h"

namespace bms {

namespace {

using namespace ui::colours;

// Lamp order i = bit i of data byte 0 (faults) and byte 1 (warnings) of 09A10005.
struct LampPair {
    const char* fault;
    const char* warning;
};
constexpr LampPair lamps[8] = {
    {"BIC通信故障指示灯", "BIC通信预警指示灯"}, {"单体电压故障指示灯", "单体电压预警指示灯"},
    {"温度故障指示灯", "温度预警指示灯"},       {"PCC故障指示灯", "PCC预警指示灯"},
    {"绝缘故障指示灯", "绝缘预警指示灯"},       {"触点故障指示灯", "触点预警指示灯"},
    {"参数故障指示灯", "参数预警指示灯"},       {"其他故障指示灯", "其他预警指示灯"},
};

// The labels whose background flips with a voltage and current frame. The calibration current
// label must stay in this list, because its background decides the next colour for the whole
// group.
constexpr const char* copy_labels[] = {"参数标定界面实时总电压值标签", "参数标定界面实时电流值标签",
                                       "直流充电界面BMS当前电压显示值标签", "直流充电界面BMS当前电流显示值标签",
                                       "直流充电界面电池组当前功率显示值标签"};

// Releases up to 20231206 show the power at the limit beside the limit current, not the voltage.
bool limit_power_labels(const Program& p) {
    return p.release.at_most("20231206");
}
// The same releases keep a lamp's flag up and blink the lamp until a frame clears the bit.
bool lamps_blink(const Program& p) {
    return p.release.at_most("20231206");
}

std::string one_decimal(double v) {
    return format_decimals(v, 1);
}

// The main window's labels these frames write, looked up once per window (the frames come several
// times a second).
struct MonitoringControls {
    // The release picks which limit labels are looked up, so show_limits must make the same choice
    // through limit_power_labels; otherwise a power text would land in a voltage label or the
    // reverse.
    MonitoringControls(ui::Window& w, const Program& p)
        : charge_current(w.control("充电控制标签")),
          discharge_current(w.control("放电控制标签")),
          charge_limit(w.control(limit_power_labels(p) ? "最大充电功率标签" : "最高充电电压标签")),
          discharge_limit(w.control(limit_power_labels(p) ? "最大放电功率标签" : "最低放电电压标签")),
          total_voltage(w.control("总电压标签")),
          total_current(w.control("电流标签")),
          power(w.control("功率标签")),
          calibration_voltage(w.control("参数标定界面实时总电压值标签")),
          calibration_current(w.control("参数标定界面实时电流值标签")),
          charging_voltage(w.control("直流充电界面BMS当前电压显示值标签")),
          charging_current(w.control("直流充电界面BMS当前电流显示值标签")),
          charging_power(w.control("直流充电界面电池组当前功率显示值标签")),
          relay(w.control("分压继电器指示灯")),
          soc(w.control("电量标签")),
          soc_bar(w.control("电量进度条")),
          highest_cell_voltage(w.control("最高单体电压标签")),
          lowest_cell_voltage(w.control("最低单体电压标签")),
          highest_cell_temperature(w.control("最高单体温度标签")),
          lowest_cell_temperature(w.control("最低单体温度标签")),
          master_temperature(w.control("管理器主机温度标签")),
          highest_bic_temperature(w.control("最高BIC温度显示标签")),
          lowest_bic_temperature(w.control("最低BIC温度显示标签")),
          time_estimate(w.control("充放电预计时间标签")),
          supply_12v(w.control("低压供电12V值显示标签")) {
        // These controls are also bound to named members above; the second set of handles lets the
        // background flip run as a plain loop.
        for (size_t i = 0; i < std::size(copy_labels); ++i) copies[i] = &w.control(copy_labels[i]);
    }
    ui::Control &charge_current, &discharge_current;
    // The voltage at the limit, or the power at the limit in the releases that show it.
    ui::Control &charge_limit, &discharge_limit;
    ui::Control &total_voltage, &total_current, &power;
    ui::Control &calibration_voltage, &calibration_current, &charging_voltage, &charging_current, &charging_power;
    ui::Control &relay, &soc, &soc_bar;
    ui::Control &highest_cell_voltage, &lowest_cell_voltage, &highest_cell_temperature, &lowest_cell_temperature;
    ui::Control &master_temperature, &highest_bic_temperature, &lowest_bic_temperature, &time_estimate, &supply_12v;
    // Pointers, because an array cannot hold references. The constructor fills every slot, so none
    // stays null.
    std::array<ui::Control*, std::size(copy_labels)> copies{};  // in the order of copy_labels
};

// Declared early because show_limits needs them; the definitions follow in the second unnamed
// namespace, which is the same namespace within this source file.
ShortText current_label(double amperes);
ShortText power_label(double watts);

// The limit frames 09A10001 and 09A10002 share their layout.
void show_limits(Program& p, const std::string& word1, const std::string& word2, bool charge) {
    ui::Window* w = p.main_window();
    if (!w) return;
    const MonitoringControls& c = w->part<MonitoringControls>(p);
    // Each word is one eight-character number here: word1 carries the current and word2 the
    // voltage.
    const double current = hex_float(word_chars(word1, 0, 8));
    const double voltage = hex_float(word_chars(word2, 0, 8));
    (charge ? c.charge_current : c.discharge_current).set_text(current_label(current));
    ui::Control& limit = charge ? c.charge_limit : c.discharge_limit;
    // With 100 A and 400 V the older releases show "x400.0V=40.000kW" beside the current, while
    // the newer ones show "Max:400.0V" for charge or "Min:400.0V" for discharge.
    if (limit_power_labels(p))
        limit.set_text(ShortText().text("x").decimals(voltage, 1).text("V=").text(power_label(current * voltage)));
    else
        limit.set_text(ShortText().text(charge ? "Max:" : "Min:").decimals(voltage, 1).text("V"));
}

// Takes the flags by reference because the non-blinking mode uses them up. With flags 0x05, lamps
// 0 and 2 light and the flags become 0; unless a frame sets the bits again first, the next pass
// paints both white. In blinking mode the flags are left alone and the lamps alternate from pass
// to pass.
void paint_lamps(Program& p, std::uint32_t& flags, bool faults, ui::Colour lit) {
    ui::Window* w = p.main_window();
    if (!w) return;
    const bool blink = lamps_blink(p);
    for (int i = 0; i < 8; ++i) {
        ui::Control& lamp = w->control(faults ? lamps[i].fault : lamps[i].warning);
        const std::uint32_t bit = 1u << i;
        if (!(flags & bit)) {
            lamp.set_fill(white);
        } else if (blink) {
            // The lamp's own fill is the blink phase, so no separate state is kept. A white lamp
            // goes to the lit colour first, so a new alarm shows on the first pass after its bit
            // arrives.
            lamp.set_fill(lamp.fill() == white ? lit : white);
        } else {
            // Clearing the bit makes the lamp depend on fresh frames: it stays lit only while new
            // ones keep setting the bit between passes.
            flags &= ~bit;
            lamp.set_fill(lit);
        }
    }
}

}  // namespace

namespace {

// The texts of current_text and power_text, built on the stack.
ShortText current_label(double amperes) {
    ShortText t;
    // The unit is chosen by magnitude so that negative currents scale too: -1500 A becomes
    // "-1.500kA".
    if (real_at_least(std::fabs(amperes), 1000))
        t.decimals(amperes / 1000, 3).text("kA");
    else
        t.decimals(amperes, 3).text("A");
    return t;
}

ShortText power_label(double watts) {
    ShortText t;
    const double magnitude = std::fabs(watts);
    // Small values leave first, then the tests run from the largest unit down, so kW is what
    // remains between 1000 W and 1 MW. 2500000 W fails the GW test, passes the MW test and gives
    // "2.500MW".
    if (!real_at_least(magnitude, 1000))
        t.decimals(watts, 3).text("W");
    else if (real_at_least(magnitude, 1e9))
        t.decimals(watts / 1e9, 3).text("GW");
    else if (real_at_least(magnitude, 1e6))
        t.decimals(watts / 1e6, 3).text("MW");
    else
        t.decimals(watts / 1000, 3).text("kW");
    return t;
}

}  // namespace

std::string current_text(double amperes) {
    return current_label(amperes).str();
}

std::string power_text(double watts) {
    return power_label(watts).str();
}

std::string supply_12v_text(std::uint32_t raw_byte) {
    // The byte counts tenths of a volt above 6.5 V: 55 gives (55 + 65) / 10 = 12.0 V. Both limits
    // are inclusive, so 15 shows "8.0V" and 235 shows "30.0V", while 14 and 236 fall into the
    // "<8V" and ">30V" texts.
    const double volts = (raw_byte + 65) / 10.0;
    if (!real_at_least(volts, 8)) return "<8V";
    if (real_greater(volts, 30)) return ">30V";
    return one_decimal(volts) + "V";
}

std::string time_estimate_text(std::uint32_t word, bool chinese) {
    // Bit 14 marks the estimate as present, bit 15 selects charging over discharging, and the low
    // 14 bits are minutes. 0xC05A has both bits set and 90 minutes, giving "Estimated charging
    // time 1 hours 30 minutes".
    if (!(word & 0x4000)) return "****";
    const std::uint32_t minutes = word & 0x3FFF;
    const bool charging = (word & 0x8000) != 0;
    std::string duration = std::to_string(minutes);
    // Exactly 60 stays "60 minutes"; hours appear from 61 on. The minutes unit is added by the
    // returns below, so only the hour unit belongs here.
    if (minutes > 60)
        duration = std::to_string(minutes / 60) + (chinese ? "小时" : " hours ") + std::to_string(minutes % 60);
    if (chinese) return (charging ? "预计充电需要时间" : "预计放电可持续时间") + duration + "分钟";
    return (charging ? "Estimated charging time " : "Estimated duration of discharge ") + duration + " minutes";
}

void show_charge_limits(Program& p, const std::string&, const std::string& word1, const std::string& word2) {
    show_limits(p, word1, word2, true);
}

void show_discharge_limits(Program& p, const std::string&, const std::string& word1, const std::string& word2) {
    show_limits(p, word1, word2, false);
}

void show_voltage_current_power(Program& p, const std::string&, const std::string& word1, const std::string& word2) {
    ui::Window* w = p.main_window();
    if (!w) return;
    const MonitoringControls& c = w->part<MonitoringControls>(p);
    const double current = hex_float(word_chars(word1, 0, 8));
    const double voltage = hex_float(word_chars(word2, 0, 8));
    c.total_voltage.set_text(ShortText().decimals(voltage, 1).text("V"));
    c.total_current.set_text(current_label(current));
    c.power.set_text(power_label(current * voltage));
    // The calibration page gets five decimals and a fixed unit, unlike the monitoring labels, so a
    // large current is not shortened to kA there.
    c.calibration_voltage.set_text(ShortText().decimals(voltage, 5).text("V"));
    c.calibration_current.set_text(ShortText().decimals(current, 5).text("A"));
    // Copied from the monitoring labels rather than formatted again, so these lines must come
    // after the three texts above are set.
    c.charging_voltage.set_text(c.total_voltage.text());
    c.charging_current.set_text(c.total_current.text());
    c.charging_power.set_text(c.power.text());
    // Each frame flips the copies between grey and white, so a fresh value is visible even when it
    // equals the last one.
    const ui::Colour next = c.calibration_current.bg() == grey ? white : grey;
    for (ui::Control* copy : c.copies) copy->set_bg(next);
}

void show_soc_and_cell_extremes(Program& p, const std::string&, const std::string& word1, const std::string& word2) {
    ui::Window* w = p.main_window();
    if (!w) return;
    const MonitoringControls& c = w->part<MonitoringControls>(p);
    // The first four characters of word1 pack two values: bit 15 is the relay and the low ten bits
    // the charge level. 0x8357 means relay ON and 855, shown as "85.5%".
    const auto status = static_cast<std::uint32_t>(hex_value(word_chars(word1, 0, 4)));
    if (status & 0x8000) {
        c.relay.set_text("ON");
        c.relay.set_bg(green);
        c.relay.set_fg(black);
    } else {
        c.relay.set_text("OFF");
        c.relay.set_bg(black);
        c.relay.set_fg(white);
    }
    const std::uint32_t soc = status & 0x3FF;  // 0.1 %
    c.soc.set_text(ShortText().decimals(soc / 10.0, 1).text("%"));
    // Integer division drops the tenth, so 855 puts the bar at 85.
    c.soc_bar.set_value(static_cast<int>(soc / 10));
    // Cell voltages arrive in millivolts: 0CE4 is 3300 and shows as "3.300V".
    c.highest_cell_voltage.set_text(ShortText().decimals(hex_value(word_chars(word1, 4, 4)) / 1000.0, 3).text("V"));
    c.lowest_cell_voltage.set_text(ShortText().decimals(hex_value(word_chars(word2, 0, 4)) / 1000.0, 3).text("V"));
    // The last two bytes of word2 are read as signed so that temperatures below zero keep their
    // sign.
    c.highest_cell_temperature.set_text(ShortText().integer(hex_signed_byte(word_chars(word2, 4, 2))));
    c.lowest_cell_temperature.set_text(ShortText().integer(hex_signed_byte(word_chars(word2, 6, 2))));
}

void show_alarms_and_temperatures(Program& p, const std::string&, const std::string& word1, const std::string& word2) {
    ui::Window* w = p.main_window();
    if (!w) return;
    const MonitoringControls& c = w->part<MonitoringControls>(p);
    // Both flag bytes are replaced outright, not merged, so an alarm missing from the newest frame
    // goes white on the next lamp pass.
    p.state.fault_flags = static_cast<std::uint32_t>(hex_value(word_chars(word1, 0, 2))) & 0xFF;
    p.state.warning_flags = static_cast<std::uint32_t>(hex_value(word_chars(word1, 2, 2))) & 0xFF;
    c.master_temperature.set_text(ShortText().integer(hex_signed_byte(word_chars(word1, 4, 2))));
    c.highest_bic_temperature.set_text(ShortText().integer(hex_signed_byte(word_chars(word1, 6, 2))));
    c.lowest_bic_temperature.set_text(ShortText().integer(hex_signed_byte(word_chars(word2, 0, 2))));
    // The language is the one selected as the frame arrives; a later switch leaves the text.
    c.time_estimate.set_text(
        time_estimate_text(static_cast<std::uint32_t>(hex_value(word_chars(word2, 2, 4))), is_chinese(p)));
    c.supply_12v.set_text(supply_12v_text(static_cast<std::uint32_t>(hex_value(word_chars(word2, 6, 2)))));
}

void show_fault_lamps(Program& p) {
    paint_lamps(p, p.state.fault_flags, true, red);
}

void show_warning_lamps(Program& p) {
    paint_lamps(p, p.state.warning_flags, false, orange);
}

void install_run_status(Program& program) {
    auto& d = program.frame_decoders;
    d.add("show_charge_limits", show_charge_limits);
    d.add("show_discharge_limits", show_discharge_limits);
    d.add("show_voltage_current_power", show_voltage_current_power);
    d.add("show_soc_and_cell_extremes", show_soc_and_cell_extremes);
    d.add("show_alarms_and_temperatures", show_alarms_and_temperatures);
    // The hooks hold a reference to the program, so it must outlive any call made through them.
    program.hooks.show_fault_lamps = [&program] { show_fault_lamps(program); };
    program.hooks.show_warning_lamps = [&program] { show_warning_lamps(program); };

    program.add_window_binder("MainWindow", [](Program& p, ui::Window& w) {
        // Looked up now so that a window definition lacking one fails when the window is created.
        w.part<MonitoringControls>(p);
        // The lamps are not held in MonitoringControls; paint_lamps finds them by name on each
        // pass, so the results are dropped here.
        for (const auto& pair : lamps) {
            w.control(pair.fault);
            w.control(pair.warning);
        }
    });
}

}  // namespace bms
