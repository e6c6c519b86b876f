#include "link/dispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/program_fixture.h"

namespace bms {
namespace {

using testing::StartedProgram;

// Labels a line leaves as they are when they already show what it carries; a label that anything
// else changed meanwhile is written again by the same line.
TEST(RepeatedLines, RewriteWhatWasChangedSinceTheLastOne) {
    StartedProgram t;
    ui::Control& bmc = t.control("BMC编号编辑框");
    dispatch_received_line(t.p(), "T,05F5E100,S2,\r");
    EXPECT_EQ(bmc.text(), "100000000");
    bmc.set_text("7");
    dispatch_received_line(t.p(), "T,05F5E100,S2,\r");
    EXPECT_EQ(bmc.text(), "100000000");

    // The cell table of BIC 1: sixteen cells, the first four from frame 2.
    t.control("读取单体信息选择框").set_checked(true);
    const std::string counts = "T,05F5E100,7,09A11101,10080000,1EFF0000,\r";
    const std::string cells = "T,05F5E100,7,09A11201,0D800D81,0D820D83,\r";
    dispatch_received_line(t.p(), counts);
    dispatch_received_line(t.p(), cells);
    ui::Control& cell1 = t.control("单体1电压标签");
    EXPECT_EQ(cell1.text(), "3.456V");
    cell1.set_text("*");
    cell1.set_bg(0);
    dispatch_received_line(t.p(), cells);
    EXPECT_EQ(cell1.text(), "3.456V");
    EXPECT_EQ(cell1.bg(), t.control("单体2电压标签").bg());
}

// The usual frame line is split by fixed places; any other shape by its commas, with the same result.
TEST(ReceivedFieldsSplit, FixedPlacesAndCommasAgree) {
    struct Case {
        const char* line;
        std::vector<std::string> fields;  // 1 to 6
    } cases[] = {
        {"T,05F5E100,7,09A10003,12345678,43C80000,\r", {"T", "05F5E100", "7", "09A10003", "12345678", "43C80000"}},
        {"T,05F5E100,7,09A10003,12345678,43C80000,17,\r", {"T", "05F5E100", "7", "09A10003", "12345678", "43C80000"}},
        // A comma inside the fixed span, one missing, one moved: split where the commas are.
        {"T,05F5E100,7,09A1,003,12345678,43C80000,\r", {"T", "05F5E100", "7", "09A1", "003", "12345678"}},
        {"T,05F5E100,7,09A10003,1234567843C80000,,\r", {"T", "05F5E100", "7", "09A10003", "1234567843C80000", ""}},
        {"T,05F5E10,7,09A100033,12345678,43C80000,\r", {"T", "05F5E10", "7", "09A100033", "12345678", "43C80000"}},
        {"T,05F5E100,7,09A10003,12345678,43C8000\r", {"T", "05F5E100", "7", "09A10003", "12345678", "43C8000\r"}},
        {"T,05F5E100,S2,\r", {"T", "05F5E100", "S2", "\r", "0", "0"}},
        {"", {"", "0", "0", "0", "0", "0"}},
    };
    for (const Case& c : cases) {
        const ReceivedFields f(c.line);
        for (int n = 1; n <= ReceivedFields::kept; ++n)
            EXPECT_EQ(f.field(n), c.fields[static_cast<size_t>(n - 1)]) << c.line << " field " << n;
    }
}

}  // namespace
}  // namespace bms
