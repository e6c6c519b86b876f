/*
 * Runs charger and DC-port routines by name in a started program and compares the CAN lines,
 * labels and error flag they leave with fixed expectations. A test opens the direct link, fills
 * the boxes a routine reads, calls run_parameter_save and collects the queued lines with
 * take_sent, which also empties the queue. The return value tells only that the name was found; a
 * refused input shows as an empty queue and an error flag of 1. The decoder test goes the other
 * way, feeding data words in and reading the labels.
 */
#include "bms/charger_control.h"

#include <gtest/gtest.h>

#include "../support/program_fixture.h"
#include "bms/parameter_table.h"

namespace bms {
namespace {

using testing::can_line;
using testing::StartedProgram;

// The routines the factory calibration window runs by name, and the module's other commands.
constexpr const char* every_release[] = {"save_measured_current_source",
                                         "save_max_soc_to_charger",
                                         "save_socket_temp_protection",
                                         "save_socket_temp_warning",
                                         "save_socket_temp_sensor_count",
                                         "calibrate_dc_port_current_detection",
                                         "auto_zero_dc_port_current_sensor",
                                         "tune_dc_port_current_up",
                                         "tune_dc_port_current_down",
                                         "set_dc_port_sensor_zero",
                                         "pause_charger",
                                         "resume_charger",
                                         "reset_charge_fault"};
// Expected to be absent from 20230307 and present in the two later releases tested below.
constexpr const char* since_20230817[] = {"save_socket_current_limit", "adjust_charge_current"};

TEST(ChargerControlRoutines, EveryNamedRoutineRunsByNameInTheReleasesThatHaveIt) {
    for (const char* version : {"20230307", "20230817", "20250101"}) {
        SCOPED_TRACE(version);
        StartedProgram t(version);
        // Wrapping the version in std::string compares the characters; comparing two const char
        // pointers would compare addresses.
        const bool newer = std::string(version) != "20230307";
        for (const char* name : every_release)
            EXPECT_NE(find_save_routine(charger_control_families(t.p().release), name).row, nullptr) << name;
        // Comparing presence with newer checks both directions: a row that turns up in the oldest
        // release fails just as one missing from a later release does.
        for (const char* name : since_20230817)
            EXPECT_EQ(find_save_routine(charger_control_families(t.p().release), name).row != nullptr, newer) << name;
        // The oldest release has no controls for these; running them by name does nothing there.
        t.open_direct_link();
        if (newer) t.control("充电插座电流限制值设定编辑框").set_text("10");
        // In the oldest release the name is not found, so the call returns false and queues no
        // line; the later releases return true and queue one.
        EXPECT_EQ(run_parameter_save(t.p(), "save_socket_current_limit"), newer);
        EXPECT_EQ(t.take_sent().size(), newer ? 1U : 0U);
    }
}

TEST(ChargerControlRoutines, FactoryRoutinesRunByNameAsTheirButtons) {
    StartedProgram t;
    t.open_direct_link();
    t.control("测量电流值来源选择组合框").set_index(1);
    t.control("报告给充电机最高的SOC设定编辑框").set_text("95");
    t.control("充电插座温度保护值设定编辑框").set_text("70");
    t.control("充电插座温度预警值设定编辑框").set_text("65");
    t.control("充电插座温度传感器数量选择组合框").set_index(2);
    t.control("充电插座电流限制值设定编辑框").set_text("250");
    t.control("直流充电口模块型号选择组合框").set_index(0);
    t.control("直流充电口电流传感器参数输入编辑框").set_text("1");
    for (const char* name : {"save_measured_current_source", "save_max_soc_to_charger", "save_socket_temp_protection",
                             "save_socket_temp_warning", "save_socket_temp_sensor_count", "save_socket_current_limit",
                             "calibrate_dc_port_current_detection", "auto_zero_dc_port_current_sensor"})
        EXPECT_TRUE(run_parameter_save(t.p(), name)) << name;
    // Lines come in call order. The first five share an identifier and carry an item byte, 00 to
    // 04, followed by a value byte: 95 is 5F, 70 is 46, 65 is 41, and combo index 2 is 02. The
    // current limit instead travels in word 2 as a single-precision pattern, 250 being 437A0000.
    EXPECT_EQ(t.take_sent(), (std::vector<std::string>{
                                 can_line("09A0FA12", "0001FFFF", "FFFFFFFF"),
                                 can_line("09A0FA12", "015FFFFF", "FFFFFFFF"),
                                 can_line("09A0FA12", "0246FFFF", "FFFFFFFF"),
                                 can_line("09A0FA12", "0341FFFF", "FFFFFFFF"),
                                 can_line("09A0FA12", "0402FFFF", "FFFFFFFF"),
                                 can_line("09A0FA16", "00FFFFFF", "437A0000"),
                                 can_line("09A0FA1A", "00FFFFFF", "3AC801B7"),
                                 can_line("09A0FA1E", "00FFFFFF", "FFFFFFFF"),
                             }));
    EXPECT_EQ(t.p().state.error_flag, 0);
    EXPECT_EQ(t.control("直流充电口电流传感器零位显示标签").text(), "Wait");
}

// A combo box with no item selected (index -1) refuses its save: nothing sent, the label kept.
TEST(ChargerControlRoutines, NoSelectionRefusesTheSave) {
    struct Case {
        const char* combo;
        const char* routine;
        const char* label;
    };
    const Case cases[] = {
        {"直流充电口模块型号选择组合框", "calibrate_dc_port_current_detection", "直流充电口电流量程显示标签"},
        {"直流充电口电流步进标定选择组合框", "tune_dc_port_current_up", "直流充电口电流量程显示标签"},
        {"直流充电口电流步进标定选择组合框", "tune_dc_port_current_down", "直流充电口电流量程显示标签"},
        {"测量电流值来源选择组合框", "save_measured_current_source", "测量电流值来源显示标签"},
        {"充电插座温度传感器数量选择组合框", "save_socket_temp_sensor_count", "充电插座温度传感器数量显示标签"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine);
        // A new program per case keeps the error flag of an earlier refusal from satisfying the
        // check, and gives each label its starting "*".
        StartedProgram t;
        t.open_direct_link();
        t.control("直流充电口电流传感器参数输入编辑框").set_text("1");  // a valid parameter all the same
        t.control(c.combo).set_index(-1);
        // True here means that the routine exists and ran; the refusal itself is seen in the three
        // checks below.
        EXPECT_TRUE(run_parameter_save(t.p(), c.routine));
        EXPECT_TRUE(t.take_sent().empty());
        EXPECT_EQ(t.p().state.error_flag, 1);
        EXPECT_EQ(t.control(c.label).text(), "*");
    }
}

// The DC port's current sensor is calibrated as the BMS master's: the same sensor texts give the
// same words, and a range that is zero within the real-number tolerance is refused by both.
TEST(ChargerControlRoutines, PortCurrentCalibrationMatchesTheMasters) {
    // The word for sensor text 1, 3AC801B7, is about 0.00152593 as a single-precision number. At
    // the same scale 0.00001 would give about 1.5e-8, which is positive but still counts as zero.
    struct Case {
        const char* sensor;
        const char* word;  // nullptr: refused
    } cases[] = {{"1", "3AC801B7"}, {"-1", nullptr}, {"0", nullptr}, {"0.00001", nullptr}, {"x", nullptr}};
    struct Target {
        const char* model_combo;
        const char* sensor_edit;
        const char* routine;
        const char* identifier;
    } targets[] = {{"BMC型号选择组合框", "电流传感器参数输入编辑框", "calibrate_current_detection", "09A0011E"},
                   {"直流充电口模块型号选择组合框", "直流充电口电流传感器参数输入编辑框",
                    "calibrate_dc_port_current_detection", "09A0FA1A"}};
    for (const Target& target : targets)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(target.routine) + " " + c.sensor);
            StartedProgram t;
            t.open_direct_link();
            // A valid selection is made first, so that only the sensor text can cause a refusal.
            t.control(target.model_combo).set_index(0);
            t.control(target.sensor_edit).set_text(c.sensor);
            EXPECT_TRUE(run_parameter_save(t.p(), target.routine));
            // Taken once into a variable, because take_sent empties the queue and a second call
            // would find nothing.
            const auto sent = t.take_sent();
            if (c.word) {
                EXPECT_EQ(sent, std::vector<std::string>{can_line(target.identifier, "00FFFFFF", c.word)});
                EXPECT_EQ(t.p().state.error_flag, 0);
            } else {
                EXPECT_TRUE(sent.empty());
                EXPECT_EQ(t.p().state.error_flag, 1);
            }
        }
}

