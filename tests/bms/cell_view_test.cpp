/*
 * Tests the table of cell voltages, balancing flags and temperatures, and the buttons that choose
 * which BIC is read. Most tests fill the shared state with store_cells, as decoded frames would,
 * then call the show hooks through draw and read the labels. Counts and channel masks in that
 * state decide which values give way to a star. The navigation tests must first call
 * turn_cell_view_on, since the buttons work only after an installed count has arrived and the
 * check box is set.
 */
#include "bms/cell_view.h"

#include <gtest/gtest.h>

#include "../support/program_fixture.h"

namespace bms {
namespace {

using testing::StartedProgram;

std::string voltage(int i) {
    return "单体" + std::to_string(i) + "电压标签";
}
std::string balancing(int i) {
    return "单体" + std::to_string(i) + "平衡标签";
}
std::string temperature(int j) {
    return "温度" + std::to_string(j) + "标签";
}

// Cells 1..16 hold 3000 + i mV, sensors 1..8 hold j - 5 degrees, as the dispatcher stores them.
void store_cells(Program& p, int cells, int sensors) {
    // All 16 cells and 8 sensors are stored whatever the counts say, so a star above a count comes
    // from the count and not from an absent value. Cell 7 (i = 6) lands in slot 1 at index 2 as
    // 3007; sensor 6 (j = 5) lands in slot 5 at index 1 as 1.
    for (int i = 0; i < 16; ++i)
        p.state.cell_group_slots[static_cast<size_t>(i / 4)].values[static_cast<size_t>(i % 4)] = 3001 + i;
    for (int j = 0; j < 8; ++j)
        p.state.cell_group_slots[static_cast<size_t>(4 + j / 4)].values[static_cast<size_t>(j % 4)] = j - 4;
    p.state.shown_bic_cell_count = cells;
    p.state.shown_bic_sensor_count = sensors;
}

// The balancing field is a decimal text whose bit i - 1 belongs to cell i, so 65535 marks all 16
// cells as balancing.
void draw(Program& p, const std::string& balancing_field) {
    call_hook(p.hooks.show_cell_balancing_flags, balancing_field);
    call_hook(p.hooks.show_cell_voltages);
    call_hook(p.hooks.show_cell_temperatures);
}

TEST(CellTable, CellsAndSensorsAboveTheCountsShowAStar) {
    StartedProgram t;
    store_cells(t.p(), 12, 3);
    draw(t.p(), "65535");
    for (int i = 1; i <= 16; ++i) {
        // The expected text is built from millivolts by putting a point after the first digit:
        // cell 5 holds 3005 and reads 3.005V. This works because the stored values have four
        // digits.
        EXPECT_EQ(t.control(voltage(i)).text(), i <= 12 ? std::to_string(3001 + i - 1).insert(1, ".") + "V" : "*") << i;
        EXPECT_EQ(t.control(balancing(i)).text(), i <= 12 ? "ON" : "*") << i;
        EXPECT_EQ(t.control(balancing(i)).fg(), i <= 12 ? 0x0000FFu : 0x000000u) << i;
        EXPECT_EQ(t.control(voltage(i)).bg(), 0x00FF80u);
    }
    for (int j = 1; j <= 8; ++j) {
        EXPECT_EQ(t.control(temperature(j)).text(), j <= 3 ? std::to_string(j - 5) : "*") << j;
        EXPECT_EQ(t.control(temperature(j)).bg(), 0x9BCDFFu);
    }
}

TEST(CellTable, BalancingBitsAndNumberTexts) {
    StartedProgram t;
    store_cells(t.p(), 16, 8);
    t.p().state.cell_group_slots[0].values[0] = 3456;
    draw(t.p(), "32770");  // bits 1 and 15: cells 2 and 16
    EXPECT_EQ(t.control(voltage(1)).text(), "3.456V");
    EXPECT_EQ(t.control(temperature(1)).text(), "-4");
    for (int i = 1; i <= 16; ++i) EXPECT_EQ(t.control(balancing(i)).text(), i == 2 || i == 16 ? "ON" : "OFF") << i;
    // Black is the colour of OFF as well as of a star; red is kept for ON.
    EXPECT_EQ(t.control(balancing(3)).fg(), 0x000000u);
}

TEST(CellTable, ACountOfZeroShowsEveryCellAsAStar) {
    StartedProgram t;
    store_cells(t.p(), 0, 0);
    // With values stored and all balancing bits set, nothing but the zero count can produce the
    // stars. Zero must not be taken for a count that is still unknown.
    draw(t.p(), "65535");
    for (int i = 1; i <= 16; ++i) {
        EXPECT_EQ(t.control(voltage(i)).text(), "*");
        EXPECT_EQ(t.control(balancing(i)).text(), "*");
    }
    for (int j = 1; j <= 8; ++j) EXPECT_EQ(t.control(temperature(j)).text(), "*");
}

TEST(CellTable, MaskedChannelsShowAStarUntilShownOnce) {
    StartedProgram t;
    store_cells(t.p(), 16, 8);
    // Bits count from cell 1, so 0x0005 hides cells 1 and 3, and 0x02 below hides sensor 2.
    t.p().state.voltage_channel_mask = 0x0005;
    t.p().state.temperature_channel_mask = 0x02;
    draw(t.p(), "0");
    EXPECT_EQ(t.control(voltage(1)).text(), "*");
    EXPECT_EQ(t.control(voltage(2)).text(), "3.002V");
    EXPECT_EQ(t.control(voltage(3)).text(), "*");
    EXPECT_EQ(t.control(balancing(1)).text(), "OFF");  // the balancing column knows no mask
    EXPECT_EQ(t.control(temperature(2)).text(), "*");

    // The button both clears the masks and redraws, so the hidden values appear without a new
    // frame. They were in the store all along; a mask affects only what is shown.
    ASSERT_TRUE(t.control("临时查看一次被屏蔽的单体数据按钮").user_click());
    EXPECT_EQ(t.control(voltage(1)).text(), "3.001V");
    EXPECT_EQ(t.control(voltage(3)).text(), "3.003V");
    EXPECT_EQ(t.control(temperature(2)).text(), "-3");
    EXPECT_EQ(t.p().state.voltage_channel_mask, 0u);
    EXPECT_EQ(t.p().state.temperature_channel_mask, 0u);

    // The next cell frame 1 brings the mask back; the next frame of cells 1-4 redraws with it.
    t.p().state.voltage_channel_mask = 0x0005;
    call_hook(t.p().hooks.show_cell_voltages);
    EXPECT_EQ(t.control(voltage(1)).text(), "*");
}

TEST(CellTable, TheTwoOldestReleasesKnowNoMasks) {
    for (const char* version : {"20230307", "20230817"}) {
        StartedProgram t(version);
        EXPECT_EQ(t.p().main().find("临时查看一次被屏蔽的单体数据按钮"), nullptr);
        store_cells(t.p(), 16, 8);
        t.p().state.voltage_channel_mask = 0x0005;
        t.p().state.temperature_channel_mask = 0x01;
        draw(t.p(), "0");
        EXPECT_EQ(t.control(voltage(1)).text(), "3.001V") << version;
        EXPECT_EQ(t.control(temperature(1)).text(), "-4") << version;
    }
    // The same mask does take effect in this release, which puts the change between 20230817 and
    // 20230819 among the versions tried here.
    StartedProgram t("20230819");
    store_cells(t.p(), 16, 8);
    t.p().state.voltage_channel_mask = 0x0001;
    draw(t.p(), "0");
    EXPECT_EQ(t.control(voltage(1)).text(), "*");
}

// The installed-BIC-count reply enables the check box; checking it enables the navigation.
void turn_cell_view_on(StartedProgram& t, const char* count_word) {
    // The first byte of the data word is the count: 03FFFFFF reports three installed BICs. The
    // reply has to come before the click, because the check box is disabled until then and the
    // click would be refused.
    t.decode("show_installed_bic_count", "09A10101", count_word);
    ASSERT_TRUE(t.control("读取单体信息选择框").user_click());
}

TEST(BicSelection, StaysWithinOneAndTheInstalledCount) {
    StartedProgram t;
    turn_cell_view_on(t, "03FFFFFF");
    EXPECT_EQ(t.control("计划读取的BIC编号标签").text(), "1");
    EXPECT_TRUE(t.control("上一个BIC按钮").enabled());
    t.control("上一个BIC按钮").user_click();
    EXPECT_EQ(t.p().state.planned_bic_number, 1);
    // The third press would lead to 4 and is held at the installed count.
    for (int expected : {2, 3, 3}) {
        t.control("下一个BIC按钮").user_click();
        EXPECT_EQ(t.p().state.planned_bic_number, expected);
        EXPECT_EQ(t.control("计划读取的BIC编号标签").text(), std::to_string(expected));
    }
    t.control("上一个BIC按钮").user_click();
    EXPECT_EQ(t.control("计划读取的BIC编号标签").text(), "2");

    // A smaller count reported later takes effect at the next press of the next button.
    t.decode("show_installed_bic_count", "09A10101", "01FFFFFF");
    // The reply alone does not move the selection, so 2 stays although one BIC is left. The next
    // press then lands on the new count, going down from 2 to 1.
    EXPECT_EQ(t.p().state.planned_bic_number, 2);
    t.control("下一个BIC按钮").user_click();
    EXPECT_EQ(t.p().state.planned_bic_number, 1);
    t.control("下一个BIC按钮").user_click();
    EXPECT_EQ(t.p().state.planned_bic_number, 1);
}

TEST(BicSelection, ACountOfZeroLeadsTheNextButtonToZero) {
    StartedProgram t;
    turn_cell_view_on(t, "00FFFFFF");
    // The upper limit wins over the lower one: starting from 1, the press is held to a count of 0.
    t.control("下一个BIC按钮").user_click();
    EXPECT_EQ(t.p().state.planned_bic_number, 0);
    EXPECT_EQ(t.control("计划读取的BIC编号标签").text(), "0");
}

TEST(BicSelection, NavigationClearsTheMasksButKeepsTheTable) {
    StartedProgram t;
    turn_cell_view_on(t, "05FFFFFF");
    store_cells(t.p(), 16, 8);
    draw(t.p(), "0");
    t.p().state.voltage_channel_mask = 0x7FFF;
    t.p().state.temperature_channel_mask = 0x7F;
    t.control("下一个BIC按钮").user_click();
    EXPECT_EQ(t.p().state.voltage_channel_mask, 0u);
    EXPECT_EQ(t.p().state.temperature_channel_mask, 0u);
    // The table still shows the previous BIC's values after the press, until new frames replace
    // them.
    EXPECT_EQ(t.control(voltage(5)).text(), "3.005V");
    // Set again because the first press has already cleared it, and the previous button must be
    // seen to do the same.
    t.p().state.voltage_channel_mask = 0x1;
    t.control("上一个BIC按钮").user_click();
    EXPECT_EQ(t.p().state.voltage_channel_mask, 0u);
}

TEST(CellInfoMode, UncheckingClearsTheViewAndReturnsToBicOne) {
    StartedProgram t;
    turn_cell_view_on(t, "05FFFFFF");
    t.control("下一个BIC按钮").user_click();
    store_cells(t.p(), 16, 8);
    draw(t.p(), "65535");
    t.control("实时返回的BIC编号标签").set_text("2");
    t.p().state.voltage_channel_mask = 0x3;

    // The helper left the box checked, so this click unchecks it and the one further down checks
    // it again.
    ASSERT_TRUE(t.control("读取单体信息选择框").user_click());
    EXPECT_EQ(t.p().state.planned_bic_number, 1);
    EXPECT_FALSE(t.control("上一个BIC按钮").enabled());
    EXPECT_FALSE(t.control("下一个BIC按钮").enabled());
    EXPECT_EQ(t.control("计划读取的BIC编号标签").text(), "*");
    EXPECT_EQ(t.control("实时返回的BIC编号标签").text(), "*");
    EXPECT_EQ(t.control(voltage(1)).text(), "*");
    EXPECT_EQ(t.control(balancing(1)).fg(), 0x000000u);
    EXPECT_EQ(t.p().state.voltage_channel_mask, 0x3u);  // only checking clears the masks

    ASSERT_TRUE(t.control("读取单体信息选择框").user_click());
    EXPECT_EQ(t.control("计划读取的BIC编号标签").text(), "1");
    EXPECT_EQ(t.p().state.voltage_channel_mask, 0u);
}

TEST(CommunicationButtonResets, EverythingShowsAStarButTheStoreKeepsCountsAndMasks) {
    StartedProgram t;
    turn_cell_view_on(t, "05FFFFFF");
    store_cells(t.p(), 16, 8);
    draw(t.p(), "65535");
    t.p().state.voltage_channel_mask = 0x0005;
    // Raised so that the reset can be seen to leave it alone while it zeroes the values of the
    // same slot.
    t.p().state.cell_group_slots[2].highlight = true;
    for (const char* name : {"电量标签", "最高BIC温度显示标签", "剩余电量显示标签", "实时返回的BIC电路温度标签"})
        t.control(name).set_text("12");
    t.control("电量进度条").set_value(55);
    t.control("新密码编辑框").set_text("abc");
    t.control("重复输入密码编辑框").set_text("abc");

    // Two hooks share the work: the test calls both before it looks, so it checks their joint
    // result and not which hook clears which label.
    call_hook(t.p().hooks.reset_main_summary_labels);
    call_hook(t.p().hooks.reset_bic_view);

    for (const char* name : {"电量标签", "最高BIC温度显示标签", "剩余电量显示标签", "监视界面的安装BIC数量显示标签",
                             "实时返回的BIC电路温度标签", "实时返回的BIC编号标签", "计划读取的BIC编号标签"})
        EXPECT_EQ(t.control(name).text(), "*") << name;
    // The installed count is shown in two places. The copy on the calibration page keeps its 5,
    // while the one on the monitoring page turns into a star.
    EXPECT_EQ(t.control("参数标定界面安装BIC数量显示标签").text(), "5");
    EXPECT_EQ(t.control("电量进度条").value(), 0);
    EXPECT_EQ(t.control("新密码编辑框").text(), "");
    EXPECT_EQ(t.control("重复输入密码编辑框").text(), "");
    for (int i = 1; i <= 16; ++i) {
        EXPECT_EQ(t.control(voltage(i)).text(), "*");
        EXPECT_EQ(t.control(balancing(i)).text(), "*");
        EXPECT_EQ(t.control(balancing(i)).fg(), 0x000000u);
    }
    for (int j = 1; j <= 8; ++j) EXPECT_EQ(t.control(temperature(j)).text(), "*");
    // The store goes to zero although the labels show stars, so a later redraw would show zeros
    // for cells within the kept count until new frames arrive.
    for (const auto& slot : t.p().state.cell_group_slots) EXPECT_EQ(slot.values, (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_TRUE(t.p().state.cell_group_slots[2].highlight);
    EXPECT_EQ(t.p().state.shown_bic_cell_count, 16);
    EXPECT_EQ(t.p().state.voltage_channel_mask, 0x0005u);
}

}  // namespace
}  // namespace bms
