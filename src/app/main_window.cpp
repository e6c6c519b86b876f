/*
 * Brings MainWindow to its starting state when it is created and destroys the auxiliary windows
 * when it closes. Start-up first fills the identity values in the program state, because the about
 * text and both titles are built from them. Frame and timers follow, and the user settings are
 * loaded before the address check box is read.
 */
#include "app/main_window.h"

#include "app/defaults.h"
#include "app/program.h"
#include "app/user_settings.h"
#include "app/window_catalogue.h"

namespace bms {

namespace {

std::string about_box_name() {
    return "关于本软件说明信息编辑框";
}

void apply_factory_gate(Program& p) {
    ui::Window& w = p.main();
    // A missing file and an empty one count alike: both buttons are hidden and the prefix is
    // empty. A file holding just a line end already counts as content.
    const std::string content = p.platform.read_file("BMS_Factory.txt").value_or("");
    const bool shown = !content.empty();
    w.control("打开出厂标定功能按钮").set_visible(shown);
    w.control("BIC校准按钮").set_visible(shown);
    // Kept byte for byte, line end included: it is the start of the factory request identifiers.
    p.state.factory_id_prefix = shown ? content : std::string();
}

}  // namespace

void initialize_main_window(Program& p) {
    ui::Window& w = p.main();
    auto& s = p.state;
    s.new_version_available = 0;
    s.program_version = p.release.version;
    s.program_name = "BMS-RV57-Windows";
    s.bms_model = "BMS-RV57";

    ui::Control& about = w.control(about_box_name());
    // Each line is appended to the text the control holds now, so the definition's text stays on
    // top. A second run on the same window would add the three lines again.
    about.set_text(about.text() + "\r\n\r\nVersion:" + s.program_version);
    about.set_text(about.text() + "\r\nName:" + s.program_name);
    about.set_text(about.text() + "\r\nFor BMS:" + s.bms_model);

    const std::string support = defaults::support_address;
    s.english_title = "Battery management system debugging software - For " + s.bms_model +
                      " series parts - technical support: " + support;
    s.chinese_title = "电池管理系统调试软件 - 适用于" + s.bms_model + "系列部件 - 技术支持：" + support;

    // The three oldest releases keep the window's size and left edge and only pull a window that
    // starts low back to the top.
    const bool oldest_frame = p.release.at_most("20230819");
    if (!oldest_frame) {
        w.set_height(560);
        w.set_width(1024);
        w.set_top(0);
        w.set_left(0);
    }
    w.timer("系统状态刷新定时器").set_period(100);
    w.timer("警告标签闪烁控制定时器").set_period(500);
    // Period 0 keeps a timer silent, so this one and the next do not tick until a period is set.
    w.timer("升级查询控制定时器").set_period(0);
    w.timer("通信控制定时器").set_period(0);
    if (p.release.has_seconds_timer()) w.timer("系统秒计时定时器").set_period(1000);
    // A top of 99 moves to 0, while 100 stays.
    if (oldest_frame && w.top() < 100) w.set_top(0);

    load_user_settings(p);
    apply_factory_gate(p);

    // The hook replaces the fallback: without it the slots are zeroed here, so the stored values
    // start at zero either way only if the hook's routine clears them too.
    if (p.hooks.clear_cell_group_values)
        p.hooks.clear_cell_group_values();
    else
        for (auto& slot : s.cell_group_slots) slot.values = {0, 0, 0, 0};
    s.installed_bic_count = 1;
    call_hook(p.hooks.disable_bic_navigation);
    call_hook(p.hooks.enable_link_controls);

    // These controls are looked up with find because a window definition may lack them; a null
    // result skips them. Title and edit box show only while the check box is checked.
    if (ui::Control* check = w.find("指定BIC地址选择框")) {
        const bool shown = check->checked();
        if (ui::Control* c = w.find("指定BIC地址标题标签")) c->set_visible(shown);
        if (ui::Control* c = w.find("指定BIC地址编辑框")) c->set_visible(shown);
    }
}

void close_aux_windows(Program& p) {
    // The order is the one shutdown_windows gives for the release. Names that are not open are
    // ignored by destroy_window.
    for (std::string_view name : shutdown_windows(p.release)) p.destroy_window(std::string(name));
}

void install_main_window(Program& program) {
    program.add_window_binder("MainWindow", [](Program& p, ui::Window& w) {
        // Bound now so a window definition that lacks them fails at creation.
        w.control(about_box_name());
        w.control("打开出厂标定功能按钮");
        w.control("BIC校准按钮");
        for (const char* t : {"系统状态刷新定时器", "警告标签闪烁控制定时器", "升级查询控制定时器", "通信控制定时器"})
            w.timer(t);
        if (p.release.has_seconds_timer()) w.timer("系统秒计时定时器");
        // open_built_window fires this event after all binders have run, so handlers of other
        // subsystems are attached before the timers get their periods.
        w.on_created = [&p] { initialize_main_window(p); };
        w.on_closing = [&p] { close_aux_windows(p); };
    });
}

}  // namespace bms
