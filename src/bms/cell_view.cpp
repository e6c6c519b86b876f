/*
 * Draws one BIC's cell values on the main window and handles the buttons that choose the BIC.
 * Readings pass from p.state.cell_group_slots through stored_value to the two draw functions,
 * which pick a number or "*" from the shown counts and channel masks and skip labels that are
 * already up to date. Label pointers and drawing records share one CellTable, kept as a part of
 * the window. Choosing a BIC clears the masks but sends nothing and redraws no cells.
 * install_cell_view connects the clicks and fills the hooks through which the rest of the program
 * calls in.
 */
#include "bms/cell_view.h"

#include <array>

#include "app/program.h"
#include "text/conversions.h"
#include "ui/colours.h"

namespace bms {

namespace {

constexpr ui::Colour cell_bg = ui::colours::cell_voltage_green;
constexpr ui::Colour temperature_bg = ui::colours::cell_temperature;
constexpr ui::Colour balancing_on_fg = ui::colours::red;
using ui::colours::black;
// The counts are tied to the store's layout: sixteen cells take slots 0 to 3 at four values each,
// eight sensors take slots 4 and 5.
constexpr int cell_count = 16;
constexpr int sensor_count = 8;

// The two oldest releases know no channel masks: every value the counts allow is shown.
bool has_channel_masks(const Program& p) {
    return p.release.has_channel_masks();
}

// The cell table's labels, looked up once per window: the table is redrawn for every cell frame.
// Index 0 is unused, so a cell or sensor number indexes directly.
struct CellTable {
    CellTable(ui::Window& w, const Program& p) : channel_masks(has_channel_masks(p)) {
        for (size_t i = 1; i <= cell_count; ++i) {
            voltage[i] = &w.control("单体" + std::to_string(i) + "电压标签");
            balancing[i] = &w.control("单体" + std::to_string(i) + "平衡标签");
        }
        for (size_t j = 1; j <= sensor_count; ++j) temperature[j] = &w.control("温度" + std::to_string(j) + "标签");
    }
    bool channel_masks;
    std::array<ui::Control*, cell_count + 1> voltage{}, balancing{};
    std::array<ui::Control*, sensor_count + 1> temperature{};

