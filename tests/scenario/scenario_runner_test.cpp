// The runner never crashes on a file: malformed lines fail that file with a message naming the line.
#include "scenario_runner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace bms::scenario {
namespace {

// Keeps the verdict together with the printed messages, so that a failing expectation can show
// what the runner said.
struct Outcome {
    bool passed;
    std::string output;
};

// Feeds the script from memory under the label "t.scn". The messages are built from that label and
// the line number, counted from 1, which is why the expected texts below begin with "t.scn:2:" and
// the like. The clock limit is left at its default.
Outcome run(const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out;
    const bool passed = run_script("t.scn", in, out);
    return {passed, out.str()};
}

TEST(ScenarioRunner, BlankLinesOfAnyWhiteSpaceAreSkipped) {
    for (const char* blank : {"\r\r\n", " \r \r\n", "\t\r\n", "\r", " \t \r\r\r\n"}) {
        const Outcome o = run(std::string("start\n") + blank + "expect MainWindow.通信按钮 text \"Start\"\n");
        EXPECT_TRUE(o.passed) << o.output;
        EXPECT_EQ(o.output, "");
    }
}

// The time limit applies to the current time plus the delay: after "wait 1000", a delay of
// 604799001 reaches 604800001 and is refused just like a single wait of that length. The rows near
// the 64-bit maximum would overflow if the sum were simply computed and then compared. Likewise
// 4294967297 must not be cut to 32 bits, where it would become item 1.
TEST(ScenarioRunner, MalformedLinesFailTheFileWithAMessage) {
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"start\nwait 9223372036854775807\n", "t.scn:2: time too large for the clock"},
        {"start\nwait 1000\nwait 9223372036854775000\n", "t.scn:3: time too large for the clock"},
        {"start\nlater 9223372036854775807 peer tcp \"T,1,S2,\\r\\n\"\n", "t.scn:2: time too large for the clock"},
        {"start\nwait 604800001\n", "t.scn:2: time too large for the clock"},
        {"start\nlater 9223372036854775807 click MainWindow.通信按钮\n", "t.scn:2: time too large for the clock"},
        {"start\nwait 1000\nlater 604799000 peer tcp \"x\"\nlater 604799001 peer tcp \"x\"\n",
         "t.scn:4: time too large for the clock"},
        {"start\nwait 99999999999999999999\n", "t.scn:2: bad time 99999999999999999999"},
        {"start\nwait -5\n", "t.scn:2: bad time -5"},
        {"start\nwait 12ms\n", "t.scn:2: bad time 12ms"},
        {"start\nlater 99999999999999999999 peer tcp \"x\"\n", "t.scn:2: usage: later"},
        {"tcp-server h 99999999999\n", "t.scn:1: bad port 99999999999"},
        {"tcp-server h 65536\n", "t.scn:1: bad port 65536"},
        {"start\nselect MainWindow.串口号选择框 4294967297\n", "t.scn:2: no item 4294967297"},
        {"start\ntab MainWindow.总选择夹 99999999999999999999\n", "t.scn:2: bad number"},
        {"start\nexpect MainWindow.总选择夹 page 4294967296 \"x\"\n", "t.scn:2: no page 4294967296"},
        {"file a \"abc\n", "t.scn:1: unterminated string"},
        {"file a \"abc\\\n", "t.scn:1: unterminated string"},
        {"\"\n", "t.scn:1: unterminated string"},
        {"file a \"\\x4\"\n", "t.scn:1: bad \\x escape"},
        {"file a \"\\xZZ\"\n", "t.scn:1: bad \\x escape"},
        {"file a \"\\q\"\n", "t.scn:1: unknown escape \\q"},
        {"\"\" start\n", "t.scn:1: unknown command "},
        {"expect\n", "t.scn:1: usage: expect"},
        {"start\nexpect .x text \"\"\n", "t.scn:2: unknown window "},
        {"start\nclick MainWindow.\n", "t.scn:2: a control is needed: MainWindow."},
    };
    for (const auto& c : cases) {
        const Outcome o = run(c.script);
        EXPECT_FALSE(o.passed) << c.script;
        // Searches for the message instead of comparing the whole output, since some rows give
        // only its beginning, such as "usage: later".
        EXPECT_NE(o.output.find(c.message), std::string::npos) << c.script << "\n" << o.output;
    }
}

TEST(ScenarioRunner, TheRunGoesOnAfterAFailedLine) {
    const Outcome o = run("start\nwait 9223372036854775807\nwait 600\nexpect state error_flag \"9\"\n");
    EXPECT_FALSE(o.passed);
    EXPECT_NE(o.output.find("t.scn:4: state error_flag"), std::string::npos) << o.output;
}

}  // namespace
}  // namespace bms::scenario
