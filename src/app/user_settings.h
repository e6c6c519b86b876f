#pragma once
// bms_user.txt: the connection settings and the language, one GBK line of eight comma-terminated
// fields beside the executable.
#include <string>
#include <vector>

namespace bms {
class Program;

inline constexpr const char* user_settings_file = "bms_user.txt";

// Reads the file into the connection controls and applies the language it names.
void load_user_settings(Program& program);
// Writes the file from the controls. Refuses (keeping the old file, and saying why in the log) when
// a field holds ",", which would shift every later field for the reader.
void save_user_settings(Program& program);

// The fields as the reader splits them: thirteen "0" fields appended, split at every ",", the piece
// after the last comma dropped.
std::vector<std::string> split_settings_fields(const std::string& text);

}  // namespace bms
