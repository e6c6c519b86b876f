#pragma once
// The status frame of a charging module (MPPT 09A21071, charger module 09A210B1) and the two lamps
// its window drives from it: every frame raises the message flag, and bit 3 of data word 1's first
// character is the module's parameter fault. Timer "时钟1" (200 ms) lights the message lamp for one
// tick per frame; "时钟2" (500 ms) blinks "参数故障指示灯" red while the fault flag is raised. The
// flags are program-wide: they keep their values while the window is closed.
#include <string_view>

namespace ui {
class Window;
}

namespace bms {

struct ModuleStatusFlags {
    int message_seen = 0;     // pulse flag, taken by the message lamp
    int parameter_fault = 0;  // 1 while the last status frame reported a parameter fault
};

void take_module_status_frame(ModuleStatusFlags& flags, std::string_view data_word_1);

// The window's created event: starts both timers and binds them to the lamps.
void start_module_status_lamps(ui::Window& window, ModuleStatusFlags& flags, const char* message_lamp);

}  // namespace bms
