// The three hexadecimal groups in which the PC sends a password ("C" and "E"
// lines): G1 is the length byte and password bytes 1-3, G2 bytes 4-7, G3
// bytes 8-11; bytes past the length are the character '0' (0x30).
#pragma once

#include <string>
#include <string_view>

namespace bms_simulator {

struct DecodedPassword {
    bool valid = false;
    std::string password;  // the password bytes when valid
    std::string problem;   // why the groups were refused
};

DecodedPassword decode_password_groups(std::string_view group1, std::string_view group2,
                                       std::string_view group3);

}  // namespace bms_simulator
