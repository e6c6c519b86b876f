#pragma once
// Runs scenario files: the whole program on the headless platform, driven and checked line by line.
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace bms::scenario {

// Runs one file; prints each failed check to out. True when every check held.
bool run_file(const std::string& path, std::ostream& out);

// Runs the script read from in, named `label` in the messages; a file is run this way. A positive
// clock_limit_ms lowers the virtual clock's limit (the fuzz target keeps its runs short).
bool run_script(const std::string& label, std::istream& in, std::ostream& out, std::int64_t clock_limit_ms = 0);

// The words of one script line, strings unquoted and unescaped; false (with why) for a bad string.
bool read_scenario_line(const std::string& line, std::vector<std::string>& words, std::string& error);

}  // namespace bms::scenario
