/*
 * Sends one-item read and write requests for the eight table items and shows each matching reply
 * on that item's label. The mode picked by the radio buttons is kept as hcm_message_id, which
 * decides both the identifier requests go out on and the reply identifier that is accepted. Status
 * frames take a separate path: decoding stores three flags in the module state, and a lamp routine
 * reached through a program hook draws them on the main window later.
 */
#include "modules/heating_cooling_window.h"

#include <array>
#include <string_view>

#include "app/language.h"
#include "app/program.h"
#include "app/window_description.h"
#include "link/request_sender.h"
#include "text/conversions.h"
#include "ui/colours.h"

namespace bms {

namespace {

constexpr const char* window_name = "HeatingCoolingWindow";
// Same text as the initial hcm_message_id in the header. The reply decoder treats every identifier
// other than temporary_request as the kept mode.
constexpr const char* kept_request = "09A0FE10";
constexpr const char* temporary_request = "09A0FE12";
constexpr const char* kept_reply = "09A1FE11";
constexpr const char* temporary_reply = "09A1FE13";

// One item of the module: its code, the stem of its controls' names and what a save accepts. An
// enable item takes the index of its NO/YES combo box instead of a typed number.
struct HcmItem {
    std::string_view code;
    std::string_view stem;
    // Bounds for typed numbers. A save of an enable item doesn't consult them, since it sends the
    // combo box index.
    int low, high;
    bool choice;
};

// Values travel as one byte and are shown as signed, so a range must stay within -128 to 127. The
// click handlers keep addresses of these rows, which therefore need static storage.
constexpr std::array<HcmItem, 8> items = {{
    {"00", "制冷开启温度", -100, 120, false},
    {"01", "制冷关闭温度", -100, 120, false},
    {"02", "加热开启温度", -100, 120, false},
    {"03", "加热关闭温度", -100, 120, false},
    {"04", "允许温控工作的最大电池包温差", 0, 30, false},
    {"05", "制冷使能", 0, 1, true},
    {"06", "加热使能", 0, 1, true},
    {"07", "临时调节最大超量", 0, 20, false},
}};
// Picked by position: inserting or reordering rows must leave code 07 at index 7, or the mode
// switch disables the wrong buttons.
constexpr const HcmItem& max_excess_item = items[7];

std::string value_label(const HcmItem& item) {
    return std::string(item.stem) + "_显示标签";
}
std::string read_button(const HcmItem& item) {
    return "读_" + std::string(item.stem) + "_按钮";
}
std::string save_button(const HcmItem& item) {
    return "保存_" + std::string(item.stem) + "_按钮";
}
std::string input_of(const HcmItem& item) {
    return std::string(item.stem) + (item.choice ? "_选择组合框" : "_设定编辑框");
}

// Returns a pointer into the table, or null for an unlisted code such as "08", which makes the
// decoder drop the reply.
const HcmItem* item_by_code(std::string_view code) {
    for (const HcmItem& item : items)
        if (item.code == code) return &item;
    return nullptr;
}

HeatingCoolingState& hcm(Program& p) {
    return p.module_state<HeatingCoolingState>();
}

// Run on a mode change because the values on screen were read in the mode being left.
void reset_hcm_value_labels(ui::Window& w) {
    for (const HcmItem& item : items) w.control(value_label(item)).set_text("*");
}

// The two modes differ in the request identifier and in whether item 07 may be touched (only the
// kept settings have it).
void select_hcm_mode(Program& p, ui::Window& w, bool temporary) {
    w.control("设定参数_单选框").set_checked(!temporary);
    w.control("临时调节参数_单选框").set_checked(temporary);
    hcm(p).hcm_message_id = temporary ? temporary_request : kept_request;
    reset_hcm_value_labels(w);
    w.control(read_button(max_excess_item)).set_enabled(!temporary);
    w.control(save_button(max_excess_item)).set_enabled(!temporary);
}

// "Wait" stays until an accepted reply overwrites it or a mode selection resets it to "*". Item 03
// goes out as "0003FFFF".
void read_hcm_parameter(Program& p, ui::Window& w, const HcmItem& item) {
    w.control(value_label(item)).set_text("Wait");
    send_can_request(p, hcm(p).hcm_message_id, "00" + std::string(item.code) + "FFFF", no_value_word);
}

// A refused entry raises the error flag and returns before the label changes or anything is sent.
// Typing 25 for item 02 sends "01020019".
void save_hcm_parameter(Program& p, ui::Window& w, const HcmItem& item) {
    int value;
    if (item.choice) {
        value = w.control(input_of(item)).index();
        // A negative index means nothing is selected. Otherwise the index itself is the byte sent,
        // so the list must keep NO at 0 and YES at 1.
        if (value < 0) {
            p.state.error_flag = 1;
            return;
        }
    } else {
        const std::string& text = w.control(input_of(item)).text();
        // These checks must come before the conversion below, which dereferences its optional
        // result without testing it.
        if (!is_signed_integer_text(text) || !integer_text_in_range(text, item.low, item.high)) {
            p.state.error_flag = 1;
            return;
        }
        value = static_cast<int>(*exact_integer_value(text));
    }
    w.control(value_label(item)).set_text("Wait");
    send_can_request(p, hcm(p).hcm_message_id, "01" + std::string(item.code) + "00" + integer_to_hex2(value),
                     no_value_word);
}

void show_main_run_info_tab(Program& p) {
    if (!p.window_exists("MainWindow")) return;
    p.main().control("总选择夹").set_index(0);
    p.main().control("运行信息选择夹").set_index(0);
}

// The state outlives the window, so a temporary mode left from the last opening is put back to the
// kept settings here.
void initialize_heating_cooling_window(Program& p, ui::Window& w) {
    select_hcm_mode(p, w, false);
    write_captions_in_current_language(p, window_name);
}

// In kept mode "0005AA01" is a read of item 05 with value 01, shown as YES. A write answer shows
// only "Done"; the stored value appears after the next read.
void decode_hcm_parameter_reply(Program& p, const std::string& identifier, const std::string& word1,
                                const std::string&) {
    ui::Window* w = p.window(window_name);
    // The exact length keeps every substr below in range.
    if (!w || word1.size() != 8) return;
    // A reply belongs to the mode whose request it answers; a late one of the other mode would show
    // a kept value as a temporary one (or the reverse), so it is left out.
    const bool temporary_mode = hcm(p).hcm_message_id == temporary_request;
    if (identifier != (temporary_mode ? temporary_reply : kept_reply)) return;
    const std::string_view w1 = word1;
    if (w1.substr(4, 2) != "AA") return;
    const HcmItem* item = item_by_code(w1.substr(2, 2));
    if (!item) return;
    ui::Control& label = w->control(value_label(*item));
    const std::string_view kind = w1.substr(0, 2);
    const std::string_view value = w1.substr(6, 2);
    if (kind == "01") {
        label.set_text("Done");
    } else if (kind == "00") {
        if (!item->choice)
            label.set_text(hex_signed_byte_text(value));
        else
            label.set_text(value == "00" ? "NO" : value == "01" ? "YES" : "Not_Set");
    }
}

// All three flags are rewritten by each frame, so a clear bit drops its flag at once: "05" sets
// fault and heating and clears cooling.
void decode_hcm_status(Program& p, const std::string& word1) {
    const auto byte0 = hex_value(std::string_view(word1).substr(0, 2));
    HeatingCoolingState& s = hcm(p);
    s.hcm_fault = (byte0 & 1) ? 1 : 0;
    s.hcm_cooling_active = (byte0 & 2) ? 1 : 0;
    s.hcm_heating_active = (byte0 & 4) ? 1 : 0;
}

}  // namespace

void show_hcm_lamps(Program& p) {
    using namespace ui::colours;
    if (!p.window_exists("MainWindow")) return;
    ui::Window& w = p.main();
    const HeatingCoolingState& s = hcm(p);
    // Flags keep their last value when frames stop; the age takes the lamps out of blinking. At 14
    // seconds they still blink, at 15 they rest.
    const bool fresh = p.state.hcm_report_age_seconds < 15;
    // A signal lamp blinks between white and its colour every 500 ms while its bit is reported.
    auto signal = [&](const char* lamp_name, int active, ui::Colour colour) {
        ui::Control& lamp = w.control(lamp_name);
        // The lamp's own colour is the blink phase. From resting grey the first active tick paints
        // white, the second the signal colour.
        if (active == 1 && fresh)
            lamp.set_bg(lamp.bg() == white ? colour : white);
        else
            lamp.set_bg(0x808080);
    };
    signal("制冷信号指示灯", s.hcm_cooling_active, 0xFF8800);
    signal("加热信号指示灯", s.hcm_heating_active, orange);
    ui::Control& fault = w.control("加热和制冷模块故障指示灯");
    fault.set_fg(black);
    if (s.hcm_fault == 1 && fresh)
        fault.set_bg(fault.bg() == white ? red : white);
    else
        fault.set_bg(black);
}

namespace {

constexpr WindowDecoder decoders[] = {{"decode_hcm_parameter_reply", decode_hcm_parameter_reply}};

void add_hcm_state_values(Program& program) {
    // The getters run after this helper has returned, so the member pointer is captured by value
    // and only the program by reference.
    auto number = [&program](const char* name, int HeatingCoolingState::*member) {
        program.add_state_value(name, [&program, member] { return std::to_string(hcm(program).*member); });
    };
    number("hcm_fault", &HeatingCoolingState::hcm_fault);
    number("hcm_cooling_active", &HeatingCoolingState::hcm_cooling_active);
    number("hcm_heating_active", &HeatingCoolingState::hcm_heating_active);
    program.add_state_value("hcm_message_id", [&program] { return hcm(program).hcm_message_id; });
}

void install_heating_cooling_window(Program& program) {
    program.add_window_binder("MainWindow", [](Program&, ui::Window& w) {
        for (const char* lamp : {"制冷信号指示灯", "加热信号指示灯", "加热和制冷模块故障指示灯"}) w.control(lamp);
    });
    program.add_window_binder(window_name, [](Program& p, ui::Window& w) {
        // Both radio buttons go through select_hcm_mode, which keeps the checks, identifier,
        // labels and item 07 buttons in step.
        w.control("设定参数_单选框").on_click = [&p, &w] { select_hcm_mode(p, w, false); };
        w.control("临时调节参数_单选框").on_click = [&p, &w] { select_hcm_mode(p, w, true); };
        w.control("切换至运行信息界面_按钮").on_click = [&p] { show_main_run_info_tab(p); };
        for (const HcmItem& item : items) {
            w.control(value_label(item));
            w.control(input_of(item));
            w.control(read_button(item)).on_click = [&p, &w, &item] { read_hcm_parameter(p, w, item); };
            w.control(save_button(item)).on_click = [&p, &w, &item] { save_hcm_parameter(p, w, item); };
        }
        w.on_created = [&p, &w] { initialize_heating_cooling_window(p, w); };
    });
    // The status frame feeds the main window's lamps whether or not the window is open.
    program.frame_decoders.add("decode_hcm_status", [](Program& p, const std::string&, const std::string& w1,
                                                       const std::string&) { decode_hcm_status(p, w1); });
    program.hooks.show_hcm_lamps = [&program] { show_hcm_lamps(program); };
}

}  // namespace

BMS_WINDOW_DESCRIPTION(HeatingCoolingWindow) {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // The name must equal window_name, which the binder and decoder use for lookup.
    static const WindowDescription d{
        .name = "HeatingCoolingWindow",
        .releases = {"20231206"},
        .caption_table = true,
        .open_button = "打开制冷和加热控制模块设定窗口按钮",
        .language_place = 5,
        .language_in = {"20231206"},
        .shutdown_place = 8,
        .shutdown_in = {"20231206"},
        .decoders = decoders,
        .install = install_heating_cooling_window,
        .add_state_values = add_hcm_state_values,
    };
    return d;
}

}  // namespace bms
