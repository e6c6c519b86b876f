#include "link/debug_message_window.h"

#include <gtest/gtest.h>

#include "../support/program_fixture.h"

namespace bms {
namespace {

using testing::StartedProgram;

TEST(SendLogMasking, PasswordGroupsOfCAndELinesBecomeStars) {
    const std::pair<const char*, const char*> cases[] = {
        {"T,05F5E100,C,31323334,35363738,39000000,\r\n", "T,05F5E100,C,********,********,********,\r\n"},
        {"T,05F5E100,SC,31323334,35363738,39000000,\r\n", "T,05F5E100,SC,********,********,********,\r\n"},
        {"T,05F5E100,E,31,,3900,\r\n", "T,05F5E100,E,**,,****,\r\n"},
        {"T,05F5E100,SE,31323334,35363738,39000000,\r\n", "T,05F5E100,SE,********,********,********,\r\n"},
        // Only the fourth to sixth fields; the line end is never masked.
        {"T,05F5E100,C,AA,BB,CC,DD,\r\n", "T,05F5E100,C,**,**,**,DD,\r\n"},
        {"T,05F5E100,C,AA\r\n", "T,05F5E100,C,**\r\n"},
        {"T,05F5E100,C", "T,05F5E100,C"},
        // Other kinds, and a kind that only starts like a password line, are unchanged.
        {"T,05F5E100,6,09A00100,FFFFFFFF,FFFFFFFF,\r\n", "T,05F5E100,6,09A00100,FFFFFFFF,FFFFFFFF,\r\n"},
        {"T,05F5E100,CE,31,32,33,\r\n", "T,05F5E100,CE,31,32,33,\r\n"},
        {"T,C,C,31,32,33,\r\n", "T,C,C,**,**,**,\r\n"},
        {"", ""},
    };
    for (const auto& [line, shown] : cases) EXPECT_EQ(masked_password_line(line), shown) << line;
}

std::string numbered_lines(int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i) text += std::to_string(i) + ": line " + std::to_string(i) + "\r\n";
    return text;
}

TEST(DebugLogs, ReceiveLogKeepsTheLastSeventyLines) {
    StartedProgram t;
    Program& p = t.p();
    call_hook(p.hooks.log_message, std::string("dropped while the window is closed"));
    p.open_window("DebugMessageWindow");
    ui::Control& log = p.window("DebugMessageWindow")->control("接收数据编辑框");
    EXPECT_EQ(log.text(), "");
    for (int i = 1; i <= 75; ++i) {
        p.state.received_line_count = i;
        call_hook(p.hooks.log_message, "line " + std::to_string(i) + "\r\n");
    }
    EXPECT_EQ(log.text(), numbered_lines(6, 75));

    // A line end inside a message counts as a line; one at its end gets no second one.
    call_hook(p.hooks.log_message, std::string("first\r\nsecond"));
    call_hook(p.hooks.log_message, std::string("third\r\n"));
    EXPECT_EQ(log.text(), numbered_lines(9, 75) + "75: first\r\nsecond\r\n75: third\r\n");
    // Blank lines count too; lone CR or LF do not end a line.
    call_hook(p.hooks.log_message, std::string("\r\n\r\na\rb\nc"));
    EXPECT_EQ(log.text(), numbered_lines(12, 75) + "75: first\r\nsecond\r\n75: third\r\n75: \r\n\r\na\rb\nc\r\n");

    // Cleared, then filled again: the bound counts from the empty box.
    p.window("DebugMessageWindow")->control("清除接收显示区按钮").user_click();
    EXPECT_EQ(log.text(), "");
    call_hook(p.hooks.log_message, std::string("after clear"));
    EXPECT_EQ(log.text(), "75: after clear\r\n");

    // What the user typed into the box stays, and the next entry follows it.
    log.user_type(numbered_lines(1, 70) + "typed");
    call_hook(p.hooks.log_message, std::string("next\r\n"));
    EXPECT_EQ(log.text(), numbered_lines(2, 70) + "typed75: next\r\n");
}

TEST(DebugLogs, ReceivedBytesAreShownDecodedFromGbkAndMessagesAsTheyAre) {
    StartedProgram t;
    Program& p = t.p();
    p.open_window("DebugMessageWindow");
    ui::Control& log = p.window("DebugMessageWindow")->control("接收数据编辑框");
    p.state.received_line_count = 3;
    call_hook(p.hooks.log_received_line, std::string("T,\xD6\xD0,1,\r"));
    call_hook(p.hooks.log_message, std::string("远程连接被断开！\r\n"));
    EXPECT_EQ(log.text(), "3: T,中,1,\r\r\n3: 远程连接被断开！\r\n");
}

TEST(DebugLogs, APausedLogDropsEntriesAndTheSendLogMasksPasswords) {
    StartedProgram t;
    Program& p = t.p();
    p.open_window("DebugMessageWindow");
    ui::Window& w = *p.window("DebugMessageWindow");
    w.control("通信协议暂停显示按钮").user_click();
    call_hook(p.hooks.log_message, std::string("paused"));
    call_hook(p.hooks.log_sent_line, std::string("T,00000000,5,\r\n"));
    EXPECT_EQ(w.control("接收数据编辑框").text(), "");
    EXPECT_EQ(w.control("发送数据编辑框").text(), "");
    w.control("通信协议暂停显示按钮").user_click();
    p.state.send_count = 7;
    call_hook(p.hooks.log_sent_line, std::string("T,00000000,SC,31323334,35000000,00000000,\r\n"));
    EXPECT_EQ(w.control("发送数据编辑框").text(), "7: T,00000000,SC,********,********,********,\r\n");
}

}  // namespace
}  // namespace bms
