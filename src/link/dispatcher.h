#pragma once
// The received-line dispatcher: logs every line, adopts the BMC number it carries, handles the
// link-control kinds and routes CAN frames by the identifier table.
#include <string>
#include <string_view>

namespace bms {
class Program;

// The fields of a received line as if ",0" twenty-one times and a final "," were appended and the
// result split at every ",": field n (1-based) is the n-th piece of the line, the line-end characters
// staying on the piece after its last comma, and "0" past the line's own pieces. Only the fields the
// dispatcher reads (1 to 6) are kept.
class ReceivedFields {
public:
    static constexpr int kept = 6;
    explicit ReceivedFields(std::string_view line);
    std::string_view field(int n) const;  // n in 1..kept; empty otherwise

private:
    std::string_view pieces_[kept];
    int count_ = 0;
};

// One received line, as the receive path cut it ("\r" or "\r\n" still attached).
void dispatch_received_line(Program& program, const std::string& line);

// Runs the identifier table for one CAN frame (step 7 of a kind "7" line).
void route_can_frame(Program& program, const std::string& identifier, const std::string& data_word_1,
                     const std::string& data_word_2);

}  // namespace bms
