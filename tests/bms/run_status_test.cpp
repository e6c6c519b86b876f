/*
 * Checks the run-status display at two levels. The text tests call the formatting functions
 * directly with values picked around unit steps, rounding ties and clamps. The frame tests start a
 * whole program, pass a named decoder the identifier and two data words as hexadecimal text, then
 * read the form's controls back. The lamp tests add simulated time: a frame leaves its flag bits
 * in the program state and a 500 ms tick turns them into lamp colours, so the order of decode and
 * advance decides what is seen. Several tests repeat the work for older releases, whose form and
 * lamps behave differently.
 */
#include "bms/run_status.h"

#include <gtest/gtest.h>

#include "../support/program_fixture.h"

namespace bms {
namespace {

using testing::StartedProgram;

TEST(RunStatusTexts, CurrentStepsToKiloampereAtAThousandWithinTheTolerance) {
    // The unit is chosen from the magnitude before rounding, with 1e-7 of slack. 999.99999995 is
    // 5e-8 short of 1000 and becomes kA, while 999.9999998 is 2e-7 short, stays in A and then
    // rounds up to print 1000.000A. The values 0.0625 and 1062.5 are exact in binary, so they are
    // true ties at the third decimal and prove rounding away from zero on both signs.
    const std::pair<double, const char*> cases[] = {
        {1000.0, "1.000kA"},       {999.5, "999.500A"},        {-1500.0, "-1.500kA"},
        {999.99999995, "1.000kA"}, {999.9999998, "1000.000A"}, {-999.99999995, "-1.000kA"},
        {0.0625, "0.063A"},        {-0.0625, "-0.063A"},       {0.0, "0.000A"},
        {1062.5, "1.063kA"},
    };
    for (const auto& [amperes, text] : cases) EXPECT_EQ(current_text(amperes), text) << amperes;
}

TEST(RunStatusTexts, PowerStepsThroughKilowattMegawattGigawatt) {
    // The same slack applies at each step up: 999999.99999995 is 5e-8 under a million and already
    // reads 1.000MW, whereas 999999.0 stays at 999.999kW. The sign takes no part in choosing the
    // unit.
    const std::pair<double, const char*> cases[] = {
        {999.999, "999.999W"},        {1000.0, "1.000kW"},       {999.99999996, "1.000kW"},  // inside the tolerance
        {999.9999992, "1000.000W"},                                                          // outside it
        {1062.5, "1.063kW"},                                                                 // half away from zero
        {-1062.5, "-1.063kW"},        {-600000.0, "-600.000kW"}, {999999.0, "999.999kW"},   {1e6, "1.000MW"},
        {999999.99999995, "1.000MW"}, {-2.5e9, "-2.500GW"},      {1e9, "1.000GW"},          {0.0625, "0.063W"},
    };
    for (const auto& [watts, text] : cases) EXPECT_EQ(power_text(watts), text) << watts;
}

TEST(RunStatusTexts, SupplyVoltageClampsBelowEightAndAboveThirty) {
    // One raw count is 0.1 V and raw 15 is 8.0 V, so volts are raw / 10 + 6.5. Raw 0xEB is 235,
    // giving 23.5 + 6.5 = 30.0, the last value printed as a number; 0x0E and 0xEC are the first on
    // either side to be clamped.
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0x00, "<8V"}, {0x0E, "<8V"}, {0x0F, "8.0V"}, {0x10, "8.1V"}, {0xEB, "30.0V"}, {0xEC, ">30V"}, {0xFF, ">30V"},
    };
    for (const auto& [raw, text] : cases) EXPECT_EQ(supply_12v_text(raw), text) << raw;
}

TEST(RunStatusTexts, TimeEstimateInBothLanguages) {
    struct Case {
        std::uint32_t word;
        bool chinese;
        const char* text;
    };
    // Bit 15 selects charging, bit 14 marks the estimate as present and the low 14 bits hold
    // minutes. 0xC04B has both bits set and 0x4B = 75 minutes, hence 1 hour 15. Hours appear only
    // above 60, so 0x3C prints 60 minutes and 0x3D prints 1 hours 1 minutes. The largest count,
    // 0x3FFF = 16383, is 273 × 60 + 3. With bit 14 clear the result is asterisks, whatever the
    // other bits say.
    const Case cases[] = {
        {0xC04B, false, "Estimated charging time 1 hours 15 minutes"},
        {0xC04B, true, "预计充电需要时间1小时15分钟"},
        {0x403C, false, "Estimated duration of discharge 60 minutes"},
        {0x403C, true, "预计放电可持续时间60分钟"},
        {0x403D, false, "Estimated duration of discharge 1 hours 1 minutes"},
        {0xC078, true, "预计充电需要时间2小时0分钟"},
        {0x4000, false, "Estimated duration of discharge 0 minutes"},
        {0x7FFF, false, "Estimated duration of discharge 273 hours 3 minutes"},
        {0x804B, false, "****"},
        {0x804B, true, "****"},
        {0x0000, true, "****"},
    };
    for (const auto& c : cases) EXPECT_EQ(time_estimate_text(c.word, c.chinese), c.text) << c.word;
}

