#pragma once
// DebugMessageWindow: the send and receive logs (the receive log is also the program's message
// sink) and the CAN debug group that sends one hand-typed frame and shows its reply. The three
// oldest releases keep the CAN debug group on MainWindow instead.
#include <string>

namespace bms {
class Program;

// Sets the log hooks and show_debug_can_reply and binds the window (its description, in the .cpp,
// gives MainWindow's "Debug按钮" to it). Its caption routine writes the five captions of the CAN
// debug group.
void install_debug_message_window(Program& program);

void layout_debug_window(Program& p);
void show_debug_can_reply(Program& p, const std::string& identifier, const std::string& data_word_1,
                          const std::string& data_word_2);
void send_can_debug_frame(Program& p);

// A sent line as the send log shows it: the three password groups of a "C"/"E" line (also with the
// remote marker, "SC"/"SE") become "*" characters; other lines are returned unchanged.
std::string masked_password_line(const std::string& line);

// The most lines a log keeps.
inline constexpr size_t debug_log_line_limit = 70;

}  // namespace bms
