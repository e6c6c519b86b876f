// Command line of the simulator.
#pragma once

#include <optional>
#include <string>

#include "simulated_bms.h"

namespace bms_simulator {

struct Options {
    std::optional<int> tcp_port;          // --tcp PORT (0: any free port)
    std::optional<std::string> serial_device;  // --serial DEVICE
    bool remote_network = true;           // --network remote|direct
    int baud = 9600;                      // --baud 9600|115200
    std::string password = "123456";      // --password TEXT
    bool ask_password = false;            // --ask-password
    std::optional<std::string> bmc_hex;   // --bmc DECIMAL, as 8 hex digits
    PackSettings pack;                    // --bics, --cells, --sensors, masks, fault bits
    std::optional<std::string> record_file;  // --record FILE
    std::optional<std::string> port_file;    // --port-file FILE
    bool log = false;                     // --log
    bool module_frames = true;            // off with --no-module-frames
    unsigned long flood_rate = 0;         // --flood RATE (lines per second)
    unsigned long flood_seconds = 0;      // --flood-seconds S
    std::optional<double> exit_after;     // --exit-after SECONDS
};

struct ParsedOptions {
    std::optional<Options> options;  // empty on an error or --help
    std::string message;             // the error, or the usage text for --help
    bool help = false;
};

ParsedOptions parse_options(int argc, char** argv);
const char* usage_text();

}  // namespace bms_simulator