// Short or missing fields (a line that ends early reads "0") never throw and change nothing they
// should not.
TEST(ChargerControlDecoders, ShortWordsAreHarmless) {
    StartedProgram t;
    // The ten decoders run on one program, so the labels below show their combined result. Word 1
    // is a single digit and word 2 is empty, which leaves most byte positions without text to
    // read.
    for (const char* decoder :
         {"show_charging_socket_settings", "show_charger_reported_values", "show_charger_pause_state",
          "show_dc_socket_temperatures", "show_dc_port_current", "show_dc_port_current_range",
          "show_charge_fault_reset_ack", "show_ccm_version", "show_dc_port_sensor_zero", "show_charger_supply_voltage"})
        t.decode(decoder, "09A1FA00", "0", "");
    EXPECT_EQ(t.control("充电机报告当前暂停状态显示标签").text(), "Not read");
    EXPECT_EQ(t.control("直流充电插座温度值显示标签").text(), "*");
    EXPECT_EQ(t.control("直流充电口电流检测值显示标签").text(), "*");
    EXPECT_EQ(t.control("独立的直流充电口电流检测标定界面_实时电流值显示标签").text(), "0.0000");
    EXPECT_EQ(t.control("复位充电故障状态显示标签").text(), "*");
    EXPECT_EQ(t.control("直流充电口电流传感器零位显示标签").text(), "0");
    EXPECT_EQ(t.p().state.error_flag, 0);
}

}  // namespace
}  // namespace bms
