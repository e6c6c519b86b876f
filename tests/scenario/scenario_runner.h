#pragma once
// Runs scenario files: the whole program on the headless platform, driven and checked line by line.
#include <istream>
#include <ostream>
#include <string>

namespace bms::scenario {

// Runs one file; prints each failed check to out. True when every check held.
bool run_file(const std::string& path, std::ostream& out);

// Runs the script read from in, named `label` in the messages; a file is run this way.
bool run_script(const std::string& label, std::istream& in, std::ostream& out);

}  // namespace bms::scenario
