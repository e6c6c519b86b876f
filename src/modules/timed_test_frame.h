#pragma once
// The test group of the charging-module windows (MPPT, charger module): while its check box is
// checked, its timer sends a current and a voltage from two edit boxes as one CAN frame every second
// (data word 1 the current, data word 2 the voltage, each the bit pattern of its single-precision
// number). A tick goes out only while both boxes hold finite decimal numbers; otherwise it sends
// nothing and raises error_flag, as a refused request does, and the first such tick says why in the
// log. The timer stops with its window.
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

// One tick: the frame, or error_flag when a box holds no usable number.
void send_timed_test_frame(Program& p, ui::Window& window, const TimedTestFrame& frame);

}  // namespace bms
