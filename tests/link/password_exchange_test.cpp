/*
 * Checks how a password becomes the three hex groups of a protocol line, and how the two senders
 * use that encoding: the reply to a password request and the password change button. The tests set
 * the text boxes, trigger a send and compare the exact lines taken from the link. Refusals are
 * checked from the other side: nothing sent, the error flag set and the expected messages logged
 * in order.
 */
#include "link/password_exchange.h"

#include <gtest/gtest.h>

#include "../support/program_fixture.h"

namespace bms {
namespace {

using testing::StartedProgram;

TEST(PasswordGroups, LengthThenElevenBytesFilledWithTheDigitZero) {
    // Twelve bytes make 24 hex digits, cut into three groups of eight with a comma after each. The
    // cut ignores character borders: in the last case the length 06 and three bytes fill the first
    // group, so the second Chinese character is split, C2 ending one group and EB starting the
    // next.
    const std::pair<const char*, const char*> cases[] = {
        {"", "00303030,30303030,30303030,"},
        {"abc", "03616263,30303030,30303030,"},
        {"12345678901", "0B313233,34353637,38393031,"},
        {"a,b,", "04612C62,2C303030,30303030,"},  // commas travel as byte codes
        {"中", "02D6D030,30303030,30303030,"},    // one Chinese character: two GBK bytes
        {"密码ab", "06C3DCC2,EB616230,30303030,"},
    };
    for (const auto& [password, groups] : cases) EXPECT_EQ(encode_password_groups(password), groups) << password;
}

// Replaces the program's message hook with one that stores each text. The hook holds a pointer to
// this object, so the object must stay where it is while messages can arrive.
struct Logged {
    std::vector<std::string> lines;
    void attach(Program& p) {
        p.hooks.log_message = [this](const std::string& text) { lines.push_back(text); };
    }
};

TEST(RemotePassword, AnswersEveryRequestWithUpToElevenBytes) {
    StartedProgram t;
    t.open_direct_link();
    t.control("远程密码编辑框").set_text("12345678901");
    // Two requests in a row must give two identical lines: an earlier answer does not suppress a
    // later one.
    call_hook(t.p().hooks.send_remote_password);
    call_hook(t.p().hooks.send_remote_password);
    const std::string line = "T,05F5E100,C,0B313233,34353637,38393031,\r\n";
    EXPECT_EQ(t.take_sent(), (std::vector<std::string>{line, line}));

    // Five Chinese characters and one letter: 11 bytes.
    t.control("远程密码编辑框").set_text("一二三四五a");
    call_hook(t.p().hooks.send_remote_password);
    // Five characters at two GBK bytes each plus one letter make 11, hence the length byte 0B and
    // no filling. Only the new line is expected, as the earlier take_sent already removed the
    // first two.
    EXPECT_EQ(t.take_sent(), std::vector<std::string>{"T,05F5E100,C,0BD2BBB6,FEC8FDCB,C4CEE561,\r\n"});
    EXPECT_EQ(t.p().state.error_flag, 0);
}

TEST(RemotePassword, TwelveBytesAreRefused) {
    // Both texts are 12 bytes long, twelve digits or six characters of two bytes, so the limit
    // counts GBK bytes and not characters.
    for (const char* password : {"123456789012", "一二三四五六"}) {
        StartedProgram t;
        Logged log;
        log.attach(t.p());
        t.open_direct_link();
        t.control("远程密码编辑框").set_text(password);
        send_remote_password(t.p());
        EXPECT_TRUE(t.take_sent().empty()) << password;
        EXPECT_EQ(t.p().state.error_flag, 1);
        EXPECT_EQ(log.lines, std::vector<std::string>{"The password is too long"});
    }
}

TEST(RemotePassword, RemoteNetworkModeMarksTheLine) {
    StartedProgram t;
    t.open_direct_link();
    // Index 0 selects the Remote network, which turns the kind C into SC. The empty password is
    // still sent, as length 00 and eleven filling bytes.
    t.control("网络模式选择框").set_index(0);
    t.control("远程密码编辑框").set_text("");
    send_remote_password(t.p());
    EXPECT_EQ(t.take_sent(), std::vector<std::string>{"T,05F5E100,SC,00303030,30303030,30303030,\r\n"});
}

TEST(PasswordChange, SendsTheNewPasswordWhenBothBoxesAgree) {
    StartedProgram t;
    t.open_direct_link();
    // Two empty boxes count as agreeing, so an empty new password is sent and not refused.
    t.control("新密码编辑框").set_text("");
    t.control("重复输入密码编辑框").set_text("");
    ASSERT_TRUE(t.control("修改密码按钮").user_click());
    EXPECT_EQ(t.take_sent(), std::vector<std::string>{"T,05F5E100,E,00303030,30303030,30303030,\r\n"});
    EXPECT_EQ(t.control("修改密码状态标签").text(), "Wait");
    t.control("新密码编辑框").set_text("新密码1");
    t.control("重复输入密码编辑框").set_text("新密码1");
    t.control("修改密码按钮").user_click();
    // Three Chinese characters and a digit give 3 x 2 + 1 = 7 bytes, the length in front.
    EXPECT_EQ(t.take_sent(), std::vector<std::string>{"T,05F5E100,E,07D0C2C3,DCC2EB31,30303030,\r\n"});
    EXPECT_EQ(t.p().state.error_flag, 0);
}

TEST(PasswordChange, RefusalsAndTheirMessages) {
    struct Case {
        bool link_open;
        bool chinese;
        const char* new_password;
        const char* repeated;
        std::vector<std::string> messages;
    };
    // A closed link is reported in English in both languages. A password that is too long logs two
    // messages, the length refusal first and then the general prompt, and only the prompt follows
    // the chosen language.
    const Case cases[] = {
        {false, true, "abc", "abc", {"BMS not connected!\r\n"}},
        {false, false, "abc", "abc", {"BMS not connected!\r\n"}},
        {true, false, "abc", "ABC", {"Please input correctly!\r\n"}},
        {true, true, "abc", "abd", {"请正确输入！\r\n"}},
        {true, false, "123456789012", "123456789012", {"The password is too long", "Please input correctly!\r\n"}},
        {true, true, "一二三四五六", "一二三四五六", {"The password is too long", "请正确输入！\r\n"}},
        // Different texts: the length is not checked.
        {true, false, "123456789012", "1", {"Please input correctly!\r\n"}},
    };
    for (const auto& c : cases) {
        StartedProgram t;
        Logged log;
        // Attached before the link opens, so a message logged during the setup would also break
        // the exact comparison below.
        log.attach(t.p());
        if (c.link_open) t.open_direct_link();
        t.control(c.chinese ? "简体中文单选框" : "英文单选框").set_checked(true);
        if (c.chinese && !c.link_open) t.control("通信按钮").set_text("开始");
        t.control("新密码编辑框").set_text(c.new_password);
        t.control("重复输入密码编辑框").set_text(c.repeated);
        t.control("修改密码按钮").user_click();
        EXPECT_TRUE(t.take_sent().empty()) << c.new_password;
        EXPECT_EQ(t.p().state.error_flag, 1) << c.new_password;
        EXPECT_EQ(log.lines, c.messages) << c.new_password;
        // A refused change leaves the label at "*"; "Wait" appears when a line has gone out.
        EXPECT_EQ(t.control("修改密码状态标签").text(), "*");
    }
}

}  // namespace
}  // namespace bms
