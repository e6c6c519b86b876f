// The two ways the PC reaches the simulator: a TCP listener on 127.0.0.1 and
// an existing terminal device. All descriptors are non-blocking.
#pragma once

#include <string>

namespace bms_simulator {

// Listening socket on 127.0.0.1:port (port 0: any free one, reported in
// `bound_port`); -1 with `error` set on failure.
int open_tcp_listener(int port, int& bound_port, std::string& error);

// The next waiting client, without Nagle delay; -1 when none or on error.
int accept_client(int listener, std::string& peer, std::string& error);

// A terminal device set raw, 8 data bits, no parity, two stop bits.
int open_serial_device(const std::string& path, int baud, std::string& error);

}  // namespace bms_simulator
