#include "modules/control_state_line.h"

#include <gtest/gtest.h>

#include "ui/headless/headless_platform.h"
#include "ui/window.h"

namespace bms {
namespace {

constexpr ControlStateWords pcs{"PCS控制目标：", "功率", "W"};
constexpr ControlStateWords global{"", "系数", ""};

TEST(ControlStateLine, GridModeDirectionAndValue) {
    struct Case {
        const char* word1;
        const char* word2;
        ControlStateWords words;
        const char* text;
    };
    const Case cases[] = {
        {"80000003", "C4BB8000", pcs, "PCS控制目标：并网，模式3，充电，功率-1500.000000W"},
        {"00000002", "3F000000", global, "离网，模式2，放电，系数0.500000"},
        // Only bit 3 of the first character is the grid flag; the mode digit is shown as it stands.
        {"7000000X", "00000000", global, "离网，模式X，待机，系数0.000000"},
        {"F0000001", "00000000", global, "并网，模式1，待机，系数0.000000"},
        // Standby within 1e-7 of zero: 5e-8 (3356BF95) is standby, the float just above 1e-7
        // (33D6BF95) discharges, -2e-7 (B456BF95) charges.
        {"00000000", "3356BF95", global, "离网，模式0，待机，系数0.000000"},
        {"00000000", "33D6BF95", global, "离网，模式0，放电，系数0.000000"},
        {"00000000", "B456BF95", global, "离网，模式0，充电，系数-0.000000"},
        // A short data word has no mode digit; an unreadable value reads as 0.
        {"8", "XYZ", pcs, "PCS控制目标：并网，模式，待机，功率0.000000W"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(control_state_text(c.word1, c.word2, c.words), c.text) << c.word1 << " " << c.word2;
}

TEST(ControlStateLine, EveryFrameFlipsTheBackground) {
    ui::HeadlessPlatform platform{"/tmp"};
    ui::Window window{platform, "StateWindow"};
    ui::Control& label = window.add_control("state", ui::ControlKind::label);
    label.set_bg(0x123456);
    show_control_state(label, "00000001", "00000000", global);
    EXPECT_EQ(label.bg(), 0xC0C0C0u);
    show_control_state(label, "00000001", "00000000", global);
    EXPECT_EQ(label.bg(), 0xFFFFFFu);
    EXPECT_EQ(label.text(), "离网，模式1，待机，系数0.000000");
}

}  // namespace
}  // namespace bms
