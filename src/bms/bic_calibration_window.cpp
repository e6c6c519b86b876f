// BicCalibrationWindow: calibrates the voltage measurement of the BIC whose cells MainWindow shows,
// by writing its reference voltage (09A02C read, 09A02E "00" set; answers 09A12D / 09A12F) or by
// giving it one cell's measured voltage (09A02E "01"). The target is the BIC number MainWindow's
// cell frames last reported, read at each press; the window keeps no values of its own and copies
// MainWindow's shown and planned BIC numbers every 100 ms. Its own controls reuse MainWindow's names
// ("实时返回的BIC编号标签", "上一个BIC按钮", ...), so every lookup names its window.
#include "bms/bic_calibration_window.h"

#include "app/program.h"
#include "app/window_description.h"
#include "bms/cell_view.h"
#include "link/request_sender.h"
#include "link/row_values.h"
#include "text/conversions.h"
#include "ui/timer.h"
#include "ui/window.h"

namespace bms {

namespace {

constexpr const char* window_name = "BicCalibrationWindow";
constexpr const char* sync_timer = "与主窗口IC详情状态同步时钟";
constexpr const char* shown_bic_label = "实时返回的BIC编号标签";
constexpr const char* planned_bic_label = "计划读取的BIC编号标签";
constexpr const char* reference_label = "BIC基准电压显示标签";
constexpr const char* reference_box = "BIC基准电压设定编辑框";
constexpr const char* cell_box = "BIC某节单体编号输入编辑框";
constexpr const char* cell_voltage_box = "BIC某节单体电压输入编辑框";

// Millivolts travel in two bytes: 1 to 65535, never wrapped.
constexpr FieldRule millivolt_rule{.input = FieldInput::integer, .bytes = 2, .low = 1};
constexpr int cells_per_bic = 16;

// The BIC MainWindow's cell frames last reported, as two hexadecimal digits; nullopt while it shows
// no number ("*" before any frame).
std::optional<std::string> target_bic(Program& p) {
    const std::string& text = p.main().control(shown_bic_label).text();
    if (!is_signed_integer_text(text)) return std::nullopt;
    return integer_to_hex2(decimal_text_to_int32(text));
}

void read_bic_reference_voltage(Program& p, ui::Window& w) {
    const std::optional<std::string> bic = target_bic(p);
    if (!bic) {
        p.state.error_flag = 1;
        return;
    }
    w.control(reference_label).set_text("Wait");
    send_can_request(p, "09A02C" + *bic, no_value_word, no_value_word);
}

void save_bic_reference_voltage(Program& p, ui::Window& w) {
    const std::optional<std::string> bic = target_bic(p);
    const std::optional<std::string> reference = encode_field(millivolt_rule, w.control(reference_box));
    if (!bic || !reference) {
        p.state.error_flag = 1;
        return;
    }
    w.control(reference_label).set_text("Wait");
    send_can_request(p, "09A02E" + *bic, "00" + *reference + "FF", no_value_word);
}

void calibrate_bic_cell_voltage(Program& p, ui::Window& w) {
    const std::optional<std::string> bic = target_bic(p);
    const std::string& cell = w.control(cell_box).text();
    const std::optional<std::string> voltage = encode_field(millivolt_rule, w.control(cell_voltage_box));
    if (!bic || !voltage || !is_unsigned_integer_text(cell) || !integer_text_in_range(cell, 1, cells_per_bic)) {
        p.state.error_flag = 1;
        return;
    }
    w.control(reference_label).set_text("Wait");
    send_can_request(p, "09A02E" + *bic, "01" + *voltage + integer_to_hex2(decimal_text_to_int32(cell) - 1),
                     no_value_word);
}

// An edit value outside the plausible references restarts from the nominal 2495 mV.
int plausible_reference(int value) {
    return value < 2400 || value > 2600 ? 2495 : value;
}

void step_bic_reference_edit(ui::Window& w, int step) {
    ui::Control& box = w.control(reference_box);
    const int value = plausible_reference(decimal_text_to_int32(box.text()));
    box.set_text(std::to_string(value + step));
}

void copy_bic_reference_voltage(ui::Window& w) {
    const std::string& shown = w.control(reference_label).text();
    const int value = decimal_text_to_int32(shown);
    w.control(reference_box).set_text(plausible_reference(value) == value ? shown : "2495");
}

void switch_to_bic_cell_view(Program& p) {
    ui::Window& main = p.main();
    main.control("总选择夹").set_index(0);
    if (p.release.at_least("20231206")) main.control("运行信息选择夹").set_index(0);
    ui::Control& cell_info = main.control("读取单体信息选择框");
    if (!cell_info.enabled()) return;
    cell_info.set_checked(true);
    main.control(planned_bic_label).set_text(std::to_string(p.state.planned_bic_number));
    main.control("上一个BIC按钮").set_enabled(true);
    main.control("下一个BIC按钮").set_enabled(true);
}

void sync_bic_numbers(Program& p, ui::Window& w) {
    for (const char* label : {shown_bic_label, planned_bic_label})
        w.control(label).set_text(p.main().control(label).text());
}

void bind_bic_calibration_window(Program& p, ui::Window& w) {
    ui::Window* window = &w;
    auto on = [&w](const char* button, std::function<void()> run) {
        if (ui::Control* c = w.find(button)) c->on_click = std::move(run);
    };
    w.control("读BIC基准电压按钮").on_click = [&p, window] { read_bic_reference_voltage(p, *window); };
    w.control("保存BIC基准电压按钮").on_click = [&p, window] { save_bic_reference_voltage(p, *window); };
    w.control("校准BIC某节单体电压按钮").on_click = [&p, window] { calibrate_bic_cell_voltage(p, *window); };
    // The oldest release has no step and copy buttons.
    on("减少BIC基准电压按钮", [window] { step_bic_reference_edit(*window, -1); });
    on("增加BIC基准电压按钮", [window] { step_bic_reference_edit(*window, +1); });
    on("复制BIC基准电压按钮", [window] { copy_bic_reference_voltage(*window); });
    w.control("上一个BIC按钮").on_click = [&p] { select_previous_bic(p); };
    w.control("下一个BIC按钮").on_click = [&p] { select_next_bic(p); };
    w.control("切换至BIC单体查看按钮").on_click = [&p] { switch_to_bic_cell_view(p); };
    for (const char* name : {shown_bic_label, planned_bic_label, reference_box, cell_box, cell_voltage_box})
        w.control(name);
    ui::Timer& timer = w.timer(sync_timer);
    timer.on_tick = [&p, window] { sync_bic_numbers(p, *window); };
    w.on_created = [&timer] { timer.set_period(100); };
    w.on_closing = [&timer] { timer.set_period(0); };
}

void install_bic_calibration_window(Program& p) {
    p.add_window_binder(window_name, bind_bic_calibration_window);
}

constexpr WindowDecoder bic_calibration_decoders[] = {
    {"show_bic_reference_voltage", show_bic_reference_voltage},
    {"show_bic_reference_voltage_ack", show_bic_reference_voltage_ack},
};

}  // namespace

void show_bic_reference_voltage(Program& p, const std::string&, const std::string& word1, const std::string&) {
    if (ui::Window* w = p.window(window_name))
        w->control(reference_label).set_text(std::to_string(hex_value(word1.substr(0, 4))));
}

void show_bic_reference_voltage_ack(Program& p, const std::string&, const std::string& word1, const std::string&) {
    ui::Window* w = p.window(window_name);
    if (w && word1.substr(0, 2) == "AA") w->control(reference_label).set_text("Done");
}

BMS_WINDOW_DESCRIPTION(BicCalibrationWindow) {
    static const WindowDescription d{
        .name = "BicCalibrationWindow",
        .open_button = "BIC校准按钮",
        .placement = Placement::centred_on_main,
        .shutdown_place = 3,
        .decoders = bic_calibration_decoders,
        .decoders_need_window_from = "20231206",
        .install = install_bic_calibration_window,
    };
    return d;
}

}  // namespace bms
