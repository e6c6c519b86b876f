#include "bms/run_status.h"

#include <cmath>

#include "app/language.h"
#include "app/program.h"
#include "ui/colours.h"
#include "link/conversions.h"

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

constexpr const char* copy_labels[] = {"参数标定界面实时总电压值标签", "参数标定界面实时电流值标签",
                                       "直流充电界面BMS当前电压显示值标签", "直流充电界面BMS当前电流显示值标签",
                                       "直流充电界面电池组当前功率显示值标签"};

constexpr const char* monitoring_labels[] = {"充电控制标签",
                                             "放电控制标签",
                                             "电流标签",
                                             "总电压标签",
                                             "功率标签",
                                             "电量标签",
                                             "最高单体电压标签",
                                             "最低单体电压标签",
                                             "最高单体温度标签",
                                             "最低单体温度标签",
                                             "管理器主机温度标签",
                                             "最高BIC温度显示标签",
                                             "最低BIC温度显示标签",
                                             "低压供电12V值显示标签",
                                             "充放电预计时间标签",
                                             "电量进度条",
                                             "分压继电器指示灯"};

// Releases up to 20231206 show the power at the limit beside the limit current, not the voltage.
bool limit_power_labels(const Program& p) {
    return p.release.at_most("20231206");
}
// The same releases keep a lamp's flag up and blink the lamp until a frame clears the bit.
bool lamps_blink(const Program& p) {
    return p.release.at_most("20231206");
}

// Characters from..from+count-1 of a data word, counted from 1; missing characters are left out,
// so a short word converts to 0 rather than failing.
std::string chars(const std::string& word, size_t from, size_t count) {
    if (from == 0 || from - 1 >= word.size()) return std::string();
    return word.substr(from - 1, count);
}

std::string one_decimal(double v) {
    return format_decimals(v, 1);
}

void set_text(ui::Window& w, const char* name, const std::string& text) {
    w.control(name).set_text(text);
}

// The limit frames 09A10001 and 09A10002 share their layout.
void show_limits(Program& p, const std::string& word1, const std::string& word2, const char* current_label,
                 const char* voltage_label, const char* voltage_prefix, const char* power_label) {
    ui::Window* w = p.window("MainWindow");
    if (!w) return;
    const double current = hex_float(chars(word1, 1, 8));
    const double voltage = hex_float(chars(word2, 1, 8));
    set_text(*w, current_label, current_text(current));
    if (limit_power_labels(p))
        set_text(*w, power_label, "x" + one_decimal(voltage) + "V=" + power_text(current * voltage));
    else
        set_text(*w, voltage_label, voltage_prefix + one_decimal(voltage) + "V");
}

void paint_lamps(Program& p, std::uint32_t& flags, bool faults, ui::Colour lit) {
    ui::Window* w = p.window("MainWindow");
    if (!w) return;
    const bool blink = lamps_blink(p);
    for (int i = 0; i < 8; ++i) {
        ui::Control& lamp = w->control(faults ? lamps[i].fault : lamps[i].warning);
        const std::uint32_t bit = 1u << i;
        if (!(flags & bit)) {
            lamp.set_fill(white);
        } else if (blink) {
            lamp.set_fill(lamp.fill() == white ? lit : white);
        } else {
            flags &= ~bit;
            lamp.set_fill(lit);
        }
    }
}

}  // namespace

std::string current_text(double amperes) {
    if (real_at_least(std::fabs(amperes), 1000)) return format_3_decimals(amperes / 1000) + "kA";
    return format_3_decimals(amperes) + "A";
}

std::string power_text(double watts) {
    const double magnitude = std::fabs(watts);
    if (!real_at_least(magnitude, 1000)) return format_3_decimals(watts) + "W";
    if (real_at_least(magnitude, 1e9)) return format_3_decimals(watts / 1e9) + "GW";
    if (real_at_least(magnitude, 1e6)) return format_3_decimals(watts / 1e6) + "MW";
    return format_3_decimals(watts / 1000) + "kW";
}

std::string supply_12v_text(std::uint32_t raw_byte) {
    const double volts = (raw_byte + 65) / 10.0;
    if (!real_at_least(volts, 8)) return "<8V";
    if (real_greater(volts, 30)) return ">30V";
    return one_decimal(volts) + "V";
}

std::string time_estimate_text(std::uint32_t word, bool chinese) {
    if (!(word & 0x4000)) return "****";
    const std::uint32_t minutes = word & 0x3FFF;
    const bool charging = (word & 0x8000) != 0;
    std::string duration = std::to_string(minutes);
    if (minutes > 60)
        duration = std::to_string(minutes / 60) + (chinese ? "小时" : " hours ") + std::to_string(minutes % 60);
    if (chinese) return (charging ? "预计充电需要时间" : "预计放电可持续时间") + duration + "分钟";
    return (charging ? "Estimated charging time " : "Estimated duration of discharge ") + duration + " minutes";
}

