/*
 * Alternates the colour of the setting hint on one timer's tick and counts seconds on another's. A
 * single phase in the program state drives both hints, and the lamp hooks run after it has
 * flipped, so they see the new value.
 */
#include "app/blink_timers.h"

#include "app/program.h"
#include "ui/colours.h"

namespace bms {

namespace {

using namespace ui::colours;

}  // namespace

void blink_warning_lamps(Program& p) {
    if (!p.window_exists("MainWindow")) return;
    ui::Window& w = p.main();
    auto& s = p.state;
    ui::Control& hint = w.control("设置提示信息标签");
    // Phase 1 means the hint is red now: this tick paints it yellow and stores 0, the next paints
    // it red and stores 1.
    if (s.warning_blink_phase == 1) {
        hint.set_bg(yellow);
        s.warning_blink_phase = 0;
    } else {
        hint.set_bg(red);
        s.warning_blink_phase = 1;
    }
    // White while the setting hint is yellow, cyan while it is red.
    if (s.new_version_available == 1) w.control("新版提示").set_bg(s.warning_blink_phase == 1 ? cyan : white);
    call_hook(p.hooks.show_fault_lamps);
    call_hook(p.hooks.show_warning_lamps);
    if (p.release.has_hcm_module()) call_hook(p.hooks.show_hcm_lamps);
}

void count_seconds(Program& p) {
    p.state.hcm_report_age_seconds += 1;
}

void install_blink_timers(Program& program) {
    program.add_window_binder("MainWindow", [](Program& p, ui::Window& w) {
        w.control("设置提示信息标签");
        w.control("新版提示");
        w.timer("警告标签闪烁控制定时器").on_tick = [&p] { blink_warning_lamps(p); };
        if (p.release.has_seconds_timer()) w.timer("系统秒计时定时器").on_tick = [&p] { count_seconds(p); };
    });
}

}  // namespace bms
