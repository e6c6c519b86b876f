#include "modules/timed_test_frame.h"

#include "app/program.h"
#include "link/request_sender.h"
#include "text/conversions.h"
#include "ui/window.h"

namespace bms {

namespace {

constexpr int test_period_ms = 1000;

}  // namespace

void bind_timed_test_frame(Program& p, ui::Window& window, const TimedTestFrame& frame) {
    ui::Control& box = window.control(frame.check_box);
    ui::Timer& timer = window.timer(frame.timer);
    window.control(frame.current_box);
    window.control(frame.voltage_box);
    box.on_click = [&box, &timer] { timer.set_period(box.checked() ? test_period_ms : 0); };
    timer.on_tick = [&p, &window, frame] { send_timed_test_frame(p, window, frame); };
}

void send_timed_test_frame(Program& p, ui::Window& window, const TimedTestFrame& frame) {
    send_can_request(p, frame.identifier(window), float_text_to_hex8(window.control(frame.current_box).text()),
                     float_text_to_hex8(window.control(frame.voltage_box).text()));
}

}  // namespace bms
