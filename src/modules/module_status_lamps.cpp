/*
 * Decoding only records flags; the window's two timers later turn them into lamp colours, each at
 * its own pace.
 */
#include "modules/module_status_lamps.h"

#include "modules/lamps.h"
#include "text/conversions.h"
#include "ui/window.h"

namespace bms {

// A leading "9" has the 8 bit and raises the fault; a leading "7" lacks it and clears the fault.
void take_module_status_frame(ModuleStatusFlags& flags, std::string_view data_word_1) {
    flags.message_seen = 1;
    // A character that is no hexadecimal digit reads as 0: no fault.
    flags.parameter_fault = (hex_value(data_word_1.substr(0, 1)) & 8) == 8 ? 1 : 0;
}

void start_module_status_lamps(ui::Window& window, ModuleStatusFlags& flags, const char* message_lamp) {
    ui::Control& message = window.control(message_lamp);
    ui::Control& fault = window.control("参数故障指示灯");
    ui::Timer& message_timer = window.timer("时钟1");
    ui::Timer& fault_timer = window.timer("时钟2");
    // The handlers hold references, so the flags must outlive the window's timers.
    message_timer.on_tick = [&message, &flags] {
        lamps::show_message_lamp(message, flags.message_seen, lamps::MessageLampPolicy::blinks);
    };
    fault_timer.on_tick = [&fault, &flags] { lamps::blink_flag_lamp(fault, flags.parameter_fault); };
    message_timer.set_period(200);
    fault_timer.set_period(500);
}

}  // namespace bms
