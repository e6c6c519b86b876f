#include "link/request_sender.h"

#include <gtest/gtest.h>

namespace bms {
namespace {

TEST(RemoteMarker, GoesDirectlyAfterTheCommaThatEndsFieldTwo) {
    const std::pair<const char*, const char*> cases[] = {
        {"T,05F5E100,6,09A00100,FFFFFFFF,FFFFFFFF,\r\n", "T,05F5E100,S6,09A00100,FFFFFFFF,FFFFFFFF,\r\n"},
        {"T,05F5E100,1,\r\n", "T,05F5E100,S1,\r\n"},
        {"T,05F5E100,5,\r\n", "T,05F5E100,S5,\r\n"},
        {"T,0001,2,1,\r\n", "T,0001,S2,1,\r\n"},
        // An empty field 2 from the far end: the search starts at the third character.
        {"T,,2,1,\r\n", "T,,S2,1,\r\n"},
        {"T,05F5E100,C,1,2,3,\r\n", "T,05F5E100,SC,1,2,3,\r\n"},
    };
    for (const auto& [line, sent] : cases) EXPECT_EQ(with_remote_marker(line), sent) << line;
}

}  // namespace
}  // namespace bms
