#include "link/line_receiver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../support/program_fixture.h"

namespace bms {
namespace {

using testing::StartedProgram;

// What the receive paths hand the dispatcher, and what they tell the user.
struct Recorded {
    std::vector<std::string> lines;
    std::vector<std::string> messages;
    explicit Recorded(Program& p) {
        p.hooks.log_received_line = [this](const std::string& line) { lines.push_back(line); };
        p.hooks.log_message = [this](const std::string& text) { messages.push_back(text); };
    }
};

const std::string status_line = "T,05F5E100,S2,";

TEST(TcpLineBound, ALineOfExactlyTheBoundIsKept) {
    StartedProgram t;
    Recorded r(t.p());
    const std::string body(received_line_limit, 'x');
    receive_tcp_data(t.p(), body);
    receive_tcp_data(t.p(), "\r");  // a last CR may begin the line end: not counted against the bound
    receive_tcp_data(t.p(), "\n");
    EXPECT_EQ(r.lines, std::vector<std::string>{body + "\r"});
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(t.p().state.received_line_count, 1);
}

TEST(TcpLineBound, ALongerPartialLineIsDroppedToItsLineEndWithOneMessage) {
    StartedProgram t;
    Recorded r(t.p());
    receive_tcp_data(t.p(), std::string(received_line_limit + 1, 'x'));
    EXPECT_EQ(r.messages,
              std::vector<std::string>{"Network: a received line longer than 4096 bytes was discarded.\r\n"});
    EXPECT_TRUE(t.p().state.tcp_line_buffer.empty());
    // More of the same line, its line end split across deliveries, then a good line.
    receive_tcp_data(t.p(), std::string(10000, 'y'));
    receive_tcp_data(t.p(), "yyy\r");
    receive_tcp_data(t.p(), "\n" + status_line + "\r\n");
    EXPECT_EQ(r.lines, std::vector<std::string>{status_line + "\r"});
    EXPECT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(t.p().state.received_line_count, 1);
    // A line as long that comes whole in one delivery is dropped the same way, and reported again.
    receive_tcp_data(t.p(), std::string(received_line_limit + 1, 'z') + "\r\n" + status_line + "\r\n");
    EXPECT_EQ(r.lines, (std::vector<std::string>{status_line + "\r", status_line + "\r"}));
    EXPECT_EQ(r.messages.size(), 2u);
    EXPECT_EQ(t.p().state.received_line_count, 2);
}

TEST(TcpLineBound, TheBoundIsPerLineNotPerDelivery) {
    StartedProgram t;
    Recorded r(t.p());
    std::string delivery;
    for (int i = 0; i < 500; ++i) delivery += status_line + "\r\n";
    receive_tcp_data(t.p(), delivery);
    EXPECT_EQ(r.lines.size(), 500u);
    EXPECT_TRUE(r.messages.empty());
}

TEST(SerialLineBound, ALongerPartialLineIsDroppedToItsLineFeedWithOneMessage) {
    StartedProgram t;
    t.control("简体中文单选框").set_checked(true);
    Recorded r(t.p());
    auto feed = [&](const std::string& bytes) {
        for (unsigned char b : bytes) receive_serial_byte(t.p(), b);
    };
    const std::string body(received_line_limit, 'x');
    feed(body + "\n");
    EXPECT_EQ(r.lines, std::vector<std::string>{body + "\r\n"});
    feed(body + "y" + std::string(5000, 'z') + "\r\n" + status_line + "\n");
    EXPECT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines.back(), status_line + "\r\n");
    EXPECT_EQ(r.messages, std::vector<std::string>{"串口：接收到的一行超过4096字节，已丢弃。\r\n"});
    EXPECT_EQ(t.p().state.received_line_count, 2);
}

// A delivery that arrives while an earlier one is still being dispatched (a handler that waits
// with event processing) is dispatched after the earlier delivery's remaining lines.
TEST(TcpDelivery, ANestedDeliveryKeepsArrivalOrder) {
    StartedProgram t;
    std::vector<std::string> lines;
    bool nested = false;
    t.p().hooks.log_received_line = [&](const std::string& line) {
        lines.push_back(line);
        if (!nested) {
            nested = true;
            receive_tcp_data(t.p(), "T,3,S2,\r\n");
        }
    };
    receive_tcp_data(t.p(), "T,1,S2,\r\nT,2,S2,\r\n");
    EXPECT_EQ(lines, (std::vector<std::string>{"T,1,S2,\r", "T,2,S2,\r", "T,3,S2,\r"}));
    EXPECT_EQ(t.p().state.received_line_count, 3);
    EXPECT_FALSE(t.p().state.tcp_lines_dispatching);
}

// Each line is counted before the next is logged; the counter's label shows the count once the
// delivery is through, also when the user cleared the counter in the middle of it.
TEST(TcpDelivery, EveryLineCountsAndTheLabelShowsTheCountAfterTheDelivery) {
    StartedProgram t;
    std::vector<std::int64_t> counts;
    t.p().hooks.log_received_line = [&](const std::string&) {
        counts.push_back(t.p().state.received_line_count);
        if (counts.size() == 3) t.control("清零接收计数按钮").user_click();
    };
    receive_tcp_data(t.p(), "T,1,S2,\r\nT,2,S2,\r\nT,3,S2,\r\nT,4,S2,\r\nT,5");
    EXPECT_EQ(counts, (std::vector<std::int64_t>{0, 1, 2, 1}));
    EXPECT_EQ(t.p().state.received_line_count, 2);
    EXPECT_EQ(t.control("接收计数标签").text(), "2");
    receive_tcp_data(t.p(), ",S2,\r\n");
    EXPECT_EQ(t.control("接收计数标签").text(), "3");
}

}  // namespace
}  // namespace bms
