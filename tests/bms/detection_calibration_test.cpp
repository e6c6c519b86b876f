#include "bms/detection_calibration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../support/program_fixture.h"
#include "bms/parameter_table.h"

namespace bms {
namespace {

using testing::can_line;
using testing::StartedProgram;

TEST(CalibrationValueWord, SendsTheBitPatternOfTheSixDigitText) {
    struct Case {
        double value;
        const char* word;
    } cases[] = {
        {0.7629627585, "3F43518B"},                             // "0.762963", not the pattern of the unrounded single
        {0.0061799041, "3BCA80C2"},                             // "0.0061799"
        {1.0001, "3F800347"},       {1.52593e-05, "37800119"},  // exponent form "1.52593e-05"
        {1525930.0, "49BA4550"},                                // "1.52593e+06"
    };
    for (const auto& c : cases)
        EXPECT_EQ(calibration_value_word(c.value), std::optional<std::string>(c.word)) << c.value;
}

TEST(CalibrationValueWord, RefusesValuesThatWouldZeroOrInvertTheMeasurement) {
    // Zero of either sign, a negative number, 5e-8 as too close to zero, infinity, NaN and 1e39,
    // which exceeds the single-precision limit of about 3.4e38, each give nullopt.
    for (double value : {0.0, -0.0, -0.76, 5e-8, std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN(), 1e39})
        EXPECT_EQ(calibration_value_word(value), std::nullopt) << value;
}

// Both the text's number and the integer that goes out must lie in 20000..40000.
TEST(TypedSensorZero, TheNumberAndTheIntegerSentBothLieInTheRange) {
    struct Case {
        const char* text;
        std::optional<int32_t> zero;
    } cases[] = {
        {"20000", 20000},
        {"40000", 40000},
        {"30000.9", 30000},
        {" 30000", 30000},  // the leading digits, after the blank
        {"+30000", 30000},
        {"40000.00000005", 40000},
        {"19999", std::nullopt},
        {"40001", std::nullopt},
        {"2e4", std::nullopt},             // reads as 20000, would send 2
        {"19999.99999995", std::nullopt},  // 20000 within the tolerance, would send 19999
        {"4294987296", std::nullopt},      // its 32-bit integer would be 20000
        {"x", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(typed_sensor_zero(c.text), c.zero) << '"' << c.text << '"';
}

// The combo boxes can lose their selection (index -1) only from code; nothing is computed then.
TEST(DetectionCalibration, NoComboItemSelectedIsRefused) {
    StartedProgram t;
    t.open_direct_link();
    // A usable sensor value leaves the missing selection as the only reason to refuse.
    t.control("电流传感器参数输入编辑框").set_text("500");
    t.control("BMC型号选择组合框").set_index(-1);
    t.control("电流检测标定按钮").user_click();
    t.control("总电压步进标定选择组合框").set_index(-1);
    t.control("总电压检测步进微调加大按钮").user_click();
    EXPECT_TRUE(t.take_sent().empty());
    EXPECT_EQ(t.p().state.error_flag, 1);
    EXPECT_EQ(t.control("总电流量程显示标签").text(), "*");
    EXPECT_EQ(t.control("总电压量程显示标签").text(), "*");
}

// The factory window's pre-calibration runs these by name, exactly as the buttons do.
TEST(DetectionCalibration, HandlersRunByName) {
    StartedProgram t;
    t.open_direct_link();
    t.control("电流传感器参数输入编辑框").set_text("500");
    EXPECT_TRUE(run_parameter_save(t.p(), "calibrate_current_detection"));
    EXPECT_TRUE(run_parameter_save(t.p(), "auto_zero_current_sensor"));
    EXPECT_TRUE(run_parameter_save(t.p(), "calibrate_total_voltage_detection"));
    // 30000 is 7530 in hex and travels in word 1 behind item byte 01; automatic zeroing uses the
    // same identifier with item byte 00.
    t.control("电流传感器零位值编辑框").set_text("30000");
    EXPECT_TRUE(run_parameter_save(t.p(), "set_current_sensor_zero"));
    EXPECT_EQ(t.take_sent(),
              (std::vector<std::string>{
                  can_line("09A0011E", "00FFFFFF", "3F43518B"), can_line("09A00122", "00FFFFFF", "FFFFFFFF"),
                  can_line("09A0011A", "00FFFFFF", "3BCA80C2"), can_line("09A00122", "017530FF", "FFFFFFFF")}));
    // Both calls return true although their boxes are empty: the result says that the routine was
    // found, and the refusal shows in the error flag.
    EXPECT_TRUE(run_parameter_save(t.p(), "save_bic_address") && run_parameter_save(t.p(), "save_bic_cell_count"));
    // The program's own registry of save routines knows them too.
    EXPECT_TRUE(t.p().run_save_routine("tune_total_voltage_down") && t.p().run_save_routine("save_bic_sensor_count"));
    EXPECT_EQ(t.p().state.error_flag, 1);  // the address and count boxes are empty
    // Only the tuning step sent a line; its word 3F7FF972 is 0.9999 as a single-precision number.
    EXPECT_EQ(t.take_sent(), std::vector<std::string>{can_line("09A0011A", "01FFFFFF", "3F7FF972")});
}

TEST(BicConfiguration, MaskSavesRunByNameOnlyWhereTheReleaseHasThem) {
    StartedProgram newest;
    newest.open_direct_link();
    EXPECT_TRUE(run_parameter_save(newest.p(), "save_bic_voltage_mask"));
    EXPECT_EQ(newest.take_sent(), std::vector<std::string>{can_line("09A02400", "010200FF", "0000FFFF")});
    StartedProgram oldest("20230307");
    oldest.open_direct_link();
    // Both ways of running a routine by name must agree that it is absent. The cell count save
    // below still works in this release, sending 12 as 0C.
    EXPECT_FALSE(run_parameter_save(oldest.p(), "save_bic_voltage_mask"));
    EXPECT_FALSE(oldest.p().run_save_routine("save_bic_voltage_mask"));
    oldest.control("BIC安装单体数量设定编辑框").set_text("12");
    EXPECT_TRUE(run_parameter_save(oldest.p(), "save_bic_cell_count"));
    EXPECT_EQ(oldest.take_sent(), std::vector<std::string>{can_line("09A02600", "0CFFFFFF", "FFFFFFFF")});
}

}  // namespace
}  // namespace bms
