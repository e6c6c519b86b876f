#pragma once
// The cell collectors' own configuration on MainWindow's tab "BIC": bus address, firmware version,
// cell and temperature-sensor counts and the voltage and temperature channel masks.
//
// Identifiers end in the BIC address as two hex digits, "00" addressing every BIC; a reply's first
// six digits are the request's + 0x101, its last two (the BIC that answers) are not looked at.
//   address   read "09A02000"  save "09A02200" hex2(address) + "FFFFFF"       replies 09A121.., 09A123..
//   register  "09A024" + address, data word 1 = op ("00" read, "01" write) + item (4 digits) + "FF",
//             data word 2 = the written value left-aligned + "F" fill; reply 09A125.. with the same op
//             and item and "AA" in characters 7-8, a read's value left-aligned in data word 2.
// Releases up to 20230817 have no register word: the counts travel on identifiers of their own
// (cells read 09A024, save 09A026; sensors read 09A028, save 09A02A), the value in data word 1.
#include <cstdint>
#include <span>
#include <string_view>

#include "bms/parameter_rows.h"

namespace bms {
class Program;
struct Release;

enum class BicItemValue {
    version,           // 8 hex digits, an unsigned 32-bit number; read only
    count,             // one byte
    voltage_mask,      // 16 bits, bit i masks voltage channel i + 1
    temperature_mask,  // one byte, bit i masks temperature channel i + 1
};

// A channel mask's check boxes: "...写入选择框N" what to write, "...设置状态选择框N" what the BIC
// reported; a checked box means the channel is in use.
struct ChannelMaskBoxes {
    const char* write_boxes = nullptr;   // name stem; the number 1.. follows
    const char* status_boxes = nullptr;  // name stem
    int maskable = 0;                    // channels 1..maskable are written and read back
    int status_checked_by_reply = 0;     // a mask reply first checks status boxes 1..this
    const char* all_button = nullptr;    // checks write boxes 1..maskable
    const char* all_routine = nullptr;
    const char* check_status_routine = nullptr;
};

struct BicRegisterRow {
    const char* item = nullptr;  // characters 3-6 of the register word
    BicItemValue value = BicItemValue::count;
    const char* value_label = nullptr;
    const char* read_button = nullptr;
    const char* read_routine = nullptr;
    const char* save_button = nullptr;  // nullptr: read only
    const char* save_routine = nullptr;
    const char* input = nullptr;  // count rows: the edit box
    std::int64_t low = 0;         // count rows: the smallest count accepted (the byte bounds the top)
    const ChannelMaskBoxes* mask = nullptr;
    bool to_every_bic = false;  // the request always goes to address "00"
    // Releases with separate count identifiers: the prefixes the address is appended to; nullptr
    // where the row does not exist in those releases.
    const char* separate_read_prefix = nullptr;
    const char* separate_save_prefix = nullptr;
};

// Releases up to 20230817 send the counts on separate identifiers and have no register word.
bool uses_separate_bic_count_identifiers(const Release& release);

std::span<const BicRegisterRow> bic_register_rows();
// The address read and save: a single-value parameter of the parameter engine.
std::span<const ParameterFamily> bic_address_families();

// Runs a handler of this page by its routine name ("save_bic_cell_count", "save_bic_address", ...),
// exactly as a click does. False for any other name.
bool run_bic_configuration_routine(Program& p, std::string_view routine);

void install_bic_configuration(Program& p);

}  // namespace bms
