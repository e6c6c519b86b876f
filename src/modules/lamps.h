#pragma once
// The lamps of the module windows, driven by their timers from flags that the decoders raise.
//
// Message lamp: a label lit green through its background for frames seen since the last tick. Two
// policies: `blinks` lights it only from another colour, so frames that keep coming make it alternate
// green and white (the PCS, EMS, MPPT and charger-module windows); `holds` lights it on every tick
// that saw a frame, so a steady stream keeps it green (the insulation monitor).
//
// Blink lamp: a shape box whose fill alternates red and white on each tick while its flag is raised,
// and turns white when the flag drops (parameter faults, BMS time-out).
//
// Latched lamp: a shape box painted red by a raised flag, which the tick then clears; a tick without
// the flag paints it white. Run on alternate ticks, one alarm keeps it red for two ticks.
//
// No routine paints a lamp the colour it already has, so an idle lamp costs its view nothing.
#include "ui/control.h"

namespace bms::lamps {

enum class MessageLampPolicy { blinks, holds };

// One tick of a message lamp; `seen` is the pulse flag, cleared when the tick takes it.
void show_message_lamp(ui::Control& lamp, int& seen, MessageLampPolicy policy);

// One tick of a blink lamp, by its flag (1 raised).
void blink_flag_lamp(ui::Control& lamp, int flag);

// One tick of a latched lamp; a raised flag is taken (cleared).
void show_latched_lamp(ui::Control& lamp, int& flag);

}  // namespace bms::lamps
