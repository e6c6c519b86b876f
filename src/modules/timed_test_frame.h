#pragma once
// The test group of the charging-module windows (MPPT, charger module): while its check box is
// checked, its timer sends a current and a voltage from two edit boxes as one CAN frame every second
// (data word 1 the current, data word 2 the voltage, each as float_text_to_hex8 encodes its text).
// Nothing is checked: an empty box or a text that is no number goes out as float_text_to_hex8 makes
// it ("00000000"), so the module sees exactly what the boxes say. The timer stops with its window.
#include <string>

namespace ui {
class Window;
}

namespace bms {
class Program;

struct TimedTestFrame {
    const char* check_box;    // "定时发送"
    const char* timer;        // left stopped by the window definition
    const char* current_box;  // data word 1
    const char* voltage_box;  // data word 2
    // The frame's identifier, chosen at each tick (a radio of the group may pick it).
    std::string (*identifier)(const ui::Window& window);
};

// Binds the check box's click (timer on at 1000 ms when checked, else stopped) and the timer's tick.
void bind_timed_test_frame(Program& p, ui::Window& window, const TimedTestFrame& frame);

// One tick: the frame from the boxes as they stand.
void send_timed_test_frame(Program& p, ui::Window& window, const TimedTestFrame& frame);

}  // namespace bms
