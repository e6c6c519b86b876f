// EnergyMeterWindow of releases 20240805 and 20240830: displays the active power, in total and per
// phase, that an AC energy meter module reports by itself on 09A20020 (data word 1 characters 1-2
// the row, data word 2 the power in W as a float), and sends nothing. Each update makes its row's
// title blink: a 100 ms timer alternates the title between white and the row's own colour for as
// many ticks as the row's counter in `meter_phase_blink_counts` allows, always ending in the own
// colour.
#include <array>

#include "app/program.h"
#include "app/window_description.h"
#include "text/conversions.h"
#include "text/word_chars.h"
#include "ui/colours.h"
#include "ui/window.h"

namespace bms {

namespace {

constexpr const char* window_name = "EnergyMeterWindow";

struct PhaseRow {
    const char* code;
    const char* title;
    const char* value_label;
    ui::Colour own_colour;
};
constexpr PhaseRow phase_rows[] = {
    {"00", "表号0_总有功功率标签", "表号0_总有功功率值标签", 0xC0C0C0},
    {"01", "表号0_A相有功功率标签", "表号0_A相有功功率值标签", 0x00D8D8},
    {"02", "表号0_B相有功功率标签", "表号0_B相有功功率值标签", 0x00E080},
    {"03", "表号0_C相有功功率标签", "表号0_C相有功功率值标签", 0x8080FF},
};

// `meter_phase_blink_counts`: blink ticks left per row (total, A, B, C); program-wide, may go below 0.
struct MeterPhaseBlinkCounts {
    std::array<int, std::size(phase_rows)> counts{};
};

void show_energy_meter_phase_power(Program& p, const std::string& identifier, const std::string& word1,
                                   const std::string& word2) {
    if (identifier != "09A20020") return;
    ui::Window* w = p.window(window_name);
    if (!w) return;
    for (std::size_t i = 0; i < std::size(phase_rows); ++i) {
        if (word_chars(word1, 0, 2) != phase_rows[i].code) continue;
        w->control(phase_rows[i].value_label).set_text(format_engineering_value(float_to_text(hex_float(word2))) + "W");
        p.module_state<MeterPhaseBlinkCounts>().counts[i] = 2;
    }
}
constexpr WindowDecoder decoders[] = {{"show_energy_meter_phase_power", show_energy_meter_phase_power}};

void blink_meter_phase_titles(MeterPhaseBlinkCounts& blink, const std::array<ui::Control*, 4>& titles) {
    for (std::size_t i = 0; i < std::size(phase_rows); ++i) {
        ui::Control& title = *titles[i];
        const ui::Colour own = phase_rows[i].own_colour;
        int& count = blink.counts[i];
        if (count <= 0 && title.bg() == own) continue;
        --count;
        title.set_bg(title.bg() == own ? ui::colours::white : own);
    }
}

void install_energy_meter_window(Program& p) {
    p.add_window_binder(window_name, [](Program& p, ui::Window& w) {
        std::array<ui::Control*, 4> titles{};
        for (std::size_t i = 0; i < std::size(phase_rows); ++i) {
            titles[i] = &w.control(phase_rows[i].title);
            w.control(phase_rows[i].value_label);
        }
        ui::Timer& timer = w.timer("数据刷新闪烁控制定时器");
        MeterPhaseBlinkCounts& blink = p.module_state<MeterPhaseBlinkCounts>();
        timer.on_tick = [&blink, titles] { blink_meter_phase_titles(blink, titles); };
        w.on_created = [&timer] { timer.set_period(100); };
    });
}

void add_energy_meter_state_values(Program& p) {
    p.add_state_value("meter_phase_blink_counts", [&p] {
        std::string text;
        for (int count : p.module_state<MeterPhaseBlinkCounts>().counts)
            text += (text.empty() ? "" : ",") + std::to_string(count);
        return text;
    });
}

}  // namespace

BMS_WINDOW_DESCRIPTION(EnergyMeterWindow) {
    static const WindowDescription d{
        .name = window_name,
        .releases = {"20240805", "20240830"},
        .open_button = "打开电能表信息窗口按钮",
        .shutdown_place = 10,
        .shutdown_in = {"20240805", "20240830"},
        .decoders = decoders,
        .install = install_energy_meter_window,
        .add_state_values = add_energy_meter_state_values,
    };
    return d;
}

}  // namespace bms
