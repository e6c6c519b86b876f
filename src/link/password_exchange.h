#pragma once
// The remote access password: the "C" answer to a received "B" line and the "E" line of a password
// change, both carrying the password as three groups of hexadecimal byte codes.
#include <string>
#include <string_view>

namespace bms {
class Program;

// The longest password the BMS keeps, in GBK bytes (a Chinese character counts two).
inline constexpr size_t max_password_bytes = 11;

// G1 "," G2 "," G3 ",": the GBK byte length, then bytes 1..11 (bytes past the end are "0", 0x30).
std::string encode_password_groups(std::string_view password);

// True while a link is open (link_open; the communication button then reads "Stop"/"停止").
bool is_link_running(const Program& p);
// True when the text has at most 11 GBK bytes; otherwise logs "The password is too long".
bool check_password_length(Program& p, std::string_view password);

void send_remote_password(Program& p);
void change_bms_password(Program& p);

void install_password_exchange(Program& p);

}  // namespace bms
