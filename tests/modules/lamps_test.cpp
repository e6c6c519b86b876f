#include "modules/lamps.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui/headless/headless_platform.h"
#include "ui/window.h"

namespace bms {
namespace {

using lamps::MessageLampPolicy;

constexpr ui::Colour green = 0x00FF00, white = 0xFFFFFF, red = 0x0000FF;

struct LampWindow {
    ui::HeadlessPlatform platform{"/tmp"};
    ui::Window window{platform, "LampWindow"};
    ui::Control& lamp = window.add_control("lamp", ui::ControlKind::label);
};

// Frames seen before each tick (1 = a frame came) against the colour after it, for both policies.
TEST(MessageLamp, PoliciesDifferOnlyWhileFramesKeepComing) {
    struct Case {
        MessageLampPolicy policy;
        std::vector<int> seen;
        std::vector<ui::Colour> shown;
    };
    const Case cases[] = {
        {MessageLampPolicy::blinks, {1, 0, 0}, {green, white, white}},
        {MessageLampPolicy::blinks, {1, 1, 1, 1}, {green, white, green, white}},
        {MessageLampPolicy::holds, {1, 0, 0}, {green, white, white}},
        {MessageLampPolicy::holds, {1, 1, 1, 1}, {green, green, green, green}},
    };
    for (const Case& c : cases) {
        LampWindow w;
        int seen = 0;
        std::vector<ui::Colour> shown;
        std::vector<int> left;
        for (int frame : c.seen) {
            if (frame) seen = 1;
            lamps::show_message_lamp(w.lamp, seen, c.policy);
            shown.push_back(w.lamp.bg());
            left.push_back(seen);
        }
        EXPECT_EQ(shown, c.shown);
        // A blinking lamp leaves the pulse it could not show for the next tick.
        for (size_t i = 0; i < left.size(); ++i)
            EXPECT_EQ(left[i], c.shown[i] == white && c.seen[i] ? 1 : 0) << "tick " << i;
    }
}

TEST(BlinkLamp, AlternatesWhileRaisedAndGoesWhiteWhenDropped) {
    LampWindow w;
    w.lamp.set_fill(0x123456);  // any colour but red turns red
    lamps::blink_flag_lamp(w.lamp, 1);
    EXPECT_EQ(w.lamp.fill(), red);
    lamps::blink_flag_lamp(w.lamp, 1);
    EXPECT_EQ(w.lamp.fill(), white);
    lamps::blink_flag_lamp(w.lamp, 1);
    EXPECT_EQ(w.lamp.fill(), red);
    lamps::blink_flag_lamp(w.lamp, 0);
    EXPECT_EQ(w.lamp.fill(), white);
    const auto revision = w.lamp.revision();
    lamps::blink_flag_lamp(w.lamp, 0);
    EXPECT_EQ(w.lamp.revision(), revision);  // an idle lamp is not repainted
}

TEST(LatchedLamp, TakesTheFlagAndTurnsWhiteOnTheNextTickWithoutIt) {
    LampWindow w;
    int flag = 1;
    lamps::show_latched_lamp(w.lamp, flag);
    EXPECT_EQ(w.lamp.fill(), red);
    EXPECT_EQ(flag, 0);
    lamps::show_latched_lamp(w.lamp, flag);
    EXPECT_EQ(w.lamp.fill(), white);
    flag = 1;
    lamps::show_latched_lamp(w.lamp, flag);
    flag = 1;  // raised again before the next tick: stays red
    lamps::show_latched_lamp(w.lamp, flag);
    EXPECT_EQ(w.lamp.fill(), red);
}

}  // namespace
}  // namespace bms
