#include "app/language.h"

#include "app/caption_tables.h"
#include "app/program.h"
#include "link/debug_message_window.h"

namespace bms {

namespace {

constexpr const char* reference_only_line = "English translation is for reference only";

// The oldest release logs the reference-only line after the captions, the others before them.
bool logs_after_captions(const Program& p) {
    return p.release.at_most("20230307");
}

// The button's caption is the link state, so only its two exact captions are translated.
void translate_connect_button(ui::Window& w, Language to) {
    ui::Control& button = w.control("通信按钮");
    const bool english = to == Language::english;
    if (button.text() == (english ? "开始" : "Start")) button.set_text(english ? "Start" : "开始");
    if (button.text() == (english ? "停止" : "Stop")) button.set_text(english ? "Stop" : "停止");
}

void set_main_window_captions(Program& p, Language to) {
    ui::Window* w = p.window("MainWindow");
    if (!w) return;
    const bool english = to == Language::english;
    if (english && !logs_after_captions(p)) call_hook(p.hooks.log_message, std::string(reference_only_line));
    if (p.state.new_version_available == 1)
        w->control("新版提示").set_text(english ? "Please upgrade to a new version" : "请升级新版本");
    w->set_title(english ? p.state.english_title : p.state.chinese_title);
    write_window_captions(p, "MainWindow", to);
    translate_connect_button(*w, to);
}

struct BilingualWindow {
    const char* window;
    const char* since;  // the first release whose radios re-caption it
    void (*english)(Program&);
    void (*chinese)(Program&);
};

// After MainWindow the radios re-caption these, in this order, each only while it is open.
constexpr BilingualWindow radio_windows[] = {
    {"EnvironmentMonitorWindow", "20230817", set_environment_window_captions_english,
     set_environment_window_captions_chinese},
    {"SwitchControlWindow", "20230817", set_switch_window_captions_english, set_switch_window_captions_chinese},
    {"PositionInfoWindow", "20230817", set_position_window_captions_english, set_position_window_captions_chinese},
    {"DebugMessageWindow", "20231206", set_debug_window_captions_english, set_debug_window_captions_chinese},
    {"HeatingCoolingWindow", "20231206", set_heating_cooling_window_captions_english,
     set_heating_cooling_window_captions_chinese},
    {"RadioSettingsWindow", "20231206", set_radio_window_captions_english, set_radio_window_captions_chinese},
};

// The auxiliary windows whose captions come from a caption table.
constexpr const char* table_windows[] = {"EnvironmentMonitorWindow", "SwitchControlWindow", "PositionInfoWindow",
                                         "HeatingCoolingWindow"};

}  // namespace

void set_main_window_captions_english(Program& p) {
    set_main_window_captions(p, Language::english);
}
void set_main_window_captions_chinese(Program& p) {
    set_main_window_captions(p, Language::chinese);
}

void set_environment_window_captions_english(Program& p) {
    write_window_captions(p, "EnvironmentMonitorWindow", Language::english);
}
void set_environment_window_captions_chinese(Program& p) {
    write_window_captions(p, "EnvironmentMonitorWindow", Language::chinese);
}
void set_switch_window_captions_english(Program& p) {
    write_window_captions(p, "SwitchControlWindow", Language::english);
}
void set_switch_window_captions_chinese(Program& p) {
    write_window_captions(p, "SwitchControlWindow", Language::chinese);
}
void set_position_window_captions_english(Program& p) {
    write_window_captions(p, "PositionInfoWindow", Language::english);
}
void set_position_window_captions_chinese(Program& p) {
    write_window_captions(p, "PositionInfoWindow", Language::chinese);
}
void set_heating_cooling_window_captions_english(Program& p) {
    write_window_captions(p, "HeatingCoolingWindow", Language::english);
}
void set_heating_cooling_window_captions_chinese(Program& p) {
    write_window_captions(p, "HeatingCoolingWindow", Language::chinese);
}
void set_radio_window_captions_english(Program&) {}
void set_radio_window_captions_chinese(Program&) {}
void set_mppt_window_captions_english(Program&) {}
void set_mppt_window_captions_chinese(Program&) {}
void set_ems_window_captions_english(Program&) {}
void set_ems_window_captions_chinese(Program&) {}
void set_pcs_and_parallel_window_captions_english(Program&) {}
void set_pcs_and_parallel_window_captions_chinese(Program&) {}

void apply_english_language(Program& p) {
    set_main_window_captions_english(p);
    for (const auto& aux : radio_windows)
        if (p.release.at_least(aux.since) && p.window_exists(aux.window)) aux.english(p);
    if (logs_after_captions(p)) call_hook(p.hooks.log_message, std::string(reference_only_line));
}

void apply_chinese_language(Program& p) {
    set_main_window_captions_chinese(p);
    for (const auto& aux : radio_windows)
        if (p.release.at_least(aux.since) && p.window_exists(aux.window)) aux.chinese(p);
}

bool is_chinese(const Program& p) {
    ui::Window* w = p.window("MainWindow");
    ui::Control* chinese = w ? w->find("简体中文单选框") : nullptr;
    return chinese && chinese->checked();
}

bool is_english(const Program& p) { return p.window("MainWindow") && !is_chinese(p); }

void install_language(Program& program) {
    program.add_window_binder("MainWindow", [](Program& p, ui::Window& w) {
        w.control("英文单选框").on_click = [&p] { apply_english_language(p); };
        w.control("简体中文单选框").on_click = [&p] { apply_chinese_language(p); };
        w.control("新版提示");
        w.control("通信按钮");
        take_definition_captions(p, w);
    });
    for (const char* window : table_windows)
        program.add_window_binder(window, [](Program& p, ui::Window& w) { take_definition_captions(p, w); });
    program.hooks.apply_english_language = [&program] { apply_english_language(program); };
    program.hooks.apply_chinese_language = [&program] { apply_chinese_language(program); };
}

}  // namespace bms