    // What a value label was last drawn from, and its revision just after: while the revision is
    // unchanged the label still shows that drawing, and drawing the same value again would change
    // nothing. A cell frame changes four values but the whole table is redrawn.
    struct Drawn {
        double value = 0;
        bool hidden = false;
        std::uint64_t revision = ~std::uint64_t{0};  // never drawn
        // A hidden label matches whatever the value, since it shows "*" either way.
        // reset_cell_grid writes labels without updating these records, so the revision is what
        // reveals that a label changed since its last drawing.
        bool still_shows(const ui::Control& label, double v, bool h) const {
            return revision == label.revision() && hidden == h && (h || value == v);
        }
    };
    std::array<Drawn, cell_count + 1> drawn_voltage{};
    std::array<Drawn, sensor_count + 1> drawn_temperature{};
};

CellTable& cell_table(Program& p) {
    return p.main().part<CellTable>(p);
}

// Channel n is bit n - 1: mask 0x10 hides channel 5. The channel must be 1 to 32, or the shift is
// undefined.
bool masked(const CellTable& t, std::uint32_t mask, int channel) {
    return t.channel_masks && (mask >> (channel - 1) & 1u) != 0;
}

// The cell number must start at 1, because entry 0 has no label. The at() call stops numbers above
// 16, and negative ones, which turn huge as size_t, before the unchecked index into drawn_voltage.
void draw_cell_voltage(const Program& p, CellTable& t, int cell, double volts, bool shown) {
    ui::Control& label = *t.voltage.at(static_cast<size_t>(cell));
    const bool hidden = !shown || masked(t, p.state.voltage_channel_mask, cell);
    CellTable::Drawn& drawn = t.drawn_voltage[static_cast<size_t>(cell)];
    if (drawn.still_shows(label, volts, hidden)) return;
    if (hidden)
        label.set_text("*");
    else
        label.set_text(ShortText().decimals(volts, 3).text("V"));
    label.set_bg(cell_bg);
    // Recorded last, so that the revision includes the changes made by both setters above.
    drawn = {volts, hidden, label.revision()};
}

// Works as draw_cell_voltage does. The degrees are compared as a double, which holds every 32-bit
// int exactly, so equal readings always match.
void draw_cell_temperature(const Program& p, CellTable& t, int sensor, int degrees, bool shown) {
    ui::Control& label = *t.temperature.at(static_cast<size_t>(sensor));
    const bool hidden = !shown || masked(t, p.state.temperature_channel_mask, sensor);
    CellTable::Drawn& drawn = t.drawn_temperature[static_cast<size_t>(sensor)];
    if (drawn.still_shows(label, degrees, hidden)) return;
    label.set_text(hidden ? "*" : std::to_string(degrees));
    label.set_bg(temperature_bg);
    drawn = {static_cast<double>(degrees), hidden, label.revision()};
}

void clear_channel_masks(Program& p) {
    p.state.voltage_channel_mask = 0;
    p.state.temperature_channel_mask = 0;
}

// Four channels share a slot. Cell 7 with first_record 0 has index 6, so it is value 2 of slot 1;
// sensor 6 with first_record 4 has index 5, so it is value 1 of slot 5.
int stored_value(const Program& p, int first_record, int channel) {
    const int index = channel - 1;
    return p.state.cell_group_slots[static_cast<size_t>(first_record + index / 4)]
        .values[static_cast<size_t>(index % 4)];
}

// Captions reset to "*" by the communication button; the SOC bar goes to 0 between the two lists.
constexpr const char* summary_labels[] = {"电量标签",         "电流标签",           "功率标签",
                                          "总电压标签",       "最高单体电压标签",   "最低单体电压标签",
                                          "最高单体温度标签", "最低单体温度标签",   "充电控制标签",
                                          "放电控制标签",     "管理器主机温度标签", "最高BIC温度显示标签"};
constexpr const char* summary_labels_after_bar[] = {"监视界面的安装BIC数量显示标签", "低压供电12V值显示标签",
                                                    "最低BIC温度显示标签", "剩余电量显示标签"};
constexpr const char* new_password_boxes[] = {"新密码编辑框", "重复输入密码编辑框"};

void show_planned_bic_number(Program& p) {
    p.main().control("计划读取的BIC编号标签").set_text(std::to_string(p.state.planned_bic_number));
}

}  // namespace

// Bit i - 1 of the number belongs to cell i: the text "5" is binary 101, so cells 1 and 3 show ON.
// The channel masks play no part here.
void show_cell_balancing_flags(Program& p, const std::string& balancing_field) {
    const auto bits = static_cast<std::uint32_t>(decimal_text_to_int32(balancing_field));
    const CellTable& t = cell_table(p);
    for (int i = 1; i <= cell_count; ++i) {
        ui::Control& label = *t.balancing[static_cast<size_t>(i)];
        // Tested before the bit, so a cell beyond the shown count gets "*" even if its bit is set.
        // Black must be set again because the label may still be red from an earlier ON.
        if (p.state.shown_bic_cell_count < i) {
            label.set_text("*");
            label.set_fg(black);
        } else if (bits >> (i - 1) & 1u) {
            label.set_text("ON");
            label.set_fg(balancing_on_fg);
        } else {
            label.set_text("OFF");
            label.set_fg(black);
        }
    }
}

void show_cell_voltage_label(Program& p, int cell, double volts, bool shown) {
    draw_cell_voltage(p, cell_table(p), cell, volts, shown);
}

void show_cell_temperature_label(Program& p, int sensor, int degrees, bool shown) {
    draw_cell_temperature(p, cell_table(p), sensor, degrees, shown);
}

// Stored voltages are thousandths of a volt, so 3304 is drawn as 3.304. Cells past the shown count
// pass shown = false, and their 0 never reaches the label.
void show_cell_voltages(Program& p) {
    CellTable& t = cell_table(p);
    for (int i = 1; i <= cell_count; ++i) {
        if (p.state.shown_bic_cell_count >= i)
            draw_cell_voltage(p, t, i, stored_value(p, 0, i) / 1000.0, true);
        else
            draw_cell_voltage(p, t, i, 0, false);
    }
}

// Temperatures start at slot 4 and are stored in whole degrees, so they need no scaling.
void show_cell_temperatures(Program& p) {
    CellTable& t = cell_table(p);
    for (int j = 1; j <= sensor_count; ++j) {
        if (p.state.shown_bic_sensor_count >= j)
            draw_cell_temperature(p, t, j, stored_value(p, 4, j), true);
        else
            draw_cell_temperature(p, t, j, 0, false);
    }
}

// Of the program state only the cell slots are cleared, by way of reset_cell_grid. The masks, the
// shown counts and the planned BIC number keep their values.
void reset_main_summary_labels(Program& p) {
    ui::Window& w = p.main();
    for (const char* name : summary_labels) w.control(name).set_text("*");
    w.control("电量进度条").set_value(0);
    for (const char* name : summary_labels_after_bar) w.control(name).set_text("*");
    for (const char* name : new_password_boxes) w.control(name).set_text("");
    reset_bic_view(p);
}

// Only the caption becomes "*"; planned_bic_number is untouched, so apply_cell_info_mode sets it
// separately.
void reset_bic_view(Program& p) {
    p.main().control("计划读取的BIC编号标签").set_text("*");
    reset_cell_grid(p);
}

// Zeroes the stored readings as well as the labels. Otherwise a later show_cell_voltages or
// show_cell_temperatures would bring the old values back.
void reset_cell_grid(Program& p) {
    ui::Window& w = p.main();
    const CellTable& t = cell_table(p);
    w.control("实时返回的BIC电路温度标签").set_text("*");
    w.control("实时返回的BIC编号标签").set_text("*");
    for (size_t k = 0; k < 4; ++k) p.state.cell_group_slots[k].values = {0, 0, 0, 0};
    for (size_t i = 1; i <= cell_count; ++i) {
        ui::Control& voltage = *t.voltage[i];
        voltage.set_text("*");
        voltage.set_bg(cell_bg);
        ui::Control& balancing = *t.balancing[i];
        balancing.set_text("*");
        balancing.set_bg(cell_bg);
        balancing.set_fg(black);
    }
    for (size_t k = 4; k < 6; ++k) p.state.cell_group_slots[k].values = {0, 0, 0, 0};
    for (size_t j = 1; j <= sensor_count; ++j) {
        ui::Control& temperature = *t.temperature[j];
        temperature.set_text("*");
        temperature.set_bg(temperature_bg);
    }
}

// The number never drops below 1: from 1 it goes to 0 and is put back to 1. The masks are cleared
// even when the number ends up the same.
void select_previous_bic(Program& p) {
    p.state.planned_bic_number -= 1;
    if (p.state.planned_bic_number <= 0) p.state.planned_bic_number = 1;
    show_planned_bic_number(p);
    clear_channel_masks(p);
}

void select_next_bic(Program& p) {
    // Widened to 64 bits so that adding 1 cannot overflow. With 8 installed, 7 becomes 8 and 8
    // stays 8; with 0 installed the result is 0, from which select_previous_bic returns to 1.
    const std::int64_t next = std::int64_t{p.state.planned_bic_number} + 1;
    // The installed count is the BMS's word for it, 0 included.
    p.state.planned_bic_number =
        static_cast<int>(next >= p.state.installed_bic_count ? p.state.installed_bic_count : next);
    show_planned_bic_number(p);
    clear_channel_masks(p);
}

// Switching off resets the number after the caption has become "*", so the 1 stays out of sight
// until the box is ticked again and show_planned_bic_number runs.
void apply_cell_info_mode(Program& p) {
    ui::Window& w = p.main();
    const bool on = w.control("读取单体信息选择框").checked();
    if (on) {
        show_planned_bic_number(p);
        w.control("上一个BIC按钮").set_enabled(true);
        w.control("下一个BIC按钮").set_enabled(true);
        clear_channel_masks(p);
    } else {
        reset_bic_view(p);
        w.control("上一个BIC按钮").set_enabled(false);
        w.control("下一个BIC按钮").set_enabled(false);
        p.state.planned_bic_number = 1;
    }
}

// The masks must be cleared first, because both drawing routines read them. They stay zero until
// something sets them again, and the values drawn are those already stored.
void show_masked_cells_once(Program& p) {
    clear_channel_masks(p);
    show_cell_voltages(p);
    show_cell_temperatures(p);
}

void install_cell_view(Program& program) {
    program.add_window_binder("MainWindow", [](Program& p, ui::Window& w) {
        // The handlers capture the Program by reference, so it must outlive the window's controls.
        w.control("上一个BIC按钮").on_click = [&p] { select_previous_bic(p); };
        w.control("下一个BIC按钮").on_click = [&p] { select_next_bic(p); };
        w.control("读取单体信息选择框").on_click = [&p] { apply_cell_info_mode(p); };
        if (has_channel_masks(p))
            w.control("临时查看一次被屏蔽的单体数据按钮").on_click = [&p] { show_masked_cells_once(p); };
        w.part<CellTable>(p);
        for (const char* name : summary_labels) w.control(name);
        for (const char* name : summary_labels_after_bar) w.control(name);
        for (const char* name : new_password_boxes) w.control(name);
        for (const char* name :
             {"电量进度条", "计划读取的BIC编号标签", "实时返回的BIC电路温度标签", "实时返回的BIC编号标签"})
            w.control(name);
    });
    auto& h = program.hooks;
    // The hooks hold this plain pointer, so the Program must stay at the same address for as long
    // as they can be called.
    Program* p = &program;
    h.reset_main_summary_labels = [p] { reset_main_summary_labels(*p); };
    h.reset_bic_view = [p] { reset_bic_view(*p); };
    h.show_cell_balancing_flags = [p](const std::string& field) { show_cell_balancing_flags(*p, field); };
    h.show_cell_voltages = [p] { show_cell_voltages(*p); };
    h.show_cell_temperatures = [p] { show_cell_temperatures(*p); };
    // Clears all slots but leaves the labels alone; the old readings stay on screen until the next
    // drawing or reset.
    h.clear_cell_group_values = [p] {
        for (auto& slot : p->state.cell_group_slots) slot.values = {0, 0, 0, 0};
    };
}

}  // namespace bms