void show_charge_limits(Program& p, const std::string&, const std::string& word1, const std::string& word2) {
    show_limits(p, word1, word2, "充电控制标签", "最高充电电压标签", "Max:", "最大充电功率标签");
}

void show_discharge_limits(Program& p, const std::string&, const std::string& word1, const std::string& word2) {
    show_limits(p, word1, word2, "放电控制标签", "最低放电电压标签", "Min:", "最大放电功率标签");
}

void show_voltage_current_power(Program& p, const std::string&, const std::string& word1, const std::string& word2) {
    ui::Window* w = p.window("MainWindow");
    if (!w) return;
    const double current = hex_float(chars(word1, 1, 8));
    const double voltage = hex_float(chars(word2, 1, 8));
    ui::Control& total_voltage = w->control("总电压标签");
    ui::Control& total_current = w->control("电流标签");
    ui::Control& power = w->control("功率标签");
    total_voltage.set_text(one_decimal(voltage) + "V");
    total_current.set_text(current_text(current));
    power.set_text(power_text(current * voltage));
    set_text(*w, "参数标定界面实时总电压值标签", format_decimals(voltage, 5) + "V");
    set_text(*w, "参数标定界面实时电流值标签", format_decimals(current, 5) + "A");
    set_text(*w, "直流充电界面BMS当前电压显示值标签", total_voltage.text());
    set_text(*w, "直流充电界面BMS当前电流显示值标签", total_current.text());
    set_text(*w, "直流充电界面电池组当前功率显示值标签", power.text());
    // Each frame flips the copies between grey and white, so a fresh value is visible even when it
    // equals the last one.
    const ui::Colour next = w->control("参数标定界面实时电流值标签").bg() == grey ? white : grey;
    for (const char* name : copy_labels) w->control(name).set_bg(next);
}

void show_soc_and_cell_extremes(Program& p, const std::string&, const std::string& word1, const std::string& word2) {
    ui::Window* w = p.window("MainWindow");
    if (!w) return;
    const auto status = static_cast<std::uint32_t>(hex_value(chars(word1, 1, 4)));
    ui::Control& relay = w->control("分压继电器指示灯");
    if (status & 0x8000) {
        relay.set_text("ON");
        relay.set_bg(green);
        relay.set_fg(black);
    } else {
        relay.set_text("OFF");
        relay.set_bg(black);
        relay.set_fg(white);
    }
    const std::uint32_t soc = status & 0x3FF;  // 0.1 %
    set_text(*w, "电量标签", one_decimal(soc / 10.0) + "%");
    w->control("电量进度条").set_value(static_cast<int>(soc / 10));
    set_text(*w, "最高单体电压标签", format_3_decimals(hex_value(chars(word1, 5, 4)) / 1000.0) + "V");
    set_text(*w, "最低单体电压标签", format_3_decimals(hex_value(chars(word2, 1, 4)) / 1000.0) + "V");
    set_text(*w, "最高单体温度标签", hex_signed_byte_text(chars(word2, 5, 2)));
    set_text(*w, "最低单体温度标签", hex_signed_byte_text(chars(word2, 7, 2)));
}

void show_alarms_and_temperatures(Program& p, const std::string&, const std::string& word1, const std::string& word2) {
    ui::Window* w = p.window("MainWindow");
    if (!w) return;
    p.state.fault_flags = static_cast<std::uint32_t>(hex_value(chars(word1, 1, 2))) & 0xFF;
    p.state.warning_flags = static_cast<std::uint32_t>(hex_value(chars(word1, 3, 2))) & 0xFF;
    set_text(*w, "管理器主机温度标签", hex_signed_byte_text(chars(word1, 5, 2)));
    set_text(*w, "最高BIC温度显示标签", hex_signed_byte_text(chars(word1, 7, 2)));
    set_text(*w, "最低BIC温度显示标签", hex_signed_byte_text(chars(word2, 1, 2)));
    // The language is the one selected as the frame arrives; a later switch leaves the text.
    set_text(*w, "充放电预计时间标签",
             time_estimate_text(static_cast<std::uint32_t>(hex_value(chars(word2, 3, 4))), is_chinese(p)));
    set_text(*w, "低压供电12V值显示标签", supply_12v_text(static_cast<std::uint32_t>(hex_value(chars(word2, 7, 2)))));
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
    program.hooks.show_fault_lamps = [&program] { show_fault_lamps(program); };
    program.hooks.show_warning_lamps = [&program] { show_warning_lamps(program); };

    program.add_window_binder("MainWindow", [](Program& p, ui::Window& w) {
        // Looked up now so that a window definition lacking one fails when the window is created.
        for (const char* name : monitoring_labels) w.control(name);
        for (const char* name : copy_labels) w.control(name);
        for (const auto& pair : lamps) {
            w.control(pair.fault);
            w.control(pair.warning);
        }
        if (limit_power_labels(p)) {
            w.control("最大充电功率标签");
            w.control("最大放电功率标签");
        } else {
            w.control("最高充电电压标签");
            w.control("最低放电电压标签");
        }
    });
}

}  // namespace bms
