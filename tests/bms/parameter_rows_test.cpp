/*
 * Checks the parameter table along its four paths: save, read, reply and save acknowledgement. A
 * row ties a box, its buttons and a label to a CAN identifier and, for grouped parameters, an item
 * byte. Saving validates the box, writes "Wait" and queues a frame; reading does the same without
 * input. A decoder then finds the label, by item byte within a group, and writes the value, "Done"
 * or, for two parameters, "Error". A refused save leaves box and label as they were and sets the
 * error flag.
 */
#include <gtest/gtest.h>

#include "../support/program_fixture.h"
#include "bms/parameter_table.h"

namespace bms {
namespace {

using testing::can_line;
using testing::StartedProgram;

// Every save routine other windows run by name.
TEST(ParameterSaveRoutines, EveryNamedRoutineIsARowOfTheTable) {
    const char* names[] = {"save_installed_bic_count",
                           "save_thermistor_type",
                           "save_battery_type",
                           "save_max_limit_voltage",
                           "save_min_limit_voltage",
                           "save_rated_capacity",
                           "save_rated_total_voltage",
                           "save_max_charge_total_voltage",
                           "save_max_charge_current",
                           "save_min_charge_current",
                           "save_min_discharge_total_voltage",
                           "save_max_discharge_current",
                           "save_min_discharge_current",
                           "save_auto_discharge_enable",
                           "save_discharge_wakeup_signal",
                           "save_pcc_installed",
                           "save_leakage_module_installed",
                           "save_sintering_module_installed",
                           "save_buzzer_enable",
                           "save_single_signal_charge_discharge",
                           "save_charge_cutoff_voltage",
                           "save_charge_resume_voltage",
                           "save_reduced_current_charge_voltage",
                           "save_reduced_current_discharge_voltage",
                           "save_discharge_resume_voltage",
                           "save_discharge_cutoff_voltage",
                           "save_balancing_start_voltage_difference",
                           "save_balancing_start_voltage",
                           "save_extreme_high_temp_protection",
                           "save_extreme_low_temp_protection",
                           "save_charge_high_temp_protection",
                           "save_reduced_current_charge_high_temp",
                           "save_reduced_current_charge_low_temp",
                           "save_charge_low_temp_protection",
                           "save_discharge_high_temp_protection",
                           "save_reduced_current_discharge_high_temp",
                           "save_reduced_current_discharge_low_temp",
                           "save_discharge_low_temp_protection",
                           "save_temp_recovery_hysteresis",
                           "save_balancing_temp_difference"};
    size_t rows = 0;
    // Equal totals together with a successful lookup of each name keep list and table in step: a
    // row added to the table but not listed here fails the count.
    for (const auto& family : bms_parameter_families()) rows += family.rows.size();
    EXPECT_EQ(rows, std::size(names));
    for (const char* name : names) EXPECT_NE(find_save_routine(bms_parameter_families(), name).row, nullptr) << name;
}

TEST(ParameterSaveRoutines, RunByNameActsAsTheButtonAndRefusesUnknownNames) {
    StartedProgram t;
    t.open_direct_link();
    t.control("极限高温保护设定编辑框").set_text("60");
    EXPECT_TRUE(run_parameter_save(t.p(), "save_extreme_high_temp_protection"));
    // Item byte 00 selects this parameter within the temperature group, and 60 follows as 3C.
    EXPECT_EQ(t.take_sent(), std::vector<std::string>{can_line("09A00192", "003CFFFF", "FFFFFFFF")});
    EXPECT_EQ(t.control("极限高温保护显示标签").text(), "Wait");
    // An unknown name is reported through the return value alone: nothing is sent and the error
    // flag stays 0.
    EXPECT_FALSE(run_parameter_save(t.p(), "save_something_else"));
    EXPECT_TRUE(t.take_sent().empty());
    EXPECT_EQ(t.p().state.error_flag, 0);
}

// The frame fields default to null so that a refused row can stop after its label. An accepted row
// must fill in all three, because the loop passes both words to can_line without testing them.
struct SaveCase {
    const char* edit;
    const char* text;
    const char* button;
    const char* label;
    const char* identifier = nullptr;  // nullptr: refused
    const char* word1 = nullptr;
    const char* word2 = nullptr;
};

// Checks, encodings and the refusal of every value that would not fit its field.
TEST(ParameterSave, EditBoxRowsCheckAndEncode) {
    // Signed bytes go out in two's complement, so -100 is 9C after item 09. 16-bit values are sent
    // high byte first: 3650 is 0E42. Rated values send a pattern, 0.5 as 3F000000. 4294967297 is
    // 2^32 + 1 and would wrap to an acceptable 1 in 32 bits, so it must be refused, not cut down.
    // The longest number lies beyond the single-precision range.
    const SaveCase cases[] = {
        // Temperature group, signed byte: -100..120, items 0A and 0B 0..127.
        {"放电低温保护设定编辑框", "-100", "保存放电低温保护按钮", "放电低温保护显示标签", "09A00192", "099CFFFF",
         "FFFFFFFF"},
        {"放电低温保护设定编辑框", "120", "保存放电低温保护按钮", "放电低温保护显示标签", "09A00192", "0978FFFF",
         "FFFFFFFF"},
        {"放电低温保护设定编辑框", "121", "保存放电低温保护按钮", "放电低温保护显示标签"},
        {"放电低温保护设定编辑框", "-101", "保存放电低温保护按钮", "放电低温保护显示标签"},
        {"放电低温保护设定编辑框", "+5", "保存放电低温保护按钮", "放电低温保护显示标签"},
        {"放电低温保护设定编辑框", "5.0", "保存放电低温保护按钮", "放电低温保护显示标签"},
        {"放电低温保护设定编辑框", "", "保存放电低温保护按钮", "放电低温保护显示标签"},
        {"放电低温保护设定编辑框", "4294967297", "保存放电低温保护按钮", "放电低温保护显示标签"},
        {"允许均衡温差设定编辑框", "127", "保存允许均衡温差按钮", "允许均衡温差显示标签", "09A00192", "0B7FFFFF",
         "FFFFFFFF"},
        {"允许均衡温差设定编辑框", "0", "保存允许均衡温差按钮", "允许均衡温差显示标签", "09A00192", "0B00FFFF",
         "FFFFFFFF"},
        {"允许均衡温差设定编辑框", "128", "保存允许均衡温差按钮", "允许均衡温差显示标签"},
        {"温度恢复回差设定编辑框", "-1", "保存温度恢复回差按钮", "温度恢复回差显示标签"},
        // Installed BIC count 1..253, thermistor type one byte.
        {"安装BIC数量设定编辑框", "253", "保存安装BIC数量按钮", "参数标定界面安装BIC数量显示标签", "09A00102",
         "FDFFFFFF", "FFFFFFFF"},
        {"安装BIC数量设定编辑框", "1", "保存安装BIC数量按钮", "参数标定界面安装BIC数量显示标签", "09A00102", "01FFFFFF",
         "FFFFFFFF"},
        {"安装BIC数量设定编辑框", "254", "保存安装BIC数量按钮", "参数标定界面安装BIC数量显示标签"},
        {"安装BIC数量设定编辑框", "0", "保存安装BIC数量按钮", "参数标定界面安装BIC数量显示标签"},
        {"安装BIC数量设定编辑框", "4294967297", "保存安装BIC数量按钮", "参数标定界面安装BIC数量显示标签"},
        {"热敏电阻类型设定编辑框", "255", "保存热敏电阻类型按钮", "热敏电阻类型显示标签", "09A00106", "FFFFFFFF",
         "FFFFFFFF"},
        {"热敏电阻类型设定编辑框", "0", "保存热敏电阻类型按钮", "热敏电阻类型显示标签", "09A00106", "00FFFFFF",
         "FFFFFFFF"},
        {"热敏电阻类型设定编辑框", "300", "保存热敏电阻类型按钮", "热敏电阻类型显示标签"},
        {"热敏电阻类型设定编辑框", "-1", "保存热敏电阻类型按钮", "热敏电阻类型显示标签"},
        // 16-bit values from 1 up to the field's width.
        {"充电终止电压设定编辑框", "3650", "保存充电终止电压按钮", "充电终止电压显示标签", "09A00182", "000E42FF",
         "FFFFFFFF"},
        {"充电终止电压设定编辑框", "65535", "保存充电终止电压按钮", "充电终止电压显示标签", "09A00182", "00FFFFFF",
         "FFFFFFFF"},
        {"充电终止电压设定编辑框", "0", "保存充电终止电压按钮", "充电终止电压显示标签"},
        {"充电终止电压设定编辑框", "65536", "保存充电终止电压按钮", "充电终止电压显示标签"},
        {"充电终止电压设定编辑框", "70000", "保存充电终止电压按钮", "充电终止电压显示标签"},
        {"最高极限电压设定编辑框", "1", "保存最高极限电压按钮", "最高极限电压显示标签", "09A00176", "0001FFFF",
         "FFFFFFFF"},
        {"最低极限电压设定编辑框", "65535", "保存最低极限电压按钮", "最低极限电压显示标签", "09A0017A", "FFFFFFFF",
         "FFFFFFFF"},
        {"最低极限电压设定编辑框", "65536", "保存最低极限电压按钮", "最低极限电压显示标签"},
        // Rated group: a decimal number above 0, sent as its single-precision pattern in data word 2.
        {"修改额定容量编辑框", "100", "保存额定容量按钮", "额定容量Ah显示标签", "09A00132", "00FFFFFF", "42C80000"},
        {"修改最小放电电流编辑框", "0.5", "保存最小放电电流按钮", "最小放电电流显示标签", "09A00132", "07FFFFFF",
         "3F000000"},
        {"修改额定容量编辑框", "0", "保存额定容量按钮", "额定容量Ah显示标签"},
        {"修改额定容量编辑框", "0.00000009", "保存额定容量按钮", "额定容量Ah显示标签"},
        {"修改额定容量编辑框", "-1", "保存额定容量按钮", "额定容量Ah显示标签"},
        {"修改额定容量编辑框", "1e3", "保存额定容量按钮", "额定容量Ah显示标签"},
        {"修改额定容量编辑框", ".5", "保存额定容量按钮", "额定容量Ah显示标签"},
        {"修改额定容量编辑框", "5.", "保存额定容量按钮", "额定容量Ah显示标签"},
        {"修改额定容量编辑框", "1000000000000000000000000000000000000000000", "保存额定容量按钮", "额定容量Ah显示标签"},
    };
    StartedProgram t;
    t.open_direct_link();
    for (const auto& c : cases) {
        // One program serves the whole table, so label and flag are reset before each row; a
        // "Wait" or an error from the row before would otherwise hide a wrong result.
        t.control(c.label).set_text("*");
        t.p().state.error_flag = 0;
        t.control(c.edit).set_text(c.text);
        // The assertion ends the test if the click is not accepted, since the checks below would
        // then judge a save that did not run.
        ASSERT_TRUE(t.control(c.button).user_click());
        // Many rows share an edit box, so the failure message needs the entered text as well to
        // identify the row.
        const std::string what = std::string(c.edit) + " \"" + c.text + "\"";
        if (c.identifier) {
            EXPECT_EQ(t.take_sent(), std::vector<std::string>{can_line(c.identifier, c.word1, c.word2)}) << what;
            EXPECT_EQ(t.control(c.label).text(), "Wait") << what;
            EXPECT_EQ(t.p().state.error_flag, 0) << what;
        } else {
            EXPECT_TRUE(t.take_sent().empty()) << what;
            EXPECT_EQ(t.control(c.label).text(), "*") << what;
            // A refused text must stay in its box, neither emptied nor replaced by a corrected
            // value.
            EXPECT_EQ(t.control(c.edit).text(), c.text) << what;
            EXPECT_EQ(t.p().state.error_flag, 1) << what;
        }
    }
}

TEST(ParameterSave, ComboRowsSendTheIndexOrTheItemText) {
    StartedProgram t;
    t.open_direct_link();
    t.control("是否打开蜂鸣器选择组合框").set_index(1);
    t.control("保存是否打开蜂鸣器按钮").user_click();
    t.control("放电唤醒信号选择组合框").set_index(0);
    t.control("保存放电唤醒信号按钮").user_click();
    t.control("电池类型选择组合框").set_index(8);
    t.control("保存电池类型按钮").user_click();
    // The two option rows send their item byte and then the index: 05 with 01 for the buzzer, 01
    // with 00 for the wake-up signal. The battery type row sends the text of the selected item
    // instead, so index 8 goes out as FF and not as 08.
    EXPECT_EQ(t.take_sent(), (std::vector<std::string>{can_line("09A00162", "0501FFFF", "FFFFFFFF"),
                                                       can_line("09A00162", "0100FFFF", "FFFFFFFF"),
                                                       can_line("09A0012E", "FFFFFFFF", "FFFFFFFF")}));
    EXPECT_EQ(t.control("电池类型显示标签").text(), "Wait");
    EXPECT_EQ(t.p().state.error_flag, 0);

    // No current item: refused.
    t.control("电池类型选择组合框").set_index(-1);
    t.control("保存电池类型按钮").user_click();
    t.control("单信号充放电设置选择组合框").set_index(-1);
    t.control("保存单信号充放电设置按钮").user_click();
    EXPECT_TRUE(t.take_sent().empty());
    // This label has had no accepted save and so still shows "*". The battery type label cannot
    // serve for this check, because it holds "Wait" from the save above.
    EXPECT_EQ(t.control("是否单信号充放电参数显示标签").text(), "*");
    EXPECT_EQ(t.p().state.error_flag, 1);
}

TEST(ParameterRead, SendsTheReadRequestAndWaits) {
    StartedProgram t;
    t.open_direct_link();
    t.control("读允许均衡温差按钮").user_click();
    t.control("读最高极限电压按钮").user_click();
    t.control("读取额定总电压按钮").user_click();
    t.control("读安装BIC数量按钮").user_click();
    // Grouped parameters name their item in the first byte, here 0B and 01; stand-alone ones send
    // FF throughout. Each read identifier is two below that of the matching save, as 09A00190 is
    // to 09A00192.
    EXPECT_EQ(t.take_sent(),
              (std::vector<std::string>{
                  can_line("09A00190", "0BFFFFFF", "FFFFFFFF"), can_line("09A00174", "FFFFFFFF", "FFFFFFFF"),
                  can_line("09A00130", "01FFFFFF", "FFFFFFFF"), can_line("09A00100", "FFFFFFFF", "FFFFFFFF")}));
    EXPECT_EQ(t.control("允许均衡温差显示标签").text(), "Wait");
    EXPECT_EQ(t.control("额定总电压显示标签").text(), "Wait");
    EXPECT_EQ(t.p().state.error_flag, 0);
}

TEST(ParameterRead, WithTheLinkStoppedTheWaitStaysAndNothingIsSent) {
    StartedProgram t;
    // The link is not opened in this test. "Wait" is written before the send is tried and is not
    // taken back when the send is refused.
    t.control("读电池类型按钮").user_click();
    EXPECT_EQ(t.control("电池类型显示标签").text(), "Wait");
    EXPECT_TRUE(t.take_sent().empty());
    EXPECT_EQ(t.p().state.error_flag, 1);
}

struct ReplyCase {
    const char* decoder;
    const char* word1;
    const char* word2;
    const char* label;
    const char* shown;  // "*": left alone
};

TEST(ParameterReplies, ShowTheValueInTheRowOfItsItem) {
    // In 09FFFFFF the item byte 09 picks the row and FF is the signed value -1; in 000E42FF item
    // 00 is followed by 3650. Item 0C has no row, and option value 02 has no text, so both are
    // ignored. A bare 0 matches no item of a group, but a stand-alone limit voltage reads it as 0.
    // Rated values come from word 2 with decimals set per row: 41200000 shows 10.000 and 43480000
    // shows 200.0. Battery type is shown as received, so ff stays in lower case.
    const ReplyCase cases[] = {
        {"show_temperature_parameter_group", "09FFFFFF", "FFFFFFFF", "放电低温保护显示标签", "-1"},
        {"show_temperature_parameter_group", "0A05FFFF", "FFFFFFFF", "温度恢复回差显示标签", "5"},
        {"show_temperature_parameter_group", "009CFFFF", "FFFFFFFF", "极限高温保护显示标签", "-100"},
        {"show_temperature_parameter_group", "0C05FFFF", "FFFFFFFF", "允许均衡温差显示标签", "*"},
        // Items are matched as the text the BMS sends.
        {"show_temperature_parameter_group", "0a05FFFF", "FFFFFFFF", "温度恢复回差显示标签", "*"},
        {"show_voltage_parameter_group", "000E42FF", "FFFFFFFF", "充电终止电压显示标签", "3650"},
        {"show_voltage_parameter_group", "07FFFFFF", "FFFFFFFF", "开始均衡电压显示标签", "65535"},
        {"show_voltage_parameter_group", "0", "0", "充电终止电压显示标签", "*"},
        {"show_option_group", "0501FFFF", "FFFFFFFF", "是否打开蜂鸣器显示标签", "YES"},
        {"show_option_group", "0500FFFF", "FFFFFFFF", "是否打开蜂鸣器显示标签", "NO"},
        {"show_option_group", "0101FFFF", "FFFFFFFF", "放电唤醒信号显示标签", "Only Turn ON"},
        {"show_option_group", "0102FFFF", "FFFFFFFF", "放电唤醒信号显示标签", "*"},
        {"show_rated_parameter_group", "03FFFFFF", "41200000", "最大充电电流显示标签", "10.000"},
        {"show_rated_parameter_group", "05FFFFFF", "43480000", "最低放电总电压显示标签", "200.0"},
        {"show_rated_parameter_group", "03FFFFFF", "ZZ", "最大充电电流显示标签", "0.000"},
        {"show_battery_type", "01FFFFFF", "FFFFFFFF", "电池类型显示标签", "01"},
        {"show_battery_type", "ffFFFFFF", "FFFFFFFF", "电池类型显示标签", "ff"},
        {"show_max_limit_voltage", "0E42FFFF", "FFFFFFFF", "最高极限电压显示标签", "3650"},
        {"show_min_limit_voltage", "0", "0", "最低极限电压显示标签", "0"},
    };
    StartedProgram t;
    for (const auto& c : cases) {
        // Writing "*" first lets an expected "*" prove that the decoder left the label alone.
        t.control(c.label).set_text("*");
        t.decode(c.decoder, "", c.word1, c.word2);
        EXPECT_EQ(t.control(c.label).text(), c.shown) << c.decoder << " " << c.word1 << " " << c.word2;
        // An unknown item or unreadable hex is not treated as an error, so the flag stays 0
        // through the whole table.
        EXPECT_EQ(t.p().state.error_flag, 0);
    }
}

TEST(ParameterReplies, RatedEnergyFollowsCapacityAndTotalVoltage) {
    StartedProgram t;
    t.decode("show_rated_parameter_group", "09A10131", "00FFFFFF", "42C80000");
    EXPECT_EQ(t.control("额定容量Ah显示标签").text(), "100.000");
    EXPECT_EQ(t.control("额定kWh显示标签").text(), "*");  // the voltage still reads "*"
    t.decode("show_rated_parameter_group", "09A10131", "01FFFFFF", "43480000");
    EXPECT_EQ(t.control("额定总电压显示标签").text(), "200.0");
    // Energy in kWh is capacity times voltage over 1000: 100 Ah * 200 V / 1000 = 20.000.
    EXPECT_EQ(t.control("额定kWh显示标签").text(), "20.000");
    // Another item leaves the energy alone; a "Wait" in the capacity label keeps the last energy.
    t.control("额定容量Ah显示标签").set_text("Wait");
    t.decode("show_rated_parameter_group", "09A10131", "02FFFFFF", "43480000");
    // 43C80000 is 400 V, which with 100 Ah would give 40.000, but the capacity label holds no
    // number at this moment, so 20.000 stays.
    t.decode("show_rated_parameter_group", "09A10131", "01FFFFFF", "43C80000");
    EXPECT_EQ(t.control("额定kWh显示标签").text(), "20.000");
    // A capacity reply also triggers the calculation, using the 400 V that arrived while the
    // capacity was waiting: 0.5 * 400 / 1000 = 0.200.
    t.decode("show_rated_parameter_group", "09A10131", "00FFFFFF", "3F000000");
    EXPECT_EQ(t.control("额定kWh显示标签").text(), "0.200");
}

TEST(ParameterAcks, DoneOnTheMarkErrorOnlyForTheBicCountAndThermistorType) {
    struct AckCase {
        const char* decoder;
        const char* word1;
        const char* label;
        const char* shown;
        int error_flag;
    };
    // Stand-alone acknowledgements carry the AA mark in the first byte, group ones in the second,
    // behind the item byte. Without the mark the BIC count and thermistor type turn to "Error" and
    // raise the flag, even for a bare 0, while the other rows keep "Wait". The mark is matched as
    // text, so a lower-case aa is not recognised.
    const AckCase cases[] = {
        {"show_installed_bic_count_save_ack", "AAFFFFFF", "参数标定界面安装BIC数量显示标签", "Done", 0},
        {"show_installed_bic_count_save_ack", "00FFFFFF", "参数标定界面安装BIC数量显示标签", "Error", 1},
        {"show_thermistor_type_save_ack", "AAFFFFFF", "热敏电阻类型显示标签", "Done", 0},
        {"show_thermistor_type_save_ack", "0", "热敏电阻类型显示标签", "Error", 1},
        {"show_max_limit_voltage_save_ack", "00FFFFFF", "最高极限电压显示标签", "Wait", 0},
        {"show_max_limit_voltage_save_ack", "AAFFFFFF", "最高极限电压显示标签", "Done", 0},
        {"show_min_limit_voltage_save_ack", "AAFFFFFF", "最低极限电压显示标签", "Done", 0},
        {"show_battery_type_save_ack", "aaFFFFFF", "电池类型显示标签", "Wait", 0},
        {"show_voltage_parameter_group_save_ack", "07AAFFFF", "开始均衡电压显示标签", "Done", 0},
        {"show_temperature_parameter_group_save_ack", "0BAAFFFF", "允许均衡温差显示标签", "Done", 0},
        {"show_temperature_parameter_group_save_ack", "0AAAFFFF", "温度恢复回差显示标签", "Done", 0},
        {"show_rated_parameter_group_save_ack", "00AAFFFF", "额定容量Ah显示标签", "Done", 0},
        {"show_option_group_save_ack", "06AAFFFF", "是否单信号充放电参数显示标签", "Done", 0},
        {"show_option_group_save_ack", "0655FFFF", "是否单信号充放电参数显示标签", "Wait", 0},
    };
    StartedProgram t;
    for (const auto& c : cases) {
        t.p().state.error_flag = 0;
        // "Wait" is the text a save leaves behind, so a row that expects "Wait" shows that the
        // acknowledgement changed nothing.
        t.control(c.label).set_text("Wait");
        t.decode(c.decoder, "", c.word1);
        EXPECT_EQ(t.control(c.label).text(), c.shown) << c.decoder << " " << c.word1;
        EXPECT_EQ(t.p().state.error_flag, c.error_flag) << c.decoder << " " << c.word1;
    }
}

TEST(ParameterAcks, AGroupAckMarksOnlyItsOwnItem) {
    StartedProgram t;
    t.decode("show_voltage_parameter_group_save_ack", "09A10183", "07AAFFFF");
    EXPECT_EQ(t.control("开始均衡电压显示标签").text(), "Done");
    // These labels belong to the same voltage group and would catch an acknowledgement that marks
    // more than its own item.
    for (const char* other : {"充电终止电压显示标签", "均衡开启压差显示标签", "放电终止电压显示标签"})
        EXPECT_EQ(t.control(other).text(), "*") << other;
    t.decode("show_temperature_parameter_group_save_ack", "09A10193", "0CAAFFFF");
    // Here AA stands where the item byte belongs, so it names no row and is not taken as the mark;
    // the item 0C before it has no row either.
    t.decode("show_temperature_parameter_group_save_ack", "09A10193", "AAFFFFFF");
    EXPECT_EQ(t.control("允许均衡温差显示标签").text(), "*");
    EXPECT_EQ(t.control("极限高温保护显示标签").text(), "*");
}

TEST(InstalledBicCount, TheReplySetsTheCountAndEnablesCellPolling) {
    StartedProgram t;
    // Disabled by hand so that the check below can show that the reply enables it.
    t.control("读取单体信息选择框").set_enabled(false);
    t.decode("show_installed_bic_count", "09A10101", "0CFFFFFF");
    // 0C is 12. One reply updates the stored count, the flag that says it is known, and the labels
    // of both the parameter page and the monitoring page.
    EXPECT_EQ(t.p().state.installed_bic_count, 12);
    EXPECT_EQ(t.p().state.bic_count_known, 1);
    EXPECT_EQ(t.control("参数标定界面安装BIC数量显示标签").text(), "12");
    EXPECT_EQ(t.control("监视界面的安装BIC数量显示标签").text(), "12");
    EXPECT_TRUE(t.control("读取单体信息选择框").enabled());
    // No range test: the count is taken as the BMS reports it.
    t.decode("show_installed_bic_count", "09A10101", "00FFFFFF");
    EXPECT_EQ(t.p().state.installed_bic_count, 0);
    // Text that is not hex reads as 0 and is shown like any other count.
    t.decode("show_installed_bic_count", "09A10101", "ZZ");
    EXPECT_EQ(t.control("参数标定界面安装BIC数量显示标签").text(), "0");
}

TEST(InstalledBicCount, ASavedCountChangesNothingUntilTheBmsReportsIt) {
    StartedProgram t;
    t.open_direct_link();
    t.control("安装BIC数量设定编辑框").set_text("20");
    t.control("保存安装BIC数量按钮").user_click();
    t.decode("show_installed_bic_count_save_ack", "09A10103", "AAFFFFFF");
    // The count keeps its starting value of 1 although 20 was sent and acknowledged. The
    // acknowledgement carries only a mark, so the state has to wait for a reply to
    // show_installed_bic_count.
    EXPECT_EQ(t.p().state.installed_bic_count, 1);
    EXPECT_EQ(t.p().state.bic_count_known, 0);
}

// The rows and their decoders are the same in every release; only the BIC page's layout differs.
TEST(ParameterReleases, EveryReleaseBindsTheRowsAndDecoders) {
    // One save and one reply in each release probe both directions, from box to frame and from
    // frame to label.
    for (const auto& release : all_releases()) {
        StartedProgram t(release.version.c_str());
        t.open_direct_link();
        t.control("热敏电阻类型设定编辑框").set_text("3");
        t.control("保存热敏电阻类型按钮").user_click();
        EXPECT_EQ(t.take_sent(), std::vector<std::string>{can_line("09A00106", "03FFFFFF", "FFFFFFFF")})
            << release.version;
        // F6 is -10 as a signed byte. It is shown although a save of this parameter accepts only 0
        // to 127, so the decoder does not apply the range of the save.
        t.decode("show_temperature_parameter_group", "09A10191", "0BF6FFFF");
        EXPECT_EQ(t.control("允许均衡温差显示标签").text(), "-10") << release.version;
    }
}

}  // namespace
}  // namespace bms