TEST(RunStatusFrames, LimitFramesShowCurrentAndVoltage) {
    StartedProgram t;
    // Both data words are big-endian text of IEEE 754 singles, current first and voltage second:
    // 447A0000 is 1000.0 and 43C80000 is 400.0.
    t.decode("show_charge_limits", "09A10001", "447A0000", "43C80000");
    EXPECT_EQ(t.control("充电控制标签").text(), "1.000kA");
    EXPECT_EQ(t.control("最高充电电压标签").text(), "Max:400.0V");
    t.decode("show_discharge_limits", "09A10002", "4479E000", "43C82000");
    EXPECT_EQ(t.control("放电控制标签").text(), "999.500A");
    EXPECT_EQ(t.control("最低放电电压标签").text(), "Min:400.3V");  // 400.25 rounds away from zero
}

TEST(RunStatusFrames, ReleasesUpTo20231206ShowThePowerAtTheLimit) {
    for (const char* version : {"20231206", "20230307"}) {
        StartedProgram t(version);
        t.decode("show_charge_limits", "09A10001", "42C80000", "43C80000");  // 100 A at 400 V
        EXPECT_EQ(t.control("充电控制标签").text(), "100.000A") << version;
        EXPECT_EQ(t.control("最大充电功率标签").text(), "x400.0V=40.000kW") << version;
        // The product keeps the sign of the current: -0.0625 A × 8 V = -0.5 W. It is taken from
        // the unrounded current, since the displayed -0.063 would give -0.504 W.
        t.decode("show_discharge_limits", "09A10002", "BD800000", "41000000");  // -0.0625 A at 8 V
        EXPECT_EQ(t.control("放电控制标签").text(), "-0.063A") << version;
        EXPECT_EQ(t.control("最大放电功率标签").text(), "x8.0V=-0.500W") << version;
        // On these releases the voltage is part of the power text and the separate label does not
        // exist, so the lookup must return null.
        EXPECT_EQ(t.p().main().find("最高充电电压标签"), nullptr);
    }
}

TEST(RunStatusFrames, VoltageCurrentPowerFillsTheCopiesAndFlipsTheirBackground) {
    StartedProgram t;
    // These controls repeat the main readings on other pages. The two calibration copies print
    // five decimals without changing unit, while the charging copies use the same text as the main
    // labels.
    const char* copies[] = {"参数标定界面实时总电压值标签", "参数标定界面实时电流值标签",
                            "直流充电界面BMS当前电压显示值标签", "直流充电界面BMS当前电流显示值标签",
                            "直流充电界面电池组当前功率显示值标签"};
    t.decode("show_voltage_current_power", "09A10003", "C4BB8000", "43C80000");
    EXPECT_EQ(t.control("总电压标签").text(), "400.0V");
    EXPECT_EQ(t.control("电流标签").text(), "-1.500kA");
    EXPECT_EQ(t.control("功率标签").text(), "-600.000kW");
    EXPECT_EQ(t.control("参数标定界面实时总电压值标签").text(), "400.00000V");
    EXPECT_EQ(t.control("参数标定界面实时电流值标签").text(), "-1500.00000A");
    EXPECT_EQ(t.control("直流充电界面BMS当前电压显示值标签").text(), "400.0V");
    EXPECT_EQ(t.control("直流充电界面BMS当前电流显示值标签").text(), "-1.500kA");
    EXPECT_EQ(t.control("直流充电界面电池组当前功率显示值标签").text(), "-600.000kW");
    for (const char* c : copies) EXPECT_EQ(t.control(c).bg(), 0xC0C0C0u) << c;
    // The same values are sent again on purpose: the background alternates between grey and white
    // per frame, not per change of value, so a steady reading still shows that data is arriving.
    t.decode("show_voltage_current_power", "09A10003", "C4BB8000", "43C80000");
    for (const char* c : copies) EXPECT_EQ(t.control(c).bg(), 0xFFFFFFu) << c;
    t.decode("show_voltage_current_power", "09A10003", "C4BB8000", "43C80000");
    for (const char* c : copies) EXPECT_EQ(t.control(c).bg(), 0xC0C0C0u) << c;

    // The product of two singles that lies within 1e-7 under 1000 W is a kilowatt.
    t.decode("show_voltage_current_power", "09A10003", "40242FD0", "43C2E666");
    EXPECT_EQ(t.control("功率标签").text(), "1.000kW");
    // This product is about 8e-7 under 1000 W, outside the tolerance, while the previous one is
    // about 4e-8 under. Singles near 1000 are some 6e-5 apart, so multiplying in single precision
    // would round both to exactly 1000 and lose the difference; the product has to be formed in
    // double.
    t.decode("show_voltage_current_power", "09A10003", "416919A9", "428947AE");
    EXPECT_EQ(t.control("功率标签").text(), "1000.000W");
    t.decode("show_voltage_current_power", "09A10003", "447A0000", "447A0000");
    EXPECT_EQ(t.control("功率标签").text(), "1.000MW");
}

