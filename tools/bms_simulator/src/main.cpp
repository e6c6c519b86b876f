// bms-simulator: a stand-in BMS for the debugging tool's integration tests and
// benchmarks. See README.md beside this folder for the command line.
#include <csignal>
#include <cstdio>

#include "options.h"
#include "simulator.h"

int main(int argc, char** argv) {
    const bms_simulator::ParsedOptions parsed = bms_simulator::parse_options(argc, argv);
    if (parsed.help) {
        std::fputs(parsed.message.c_str(), stdout);
        return 0;
    }
    if (!parsed.options) {
        std::fprintf(stderr, "bms-simulator: %s\n%s", parsed.message.c_str(),
                     bms_simulator::usage_text());
        return 2;
    }
    // A peer that goes away shows as a failed write, not as a fatal signal.
    std::signal(SIGPIPE, SIG_IGN);
    bms_simulator::Simulator simulator(*parsed.options);
    return simulator.run();
}
