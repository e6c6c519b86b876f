// The scenario runner's reader: any file is run to its end without a crash, and it passes exactly
// when the runner printed nothing (every failure is printed with its line). The virtual clock is
// held to a minute so that long waits do not slow the search.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "scenario_runner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string script(reinterpret_cast<const char*>(data), size);
    std::istringstream in(script);
    std::ostringstream out;
    const bool passed = bms::scenario::run_script("fuzz.scn", in, out, 60000);
    if (passed != out.str().empty())
        bms::fuzz::property_failed("passed exactly when nothing was printed", passed ? "" : "(a failure)", out.str());

    // The reader alone: words of every line, and a second reading of the same line agrees.
    std::istringstream lines(script);
    std::string line, error, again_error;
    std::vector<std::string> words, again;
    while (std::getline(lines, line)) {
        const bool ok = bms::scenario::read_scenario_line(line, words, error);
        const bool ok_again = bms::scenario::read_scenario_line(line, again, again_error);
        if (ok != ok_again || (ok && words != again) || (!ok && error.empty()))
            bms::fuzz::property_failed("the reader is a function of the line", error, again_error);
    }
    return 0;
}