TEST(RunStatusFrames, SocRelayAndCellExtremes) {
    StartedProgram t;
    // The top half of word 1, 0x83E8, carries the relay in bit 15 and the charge in its low ten
    // bits: 0x3E8 = 1000 tenths of a percent. The lower half, 0x0D05, is 3333 mV. Word 2 holds
    // 0x0C1C = 3100 mV and two signed bytes, 0x1E = 30 and 0xE2 = -30.
    t.decode("show_soc_and_cell_extremes", "09A10004", "83E80D05", "0C1C1EE2");
    ui::Control& relay = t.control("分压继电器指示灯");
    EXPECT_EQ(relay.text(), "ON");
    EXPECT_EQ(relay.bg(), 0x00FF00u);
    EXPECT_EQ(relay.fg(), 0x000000u);
    EXPECT_EQ(t.control("电量标签").text(), "100.0%");
    EXPECT_EQ(t.control("电量进度条").value(), 100);
    EXPECT_EQ(t.control("最高单体电压标签").text(), "3.333V");
    EXPECT_EQ(t.control("最低单体电压标签").text(), "3.100V");
    EXPECT_EQ(t.control("最高单体温度标签").text(), "30");
    EXPECT_EQ(t.control("最低单体温度标签").text(), "-30");

    // Bits 10-14 carry nothing; SOC above 100 % goes to the bar unchanged.
    t.decode("show_soc_and_cell_extremes", "09A10004", "7FFF0000", "0000807F");
    EXPECT_EQ(relay.text(), "OFF");
    EXPECT_EQ(relay.bg(), 0x000000u);
    EXPECT_EQ(relay.fg(), 0xFFFFFFu);
    EXPECT_EQ(t.control("电量标签").text(), "102.3%");
    EXPECT_EQ(t.control("电量进度条").value(), 102);
    EXPECT_EQ(t.control("最高单体电压标签").text(), "0.000V");
    // The highest and lowest temperatures are shown as received, without being compared or
    // swapped, so the highest may read below the lowest.
    EXPECT_EQ(t.control("最高单体温度标签").text(), "-128");
    EXPECT_EQ(t.control("最低单体温度标签").text(), "127");
}

TEST(RunStatusFrames, AlarmsTemperaturesEstimateAndSupply) {
    StartedProgram t;
    t.control("英文单选框").set_checked(true);
    // Word 1 splits into fault bits A5, warning bits 81 and the signed temperatures 1E and 80.
    // Word 2 continues with FF as -1, then C04B as the time estimate across the middle of the
    // word, and 0F as the supply reading.
    t.decode("show_alarms_and_temperatures", "09A10005", "A5811E80", "FFC04B0F");
    // The flags are read before time advances, because on this release a lamp tick clears them.
    EXPECT_EQ(t.p().state.fault_flags, 0xA5u);
    EXPECT_EQ(t.p().state.warning_flags, 0x81u);
    EXPECT_EQ(t.control("管理器主机温度标签").text(), "30");
    EXPECT_EQ(t.control("最高BIC温度显示标签").text(), "-128");
    EXPECT_EQ(t.control("最低BIC温度显示标签").text(), "-1");
    EXPECT_EQ(t.control("充放电预计时间标签").text(), "Estimated charging time 1 hours 15 minutes");
    EXPECT_EQ(t.control("低压供电12V值显示标签").text(), "8.0V");

    // The language is taken as the frame arrives; switching afterwards leaves the text.
    t.control("简体中文单选框").set_checked(true);
    EXPECT_EQ(t.control("充放电预计时间标签").text(), "Estimated charging time 1 hours 15 minutes");
    t.decode("show_alarms_and_temperatures", "09A10005", "00000000", "00C04BEC");
    EXPECT_EQ(t.control("充放电预计时间标签").text(), "预计充电需要时间1小时15分钟");
    EXPECT_EQ(t.control("低压供电12V值显示标签").text(), ">30V");
    EXPECT_EQ(t.p().state.fault_flags, 0u);  // a clear bit clears the flag
}

