#include "modules/timed_test_frame.h"

#include <cmath>
#include <optional>

#include "app/language.h"
#include "app/program.h"
#include "link/request_sender.h"
#include "text/conversions.h"
#include "ui/window.h"

namespace bms {

namespace {

constexpr int test_period_ms = 1000;

// The box's number as float_text_to_hex8 sends it, or nothing for a text that is no decimal number
// or whose single-precision value is not finite.
std::optional<std::string> number_word(const std::string& text) {
    if (!is_decimal_number_text(text) || !std::isfinite(decimal_text_to_float(text))) return std::nullopt;
    return float_text_to_hex8(text);
}

// Whether the window's last tick was refused, so a refusal is logged once, not every second.
struct TestFrameRefusal {
    explicit TestFrameRefusal(ui::Window&) {}
    bool logged = false;
};

}  // namespace

void bind_timed_test_frame(Program& p, ui::Window& window, const TimedTestFrame& frame) {
    ui::Control& box = window.control(frame.check_box);
    ui::Timer& timer = window.timer(frame.timer);
    window.control(frame.current_box);
    window.control(frame.voltage_box);
    box.on_click = [&box, &timer, &window] {
        window.part<TestFrameRefusal>().logged = false;
        timer.set_period(box.checked() ? test_period_ms : 0);
    };
    timer.on_tick = [&p, &window, frame] { send_timed_test_frame(p, window, frame); };
}

void send_timed_test_frame(Program& p, ui::Window& window, const TimedTestFrame& frame) {
    const auto current = number_word(window.control(frame.current_box).text());
    const auto voltage = number_word(window.control(frame.voltage_box).text());
    bool& logged = window.part<TestFrameRefusal>().logged;
    if (!current || !voltage) {
        p.state.error_flag = 1;
        if (!logged)
            call_hook(p.hooks.log_message,
                      std::string(is_english(p) ? "Test frame not sent: current and voltage must be numbers!\r\n"
                                                : "测试帧未发送：电流和电压必须是数值！\r\n"));
        logged = true;
        return;
    }
    logged = false;
    send_can_request(p, frame.identifier(window), *current, *voltage);
}

}  // namespace bms
