#pragma once
// Cutting the received byte streams into lines. The serial port hands over one byte at a time and
// LF ends a line (CR is dropped; the line is counted, then dispatched with "\r\n" appended); the
// TCP client hands over what has arrived and CR LF ends a line (dispatched with its CR, counted
// afterwards). NUL bytes are dropped on both paths. A partial line waits for its line end without a
// time-out, up to received_line_limit bytes (line end not counted).
#include <cstddef>
#include <string_view>

namespace bms {
class Program;

// Far above any line of the protocol (the longest is about 45 bytes). A line that grows past it is
// dropped with one message in the log, up to its line end, however the bytes were delivered.
inline constexpr std::size_t received_line_limit = 4096;

void receive_serial_byte(Program& p, unsigned char byte);
void receive_tcp_data(Program& p, std::string_view bytes);

// received_line_count + 1, shown in "接收计数标签"; the RX lamp lights on the next refresh.
void count_received_line(Program& p);

// Drops the partial lines of both paths (a link is opening). Complete TCP lines already cut from a
// delivery are still dispatched in order.
void clear_line_buffers(Program& p);

}  // namespace bms