TEST(RunStatusFrames, MissingOrBadWordsShowZeros) {
    StartedProgram t;
    // A padded line gives "0" for an absent word; a word that is not hexadecimal converts to 0.
    t.decode("show_voltage_current_power", "09A10003", "0", "0");
    EXPECT_EQ(t.control("电流标签").text(), "0.000A");
    EXPECT_EQ(t.control("总电压标签").text(), "0.0V");
    EXPECT_EQ(t.control("功率标签").text(), "0.000W");
    t.decode("show_soc_and_cell_extremes", "09A10004", "ZZZZZZZZ", "");
    EXPECT_EQ(t.control("分压继电器指示灯").text(), "OFF");
    EXPECT_EQ(t.control("电量标签").text(), "0.0%");
    EXPECT_EQ(t.control("最低单体温度标签").text(), "0");
    t.decode("show_alarms_and_temperatures", "09A10005", "0", "0");
    EXPECT_EQ(t.control("低压供电12V值显示标签").text(), "<8V");
    EXPECT_EQ(t.control("充放电预计时间标签").text(), "****");
    // Line-end characters left on data word 2 do not move its fixed positions.
    t.decode("show_alarms_and_temperatures", "09A10005", "00000000", "00403C0F\r\n");
    EXPECT_EQ(t.control("低压供电12V值显示标签").text(), "8.0V");
}

// The blink runs the lamp routines every 500 ms; a lamp shows one tick per frame carrying its bit.
TEST(FaultLamps, NewestReleasesLightALampForOneTickPerFrame) {
    StartedProgram t;
    ui::Control& bic_fault = t.control("BIC通信故障指示灯");
    ui::Control& other_warning = t.control("其他预警指示灯");
    // Stopping 100 ms short of the tick lets the frame arrive between ticks.
    t.platform->advance(400);
    // Fault bit 0 and warning bit 7 are set, one from each end of the two flag bytes.
    t.decode("show_alarms_and_temperatures", "09A10005", "01800000", "00000000");
    t.platform->advance(100);  // tick at 500
    EXPECT_EQ(bic_fault.fill(), 0x0000FFu);
    EXPECT_EQ(other_warning.fill(), 0x0080FFu);
    EXPECT_EQ(t.control("单体电压故障指示灯").fill(), 0xFFFFFFu);
    // The tick has used up the flag, which is why the next tick without a new frame turns the lamp
    // white.
    EXPECT_EQ(t.p().state.fault_flags, 0u);
    t.platform->advance(500);
    EXPECT_EQ(bic_fault.fill(), 0xFFFFFFu);
    EXPECT_EQ(other_warning.fill(), 0xFFFFFFu);

    // A second frame with the bit clear before the tick cancels the red.
    t.decode("show_alarms_and_temperatures", "09A10005", "01000000", "00000000");
    t.decode("show_alarms_and_temperatures", "09A10005", "00000000", "00000000");
    t.platform->advance(500);
    EXPECT_EQ(bic_fault.fill(), 0xFFFFFFu);

    // A frame before every tick keeps the lamp red.
    for (int i = 0; i < 3; ++i) {
        t.decode("show_alarms_and_temperatures", "09A10005", "40000000", "00000000");
        t.platform->advance(500);
        EXPECT_EQ(t.control("参数故障指示灯").fill(), 0x0000FFu) << i;
    }
}

TEST(FaultLamps, OlderReleasesBlinkWhileTheFlagStaysUp) {
    for (const char* version : {"20231206", "20230307"}) {
        StartedProgram t(version);
        ui::Control& lamp = t.control("温度故障指示灯");
        ui::Control& warning = t.control("温度预警指示灯");
        // The value 04 in both bytes raises the temperature fault and the temperature warning
        // together.
        t.decode("show_alarms_and_temperatures", "09A10005", "04040000", "00000000");
        const ui::Colour fault_seen[] = {0x0000FF, 0xFFFFFF, 0x0000FF, 0xFFFFFF};
        const ui::Colour warning_seen[] = {0x0080FF, 0xFFFFFF, 0x0080FF, 0xFFFFFF};
        for (int tick = 0; tick < 4; ++tick) {
            t.platform->advance(500);
            EXPECT_EQ(lamp.fill(), fault_seen[tick]) << version << " tick " << tick;
            EXPECT_EQ(warning.fill(), warning_seen[tick]) << version << " tick " << tick;
        }
        // Here the ticks leave the flag standing and the lamp alternates by itself.
        EXPECT_EQ(t.p().state.fault_flags, 0x04u);
        t.platform->advance(500);
        EXPECT_EQ(lamp.fill(), 0x0000FFu);
        t.decode("show_alarms_and_temperatures", "09A10005", "00000000", "00000000");
        t.platform->advance(500);
        EXPECT_EQ(lamp.fill(), 0xFFFFFFu) << version;
        // A lamp still blinking would also be white on the previous tick and red on this one, so
        // this second check is what proves that blinking has stopped.
        t.platform->advance(500);
        EXPECT_EQ(lamp.fill(), 0xFFFFFFu) << version;
    }
}

}  // namespace
}  // namespace bms
