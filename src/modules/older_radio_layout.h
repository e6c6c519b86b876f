#pragma once
// The radio window's words of releases 20231206 to 20240830, on the same identifiers 09A2000E and
// 09A2000F: data word 1 = kind + item + "FFFF", where the kind is "00" master read, "01" master
// write, "02" slave read, "03" slave write, and the item "00" user number, "01" group, "02" channel.
// A read carries data word 2 "FFFFFFFF", a write the value as eight hexadecimal digits of the whole
// 32-bit number. A reply repeats kind and item with "AA" in characters 5-6: a read answer carries
// the value in data word 2, a write answer acknowledges ("Done").
#include <string>

namespace bms {
class Program;

// Binds the read and save buttons of the six settings on RadioSettingsWindow.
void install_older_radio_layout(Program& p);

// A reply on the radio's reply identifier, in the earlier words.
void show_older_radio_reply(Program& p, const std::string& identifier, const std::string& data_word_1,
                            const std::string& data_word_2);

}  // namespace bms
