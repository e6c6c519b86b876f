#pragma once
// The two routines every outgoing line passes through.
//
// Line layout: "T," BMC number (8 upper-case hex digits) "," kind "," fields each followed by "," "\r\n".
// In "Remote network" mode an "S" goes directly after the second comma ("T,05F5E100,S6,...").
#include <string>

namespace bms {
class Program;

// The data word of a request that carries no value (a read, most commands).
inline constexpr const char* no_value_word = "FFFFFFFF";

// Builds the kind "6" line of one CAN frame and sends it. Refused (error_flag raised, nothing sent)
// while no link is open (link_open, the state the communication button's caption shows), except in
// the oldest release.
void send_can_request(Program& program, const std::string& identifier, const std::string& data_word_1,
                      const std::string& data_word_2);

// Sends a finished line on the link the radios select, logs what was sent, raises line_sent_flag.
// It has no connected check: the poll, the hello answer and the password lines come here directly.
void send_line(Program& program, const std::string& line);

// The line as it leaves in "Remote network" mode: "S" inserted after the comma that ends field 2.
std::string with_remote_marker(const std::string& line);

// The BMC number field of outgoing lines, from "BMC编号编辑框".
std::string bmc_number_field(const Program& program);

}  // namespace bms
