/*
 * Covers the round trip of the counter pages: a button click writes "Wait" and queues a request,
 * and a decoder later replaces that text with the value or "Done". Replies are fed straight to
 * t.decode, so decoder tests need no open link. The subtotal clears and the retry start first
 * demand an exact confirmation code, and the clears also log a message when it is wrong. Setting
 * mode and SOC calibration add their own answers and input checks. Table tests that reuse one
 * program reset the label before each case.
 */
#include <gtest/gtest.h>

#include "../support/program_fixture.h"

namespace bms {
namespace {

using testing::can_line;
using testing::StartedProgram;

TEST(CounterReads, WriteWaitAndSendTheRequest) {
    StartedProgram t;
    t.open_direct_link();
    t.control("读放电电量小计2按钮").user_click();
    t.control("读最高最低电压温度所在位置按钮").user_click();
    t.control("读BMC主机版本按钮").user_click();
    EXPECT_EQ(t.take_sent(), (std::vector<std::string>{can_line("09A0003E", "FFFFFFFF", "FFFFFFFF"),
                                                       can_line("09A00042", "FFFFFFFF", "FFFFFFFF"),
                                                       can_line("09A00012", "FFFFFFFF", "FFFFFFFF")}));
    // The single position request covers four quantities, so three clicks leave six labels
    // waiting.
    for (const char* name : {"放电电量小计2显示", "最高单体电压位置显示标签", "最低单体电压位置显示标签",
                             "最高温度点位置显示标签", "最低温度点位置显示标签", "BMC主机版本显示"})
        EXPECT_EQ(t.control(name).text(), "Wait") << name;
}

TEST(CounterDecoders, NumberTexts) {
    struct Case {
        const char* decoder;
        const char* word1;
        const char* word2;
        const char* label;
        const char* shown;
    };
    // Charge totals join two words: word 1 is an unsigned whole number and word 2 a
    // single-precision count of thousandths. 00000064 is 100 and 43FA0000 is 500.0, giving
    // 100.500. Run times use word 1 alone, so 0000003C shows 60 although word 2 is filled.
    // Unreadable hex such as ZZ counts as 0. In 0C03FFFF the first byte is the hottest board, 12,
    // and the second the coldest, 3.
    const Case cases[] = {
        {"show_total_charge", "00000064", "43FA0000", "总累计充电电量显示", "100.500"},
        {"show_total_charge", "FFFFFFFF", "00000000", "总累计充电电量显示", "4294967295.000"},
        {"show_discharge_subtotal2", "00000001", "3F800000", "放电电量小计2显示", "1.001"},
        {"show_charge_subtotal1", "ZZ", "0", "充电电量小计1显示", "0.000"},
        {"show_run_time", "FFFFFFFF", "FFFFFFFF", "本次运行时间显示", "4294967295"},
        {"show_run_time_subtotal2", "0000003C", "FFFFFFFF", "运行时间小计2显示", "60"},
        {"show_cumulative_run_time", "0", "0", "BMS累计运行时间显示", "0"},
        {"show_remaining_capacity", "42C80000", "FFFFFFFF", "剩余电量显示标签", "100.000"},
        {"show_remaining_capacity", "C2C80000", "FFFFFFFF", "剩余电量显示标签", "-100.000"},
        {"show_extreme_temperature_boards", "0C03FFFF", "FFFFFFFF", "最高温度的BIC电路板显示标签", "12#BIC"},
        {"show_extreme_temperature_boards", "0C03FFFF", "FFFFFFFF", "最低温度的BIC电路板显示标签", "3#BIC"},
    };
    StartedProgram t;
    for (const auto& c : cases) {
        // Several rows share a label, and a value left by an earlier row could otherwise pass for
        // this one's.
        t.control(c.label).set_text("*");
        t.decode(c.decoder, "", c.word1, c.word2);
        EXPECT_EQ(t.control(c.label).text(), c.shown) << c.decoder << " " << c.word1 << " " << c.word2;
    }
}

TEST(CounterDecoders, ExtremePositions) {
    StartedProgram t;
    // Each pair of bytes is a board and a place on it, in the order highest cell, lowest cell,
    // hottest sensor, coldest sensor; word 1 holds the first two pairs and word 2 the last two.
    t.decode("show_extreme_positions", "09A10043", "01020304", "05060708");
    EXPECT_EQ(t.control("最高单体电压位置显示标签").text(), "BIC-1,Cell-2");
    EXPECT_EQ(t.control("最低单体电压位置显示标签").text(), "BIC-3,Cell-4");
    EXPECT_EQ(t.control("最高温度点位置显示标签").text(), "BIC-5,Sensor-6");
    EXPECT_EQ(t.control("最低温度点位置显示标签").text(), "BIC-7,Sensor-8");
    // A word cut to FF still yields its first byte, 255, and the absent bytes read as 0.
    t.decode("show_extreme_positions", "09A10043", "FF", "0");
    EXPECT_EQ(t.control("最高单体电压位置显示标签").text(), "BIC-255,Cell-0");
    EXPECT_EQ(t.control("最低温度点位置显示标签").text(), "BIC-0,Sensor-0");
}

// Collects logged messages through the program's hook. The hook keeps a pointer to this object, so
// the object must stay at the same address while messages can arrive.
struct Logged {
    std::vector<std::string> lines;
    void attach(Program& p) {
        p.hooks.log_message = [this](const std::string& text) { lines.push_back(text); };
    }
};

TEST(SubtotalClears, RunOnlyWithTheExactCode) {
    struct Case {
        const char* box;
        const char* button;
        const char* label;
        const char* request;
        const char* ack;
    };
    const Case rows[] = {
        {"清时间小计1确认码编辑框", "清时间小计1按钮", "运行时间小计1显示", "09A00028",
         "show_run_time_subtotal1_clear_ack"},
        {"清时间小计2确认码编辑框", "清时间小计2按钮", "运行时间小计2显示", "09A0002C",
         "show_run_time_subtotal2_clear_ack"},
        {"清充电电量小计1确认码编辑框", "清充电电量小计1按钮", "充电电量小计1显示", "09A00032",
         "show_charge_subtotal1_clear_ack"},
        {"清充电电量小计2确认码编辑框", "清充电电量小计2按钮", "充电电量小计2显示", "09A00036",
         "show_charge_subtotal2_clear_ack"},
        {"清放电电量小计1确认码编辑框", "清放电电量小计1按钮", "放电电量小计1显示", "09A0003C",
         "show_discharge_subtotal1_clear_ack"},
        {"清放电电量小计2确认码编辑框", "清放电电量小计2按钮", "放电电量小计2显示", "09A00040",
         "show_discharge_subtotal2_clear_ack"},
    };
    for (const auto& row : rows) {
        StartedProgram t;
        Logged log;
        log.attach(t.p());
        t.open_direct_link();
        // The exact text is compared, not the number: a leading zero, a space on either side, an
        // empty box and full-width digits are each refused, and the rejected text stays in the
        // box.
        for (const char* wrong : {"0807", "807 ", " 807", "", "８０７"}) {
            t.control(row.box).set_text(wrong);
            t.control(row.button).user_click();
            EXPECT_EQ(t.control(row.box).text(), wrong);
        }
        EXPECT_TRUE(t.take_sent().empty()) << row.button;
        EXPECT_EQ(t.p().state.error_flag, 1);
        EXPECT_EQ(log.lines, std::vector<std::string>(5, "Please enter the correct confirmation code"));
        EXPECT_EQ(t.control(row.label).text(), "*");

        // The flag still holds 1 from the refusals, so it is cleared here to give the later check
        // for 0 a meaning.
        t.p().state.error_flag = 0;
        t.control(row.box).set_text("807");
        t.control(row.button).user_click();
        EXPECT_EQ(t.control(row.box).text(), "");
        EXPECT_EQ(t.control(row.label).text(), "Wait");
        EXPECT_EQ(t.take_sent(), std::vector<std::string>{can_line(row.request, "FFFFFFFF", "FFFFFFFF")});
        EXPECT_EQ(t.p().state.error_flag, 0);

        // The first byte decides: 00 leaves the label waiting, and AA turns it to "Done".
        t.decode(row.ack, "", "00FFFFFF");
        EXPECT_EQ(t.control(row.label).text(), "Wait");
        t.decode(row.ack, "", "AAFFFFFF");
        EXPECT_EQ(t.control(row.label).text(), "Done");
    }
}

TEST(SubtotalClears, TheMessageFollowsTheLanguageAndTheGuardComesBeforeTheLinkCheck) {
    StartedProgram t;
    Logged log;
    log.attach(t.p());
    t.control("简体中文单选框").set_checked(true);
    // The link has not been opened in this test, yet the message about the code appears, which
    // shows that the code is checked first.
    t.control("清充电电量小计1按钮").user_click();
    EXPECT_EQ(log.lines, std::vector<std::string>{"请输入正确的确认码"});
    // Link stopped: the right code still empties the box and writes "Wait"; the send is refused.
    t.p().state.error_flag = 0;
    t.control("清充电电量小计1确认码编辑框").set_text("807");
    t.control("清充电电量小计1按钮").user_click();
    EXPECT_EQ(t.control("清充电电量小计1确认码编辑框").text(), "");
    EXPECT_EQ(t.control("充电电量小计1显示").text(), "Wait");
    EXPECT_EQ(t.p().state.error_flag, 1);
    EXPECT_TRUE(t.take_sent().empty());
}

TEST(RetryStart, GuardedWithoutAMessage) {
    StartedProgram t;
    Logged log;
    log.attach(t.p());
    t.open_direct_link();
    t.control("重新尝试启动确认码编辑框").set_text("808");
    t.control("重新尝试启动按钮").user_click();
    EXPECT_TRUE(t.take_sent().empty());
    EXPECT_EQ(t.p().state.error_flag, 1);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(t.control("重新尝试启动回应显示标签").text(), "*");

    t.control("重新尝试启动确认码编辑框").set_text("807");
    t.control("重新尝试启动按钮").user_click();
    // The retry start and the setting mode command share identifier 09A0001E; the first byte tells
    // them apart, 01 here and 00 for setting mode.
    EXPECT_EQ(t.take_sent(), std::vector<std::string>{can_line("09A0001E", "01FFFFFF", "FFFFFFFF")});
    EXPECT_EQ(t.control("重新尝试启动回应显示标签").text(), "Wait");
    EXPECT_EQ(t.control("重新尝试启动确认码编辑框").text(), "");
}

TEST(SettingMode, CommandAndAnswersInBothLanguages) {
    StartedProgram t;
    t.open_direct_link();
    t.control("英文单选框").set_checked(true);
    t.control("发送进入设定模式的按钮").user_click();
    EXPECT_EQ(t.control("BMC响应设定模式命令的标签").text(),
              "Please wait. If there is no response after a few seconds, please check the communication line or other");
    EXPECT_EQ(t.take_sent(), std::vector<std::string>{can_line("09A0001E", "00FFFFFF", "FFFFFFFF")});
    t.decode("show_setting_mode_answer", "09A1001F", "00AAFFFF");
    EXPECT_EQ(t.control("BMC响应设定模式命令的标签").text(), "The setting mode has been entered");
    EXPECT_EQ(t.p().state.error_flag, 0);
    // The first byte repeats the command and the second is the verdict: AA means entered, while 55
    // gives the failure text and raises the error flag.
    t.decode("show_setting_mode_answer", "09A1001F", "0055FFFF");
    EXPECT_EQ(t.control("BMC响应设定模式命令的标签").text(),
              "Failed to enter the setting mode. Please check the BMC status,etc.");
    EXPECT_EQ(t.p().state.error_flag, 1);

    t.control("简体中文单选框").set_checked(true);
    t.control("发送进入设定模式的按钮").user_click();
    EXPECT_EQ(t.control("BMC响应设定模式命令的标签").text(), "请稍候，如果超过几秒没有响应，请检查通信线路等");
    t.decode("show_setting_mode_answer", "09A1001F", "00AAFFFF");
    EXPECT_EQ(t.control("BMC响应设定模式命令的标签").text(), "已经进入设定模式");
    // AB is neither AA nor 55 and still gives the failure text, so success depends on an exact AA.
    t.decode("show_setting_mode_answer", "09A1001F", "00AbFFFF");
    EXPECT_EQ(t.control("BMC响应设定模式命令的标签").text(), "未能进入设定模式，请检查BMC状态等。");
}

TEST(SettingMode, TheRetryAnswerAndOtherCommands) {
    StartedProgram t;
    // For command 01 a verdict of 55 leaves the label and the error flag alone, unlike the same
    // verdict for command 00.
    t.decode("show_setting_mode_answer", "09A1001F", "0155FFFF");
    EXPECT_EQ(t.control("重新尝试启动回应显示标签").text(), "*");
    t.decode("show_setting_mode_answer", "09A1001F", "01AAFFFF");
    EXPECT_EQ(t.control("重新尝试启动回应显示标签").text(), "BMS is received");
    t.decode("show_setting_mode_answer", "09A1001F", "02AAFFFF");
    EXPECT_EQ(t.control("BMC响应设定模式命令的标签").text(), "<");
    EXPECT_EQ(t.p().state.error_flag, 0);
}

TEST(SocCalibration, TenthsOfAPercentFromZeroToOneHundred) {
    // The value is sent in tenths with halves rounded up: 55.5 becomes 555, or 022B; 0.05 becomes
    // 0.5 and then 1; 99.95 becomes 999.5 and then 1000, or 03E8. Minus zero passes as 0. An
    // exponent, a percent sign and an empty box are refused.
    const std::pair<const char*, const char*> cases[] = {
        {"100", "03E8FFFF"}, {"0", "0000FFFF"},     {"55.5", "022BFFFF"}, {"0.05", "0001FFFF"},
        {"-0", "0000FFFF"},  {"99.95", "03E8FFFF"}, {"100.1", nullptr},   {"-5", nullptr},
        {"-0.1", nullptr},   {"1e2", nullptr},      {"", nullptr},        {"50%", nullptr},
    };
    StartedProgram t;
    t.open_direct_link();
    for (const auto& [text, word1] : cases) {
        t.control("标定SOC应答显示标签").set_text("*");
        t.p().state.error_flag = 0;
        t.control("标定SOC输入编辑框").set_text(text);
        t.control("标定SOC按钮").user_click();
        if (word1) {
            EXPECT_EQ(t.take_sent(), std::vector<std::string>{can_line("09A00046", word1, "FFFFFFFF")}) << text;
            EXPECT_EQ(t.control("标定SOC应答显示标签").text(), "Wait");
        } else {
            EXPECT_TRUE(t.take_sent().empty()) << text;
            EXPECT_EQ(t.p().state.error_flag, 1) << text;
            EXPECT_EQ(t.control("标定SOC应答显示标签").text(), "*");
        }
    }
    // No AA mark is needed in this acknowledgement; words of zeros still give "Done".
    t.decode("show_soc_calibration_ack", "09A10047", "00000000", "00000000");
    EXPECT_EQ(t.control("标定SOC应答显示标签").text(), "Done");
}

TEST(SocCalibration, TheTwoOldestReleasesHaveNone) {
    for (const char* version : {"20230307", "20230817"}) {
        StartedProgram t(version);
        EXPECT_EQ(t.p().main().find("标定SOC按钮"), nullptr);
        EXPECT_FALSE(t.p().frame_decoders.has("show_soc_calibration_ack"));
        // Finding a decoder that these releases do have shows that the false result above is not
        // due to an empty registry.
        EXPECT_TRUE(t.p().frame_decoders.has("show_setting_mode_answer"));
    }
    StartedProgram t("20230819");
    EXPECT_TRUE(t.p().frame_decoders.has("show_soc_calibration_ack"));
}

}  // namespace
}  // namespace bms
