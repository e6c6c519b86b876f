/*
 * Drives the periodic work of a started program by advancing the platform's clock and reading
 * colours, hook calls and window positions afterwards. A test plays the dispatcher: it raises a
 * flag in the shared state, lets a tick consume it, and looks at the control. The lamp refresh and
 * the error prompt are stepped by 100 ms, the warning blink by 500 ms, so the exact amount
 * advanced decides how many ticks have run.
 */
#include "app/status_refresh.h"

#include <gtest/gtest.h>

#include "../support/program_fixture.h"

namespace bms {
namespace {

using testing::StartedProgram;

// The refresh runs every 100 ms from start-up; the dispatcher's pulse flags are raised between ticks.
TEST(StatusRefresh, PulseFlagsLightTheirLampsForOneTick) {
    StartedProgram t;
    auto& s = t.p().state;
    ui::Control& summary = t.control("运行信息指示灯");
    ui::Control& hcm = t.control("加热和制冷模块报文指示灯");
    ui::Control& balance = t.control("均衡详情指示灯");
    ui::Control& rx = t.control("RX标签");
    s.summary_set_complete = 1;
    s.hcm_message_seen = 1;
    s.balance_frame_seen = 1;
    s.rx_blink = 1;
    t.platform->advance(100);
    // Colours are written blue, green, red, so 0xFFFF00 is cyan and 0x0000FF is red.
    EXPECT_EQ(summary.fill(), 0xFFFF00u);
    EXPECT_EQ(hcm.bg(), 0x00FF00u);
    EXPECT_EQ(balance.fill(), 0xFFFF00u);
    EXPECT_EQ(rx.bg(), 0xFFFFFFu);
    // The tick that lights a lamp also takes its flag back. Without that the next tick would light
    // it again instead of returning it to its resting colour.
    EXPECT_EQ(s.summary_set_complete + s.hcm_message_seen + s.balance_frame_seen + s.rx_blink, 0);
    t.platform->advance(100);
    EXPECT_EQ(summary.fill(), 0xC0C0C0u);
    EXPECT_EQ(hcm.bg(), 0xC0C0C0u);
    EXPECT_EQ(balance.fill(), 0xC0C0C0u);
    EXPECT_EQ(rx.bg(), 0x00FF00u);

    // The balance lamp returns to grey only from cyan; the run-information lamp from any colour.
    balance.set_fill(0x123456);
    summary.set_fill(0x123456);
    t.platform->advance(100);
    EXPECT_EQ(balance.fill(), 0x123456u);
    EXPECT_EQ(summary.fill(), 0xC0C0C0u);
}

TEST(StatusRefresh, OldestReleasesReturnTheRunInformationLampOnlyFromCyan) {
    StartedProgram t("20230819");
    ui::Control& summary = t.control("运行信息指示灯");
    // This release has no such lamp, so the refresh must manage without the control.
    EXPECT_EQ(t.p().main().find("加热和制冷模块报文指示灯"), nullptr);
    t.p().state.summary_set_complete = 1;
    t.platform->advance(100);
    EXPECT_EQ(summary.fill(), 0xFFFF00u);
    t.platform->advance(100);
    EXPECT_EQ(summary.fill(), 0xC0C0C0u);
    summary.set_fill(0x123456);
    t.platform->advance(100);
    EXPECT_EQ(summary.fill(), 0x123456u);
}

TEST(StatusRefresh, FreshCellGroupsAreHighlightedForOneTick) {
    StartedProgram t;
    auto& slots = t.p().state.cell_group_slots;
    // Slots hold four values each: 0 to 3 are the cells, 4 to 7 the sensors. Slot 5 is thus the
    // second sensor group.
    slots[1].highlight = true;  // cells 5-8
    slots[5].highlight = true;  // sensors 5-8
    t.platform->advance(100);
    for (int i = 1; i <= 16; ++i)
        EXPECT_EQ(t.control("电压编号标签" + std::to_string(i)).bg(), i >= 5 && i <= 8 ? 0xFFFF00u : 0x00E080u) << i;
    for (int j = 1; j <= 8; ++j)
        EXPECT_EQ(t.control("温度编号标签" + std::to_string(j)).bg(), j >= 5 ? 0xFFFF00u : 0x00D8D8u) << j;
    EXPECT_FALSE(slots[1].highlight);
    // Raised again before the next tick: stays lit; then back to its colour.
    slots[1].highlight = true;
    t.platform->advance(100);
    EXPECT_EQ(t.control("电压编号标签5").bg(), 0xFFFF00u);
    // The sensor group was not raised again, so it falls back one tick before the cells do.
    EXPECT_EQ(t.control("温度编号标签5").bg(), 0x00D8D8u);
    t.platform->advance(100);
    EXPECT_EQ(t.control("电压编号标签8").bg(), 0x00E080u);
}

TEST(WarningBlink, SettingHintAndNewVersionHintAlternate) {
    StartedProgram t;
    ui::Control& hint = t.control("设置提示信息标签");
    ui::Control& version = t.control("新版提示");
    // Kept from the start, because the expected colour here is whatever the window already had.
    const ui::Colour untouched = version.bg();
    t.platform->advance(500);
    EXPECT_EQ(hint.bg(), 0x0000FFu);
    EXPECT_EQ(version.bg(), untouched);  // no new version: the hint is left alone
    t.p().state.new_version_available = 1;
    // Both hints take their colour from the same phase. The version hint joins at the second step,
    // with white beside yellow, and turns cyan when the setting hint is red again.
    t.platform->advance(500);
    EXPECT_EQ(hint.bg(), 0x00FFFFu);
    EXPECT_EQ(version.bg(), 0xFFFFFFu);
    t.platform->advance(500);
    EXPECT_EQ(hint.bg(), 0x0000FFu);
    EXPECT_EQ(version.bg(), 0xFFFF00u);
}

TEST(WarningBlink, RunsTheHeatingCoolingLampsExceptInTheOldestReleases) {
    for (const char* version : {"20250101", "20231206", "20230819"}) {
        StartedProgram t(version);
        int runs = 0;
        t.p().hooks.show_hcm_lamps = [&runs] { ++runs; };
        t.platform->advance(1000);
        // A blink period of 500 ms fits twice into the 1000 ms advanced.
        EXPECT_EQ(runs, std::string(version) == "20230819" ? 0 : 2) << version;
    }
}

TEST(ErrorPrompt, OpensCentredOnMainWindowAndStaysWhereItOpened) {
    StartedProgram t;
    ui::Window& main = t.p().main();
    main.set_left(101);
    main.set_top(51);
    main.set_width(1025);
    main.set_height(561);
    t.p().state.error_flag = 1;
    t.platform->advance(100);
    ui::Window* prompt = t.p().window("ErrorPromptWindow");
    ASSERT_NE(prompt, nullptr);
    // 101 + 512.5 - 190 = 423.5 and 51 + 280.5 - 100 = 231.5, truncated.
    EXPECT_EQ(prompt->left(), 423);
    EXPECT_EQ(prompt->top(), 231);
    main.set_left(0);
    // Raising the flag while the prompt is open must not centre it again on the moved main window.
    t.p().state.error_flag = 1;
    t.platform->advance(100);
    EXPECT_EQ(prompt->left(), 423);
    // Truncation is toward zero for a place left of the screen.
    t.p().destroy_window("ErrorPromptWindow");
    main.set_left(-300);
    main.set_width(11);
    // The flag is not raised anew here, yet a new prompt is expected. The old pointer belonged to
    // the destroyed window, so it is fetched again.
    t.platform->advance(100);
    prompt = t.p().window("ErrorPromptWindow");
    ASSERT_NE(prompt, nullptr);
    // Rounding down would give -485 instead.
    EXPECT_EQ(prompt->left(), -484);  // -300 + 5.5 - 190 = -484.5
}

}  // namespace
}  // namespace bms
