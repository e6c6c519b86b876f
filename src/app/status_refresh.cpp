/*
 * Redraws MainWindow's indicators on each timer tick from flags that other code raises in
 * ProgramState. A raised pulse flag lights its lamp and is cleared in the same step, so the next
 * tick without a new pulse puts the lamp back. The error indication runs on its own tick counters,
 * and the send counter comes last so that its lamp pulse waits for the following tick. Handlers
 * are attached by a window binder, so installation must come before MainWindow is created.
 */
#include "app/status_refresh.h"

#include <string>

#include "app/error_prompt_window.h"
#include "app/program.h"
#include "ui/colours.h"

namespace bms {

namespace {

using namespace ui::colours;

constexpr ui::Colour voltage_number_green = 0x00E080;
constexpr ui::Colour temperature_number_yellow = 0x00D8D8;

// Groups 1-4 are the voltage numbers of cells 1-16, groups 5-6 the temperature numbers of sensors 1-8.
std::string cell_group_label(int group, int k) {
    // Maps group and position to a running number: group 2, k 3 gives (2 - 1) * 4 + 3 = voltage
    // label 7; group 6, k 4 gives temperature label 8.
    if (group <= 4) return "电压编号标签" + std::to_string((group - 1) * 4 + k);
    return "温度编号标签" + std::to_string((group - 5) * 4 + k);
}

void paint_cell_group(Program& p, int group, ui::Colour colour) {
    // Both public label functions pass their group on unchecked, so a group outside 1 to 6 ends
    // here without effect.
    if (group < 1 || group > 6) return;
    ui::Window& w = p.main();
    for (int k = 1; k <= 4; ++k) w.control(cell_group_label(group, k)).set_bg(colour);
}

// How many ticks the prompt stays after the last tick that saw error_flag raised.
int error_window_ticks(const Program& p) {
    // At the 100 ms refresh, 50 ticks are about 5 seconds and 30 ticks about 3.
    return p.release.at_least("20250101") ? 50 : 30;
}

// The three oldest releases return the run-information lamp to grey only from cyan.
bool oldest_lamps(const Program& p) {
    return p.release.at_most("20230819");
}

// While error_flag is 1 the prompt is requested on every tick, but the lamp and the beep fire only
// on the first. The flag is lowered here on the fifth tick: error_lamp_ticks goes 0 to 5, and
// reaching 5 clears it. The next tick then finds it 0, resets the count and greys the lamp. If it
// is raised again before that tick, the count is not reset, so there is no second beep.
void show_error_indication(Program& p) {
    auto& s = p.state;
    ui::Control& lamp = p.main().control("错误指示灯标签");
    if (s.error_flag == 1) {
        show_error_window(p);
        s.error_window_age = 0;
        if (s.error_lamp_ticks == 0) {
            lamp.set_bg(red);
            lamp.set_text("ERR");
            p.platform.beep();
        }
        if (s.error_lamp_ticks >= 5) s.error_flag = 0;
        s.error_lamp_ticks += 1;
        if (s.error_lamp_ticks >= 5) s.error_flag = 0;
    } else {
        s.error_lamp_ticks = 0;
        if (lamp.bg() != grey) {
            lamp.set_bg(grey);
            lamp.set_text("");
        }
    }
    // The age is zeroed above while the flag is up and counted here in the same tick, so it stands
    // at 1 after the last raised tick. With a limit of 30 it reaches 31, and the window goes, 30
    // ticks later.
    if (p.window_exists("ErrorPromptWindow")) {
        s.error_window_age += 1;
        if (s.error_window_age > error_window_ticks(p)) p.destroy_window("ErrorPromptWindow");
    }
}

}  // namespace

void highlight_cell_group_labels(Program& p, int group) {
    paint_cell_group(p, group, cyan);
}

void restore_cell_group_labels(Program& p, int group) {
    paint_cell_group(p, group, group <= 4 ? voltage_number_green : temperature_number_yellow);
}

void refresh_status_indicators(Program& p) {
    // A tick without a MainWindow leaves the pulse flags raised, and main() is not reached.
    if (!p.window_exists("MainWindow")) return;
    ui::Window& w = p.main();
    auto& s = p.state;

    ui::Control& summary_lamp = w.control("运行信息指示灯");
    if (s.summary_set_complete == 1) {
        summary_lamp.set_fill(cyan);
        s.summary_set_complete = 0;
    } else if (!oldest_lamps(p) || summary_lamp.fill() == cyan) {
        summary_lamp.set_fill(grey);
    }

    // The same release test guards the binder's lookup of this lamp; keep the two in step.
    if (p.release.has_hcm_module()) {
        ui::Control& hcm_lamp = w.control("加热和制冷模块报文指示灯");
        if (s.hcm_message_seen == 1) {
            s.hcm_message_seen = 0;
            hcm_lamp.set_bg(green);
        } else {
            hcm_lamp.set_bg(grey);
        }
    }

    ui::Control& tx = w.control("TX标签");
    if (s.tx_blink == 1) {
        tx.set_bg(white);
        s.tx_blink = 0;
    } else {
        tx.set_bg(red);
    }
    ui::Control& rx = w.control("RX标签");
    if (s.rx_blink == 1) {
        rx.set_bg(white);
        s.rx_blink = 0;
    } else {
        rx.set_bg(green);
    }

    for (int group = 1; group <= 6; ++group) {
        // Groups count from 1, slots from 0. An unlit group is repainted in its normal colour on
        // every tick, so any other colour set on these labels lasts only until the next refresh.
        CellGroupSlot& slot = s.cell_group_slots[group - 1];
        if (slot.highlight) {
            highlight_cell_group_labels(p, group);
            slot.highlight = false;
        } else {
            restore_cell_group_labels(p, group);
        }
    }

    ui::Control& balance_lamp = w.control("均衡详情指示灯");
    if (s.balance_frame_seen == 1) {
        balance_lamp.set_fill(cyan);
        s.balance_frame_seen = 0;
    } else if (balance_lamp.fill() == cyan) {
        balance_lamp.set_fill(grey);
    }

    show_error_indication(p);

    // After the TX lamp step: the lamp shows a counted send on the tick after the one that counted it.
    if (s.line_sent_flag == 1) {
        // One tick adds at most 1, however often the flag was set since the last one.
        s.send_count += 1;
        w.control("发送计数标签").set_text(std::to_string(s.send_count));
        s.tx_blink = 1;
        s.line_sent_flag = 0;
    }
}

void clear_send_counter(Program& p) {
    p.state.send_count = 0;
    p.main().control("发送计数标签").set_text("0");
}

void clear_receive_counter(Program& p) {
    p.state.received_line_count = 0;
    p.main().control("接收计数标签").set_text("0");
}

void install_status_refresh(Program& program) {
    program.add_window_binder("MainWindow", [](Program& p, ui::Window& w) {
        for (const char* name :
             {"运行信息指示灯", "TX标签", "RX标签", "均衡详情指示灯", "错误指示灯标签", "发送计数标签", "接收计数标签"})
            w.control(name);
        if (p.release.has_hcm_module()) w.control("加热和制冷模块报文指示灯");
        for (int group = 1; group <= 6; ++group)
            for (int k = 1; k <= 4; ++k) w.control(cell_group_label(group, k));
        // The handlers capture the Program, not the window, and look MainWindow up when they run.
        w.timer("系统状态刷新定时器").on_tick = [&p] { refresh_status_indicators(p); };
        w.control("清零发送计数按钮").on_click = [&p] { clear_send_counter(p); };
        w.control("清零接收计数按钮").on_click = [&p] { clear_receive_counter(p); };
    });
}

}  // namespace bms
