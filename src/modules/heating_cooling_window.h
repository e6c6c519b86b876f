#pragma once
// The heating and cooling module: its window of eight one-byte items, read and written either as
// the settings the module keeps (requests 09A0FE10, replies 09A1FE11) or as temporary adjustments
// lost when the module restarts (09A0FE12, 09A1FE13), in a command layout of its own:
//
//   read item NN:   "00" NN "FFFF", "FFFFFFFF"   ->  "00" NN "AA" value
//   write item NN:  "01" NN "00" value, "FFFFFFFF" ->  "01" NN "AA" value
//
// and its status frame 09A1FE0F (byte 0: bit 0 fault, bit 1 cooling, bit 2 heating), decoded
// whether or not the window is open, which the main window's three lamps show while it is fresh.
#include <string>

namespace bms {
class Program;

// What the module keeps for the whole run, open window or not.
struct HeatingCoolingState {
    std::string hcm_message_id = "09A0FE10";
    int hcm_fault = 0;
    int hcm_cooling_active = 0;
    int hcm_heating_active = 0;
};

// The 500 ms blink's lamp routine (the main window's cooling, heating and fault lamps).
void show_hcm_lamps(Program& program);

}  // namespace bms
