#pragma once
// The start-number register of the environment and switch-output modules in the word layout of the
// releases before 20250101, on the module's own request and reply identifiers:
//
//   read   "00FF0000", "FFFFFFFF"                ->  "00FF0000", "AA" + number + ...
//   save   "00FF0100", "00" + number + "FFFF"    ->  "00FF0100", "AA" + ...
//
// (a reply is recognised by characters 1-6 and 7-8 of data word 1 and "AA" in characters 1-2 of data
// word 2). Numbers lie from 1 to 254.
#include <string>

namespace bms {
class Program;

struct OlderStartNumber {
    const char* window;
    const char* request_identifier;
    const char* value_label;
    const char* input;
};

void read_older_start_number(Program& p, const OlderStartNumber& row);
// A number that is not a signed integer text from 1 to 254 raises error_flag and sends nothing.
void save_older_start_number(Program& p, const OlderStartNumber& row);
// Writes the read number or "Done" into the label when the reply is one of the two answers.
void show_older_start_number_reply(Program& p, const OlderStartNumber& row, const std::string& data_word_1,
                                   const std::string& data_word_2);

}  // namespace bms
