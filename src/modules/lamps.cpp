/*
 * Each routine works out one tick's colour from a flag and, for the alternating lamps, from the
 * colour the lamp already shows.
 */
#include "modules/lamps.h"

#include "ui/colours.h"

namespace bms::lamps {

using namespace ui::colours;

namespace {

void paint_bg(ui::Control& c, ui::Colour colour) {
    if (c.bg() != colour) c.set_bg(colour);
}

void paint_fill(ui::Control& c, ui::Colour colour) {
    if (c.fill() != colour) c.set_fill(colour);
}

}  // namespace

void show_message_lamp(ui::Control& lamp, int& seen, MessageLampPolicy policy) {
    // Under `blinks`, a frame that finds the lamp green stays pending: this tick paints white
    // without clearing `seen`, and the next one lights green.
    const bool may_light = policy == MessageLampPolicy::holds || lamp.bg() != green;
    if (may_light && seen == 1) {
        seen = 0;
        paint_bg(lamp, green);
    } else {
        paint_bg(lamp, white);
    }
}

void blink_flag_lamp(ui::Control& lamp, int flag) {
    if (flag == 1)
        lamp.set_fill(lamp.fill() == red ? white : red);
    else
        paint_fill(lamp, white);
}

void show_latched_lamp(ui::Control& lamp, int& flag) {
    if (flag == 1) {
        paint_fill(lamp, red);
        flag = 0;
    } else {
        paint_fill(lamp, white);
    }
}

}  // namespace bms::lamps
