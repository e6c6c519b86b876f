/*
 * Switches the program's texts between English and Chinese. A radio click or a hook runs one of
 * the apply routines, which handle MainWindow first and then the bilingual windows of the release,
 * each through write_captions. No variable holds the language: is_chinese reads the radio on each
 * call, so a window created later follows whatever is checked then.
 */
#include "app/language.h"

#include "app/caption_tables.h"
#include "app/program.h"
#include "app/window_catalogue.h"

namespace bms {

namespace {

constexpr const char* reference_only_line = "English translation is for reference only";

// The oldest release logs the reference-only line after the captions, the others before them.
bool logs_after_captions(const Program& p) {
    return p.release.at_most("20230307");
}

// The button's caption is the link state, so only its two exact captions are translated.
void translate_connect_button(ui::Window& w, Language to) {
    // Going to English, "开始" becomes "Start" and "停止" becomes "Stop". Any other caption, or one
    // already in the target language, matches neither test and stays.
    ui::Control& button = w.control("通信按钮");
    const bool english = to == Language::english;
    if (button.text() == (english ? "开始" : "Start")) button.set_text(english ? "Start" : "开始");
    if (button.text() == (english ? "停止" : "Stop")) button.set_text(english ? "Stop" : "停止");
}

void set_main_window_captions(Program& p, Language to) {
    ui::Window* w = p.window("MainWindow");
    if (!w) return;
    const bool english = to == Language::english;
    // This test is the opposite of the one in apply_english_language, so one switch does not log
    // the line in both places.
    if (english && !logs_after_captions(p)) call_hook(p.hooks.log_message, std::string(reference_only_line));
    if (p.state.new_version_available == 1)
        w->control("新版提示").set_text(english ? "Please upgrade to a new version" : "请升级新版本");
    // initialize_main_window puts these titles together, so it has to run before the first switch.
    // The table is written next, and a title row in it would replace this title.
    w->set_title(english ? p.state.english_title : p.state.chinese_title);
    write_window_captions(p, "MainWindow", to);
    translate_connect_button(*w, to);
}

}  // namespace

void write_main_window_captions(Program& p, Language to) {
    set_main_window_captions(p, to);
}

void write_captions(Program& p, std::string_view window, Language language) {
    const WindowDescription* d = find_window_description(window);
    if (!d || !p.window_exists(window)) return;
    // A routine of the window's own takes precedence over its table. A description with neither
    // writes nothing.
    if (d->write_captions)
        d->write_captions(p, language);
    else if (d->caption_table)
        write_window_captions(p, std::string(window), language);
}

void write_captions_in_current_language(Program& p, std::string_view window) {
    write_captions(p, window, is_chinese(p) ? Language::chinese : Language::english);
}

void apply_english_language(Program& p) {
    write_captions(p, "MainWindow", Language::english);
    for (const WindowDescription* d : language_windows(p.release)) write_captions(p, d->name, Language::english);
    if (logs_after_captions(p)) call_hook(p.hooks.log_message, std::string(reference_only_line));
}

void apply_chinese_language(Program& p) {
    write_captions(p, "MainWindow", Language::chinese);
    for (const WindowDescription* d : language_windows(p.release)) write_captions(p, d->name, Language::chinese);
}

// A closed MainWindow or a missing radio gives false, and write_captions_in_current_language then
// picks English.
bool is_chinese(const Program& p) {
    ui::Window* w = p.window("MainWindow");
    ui::Control* chinese = w ? w->find("简体中文单选框") : nullptr;
    return chinese && chinese->checked();
}

// Not the plain opposite of is_chinese: with MainWindow closed both are false.
bool is_english(const Program& p) {
    return p.window("MainWindow") && !is_chinese(p);
}

void install_language(Program& program) {
    program.add_window_binder("MainWindow", [](Program& p, ui::Window& w) {
        w.control("英文单选框").on_click = [&p] { apply_english_language(p); };
        w.control("简体中文单选框").on_click = [&p] { apply_chinese_language(p); };
        w.control("新版提示");
        w.control("通信按钮");
    });
    // The hooks hold a reference to the program, so they may be called only while it lives.
    program.hooks.apply_english_language = [&program] { apply_english_language(program); };
    program.hooks.apply_chinese_language = [&program] { apply_chinese_language(program); };
}

}  // namespace bms
