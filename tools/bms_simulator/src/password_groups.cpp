/*
 * Turns the three groups back into password bytes. The form of each group is checked before its
 * digit pairs are converted, then the length byte, then the fill after the password; the first
 * failed check sets `problem` and returns with `valid` still false.
 */
#include "password_groups.h"

#include "wire_text.h"

namespace bms_simulator {

DecodedPassword decode_password_groups(std::string_view group1, std::string_view group2,
                                       std::string_view group3) {
    DecodedPassword result;
    const std::string_view groups[] = {group1, group2, group3};
    std::string bytes;  // length byte followed by the eleven password slots
    for (std::string_view group : groups) {
        if (!is_upper_hex(group, 8)) {
            result.problem = "password group \"" + std::string(group) +
                             "\" is not 8 upper-case hexadecimal digits";
            return result;
        }
        for (std::size_t i = 0; i < 8; i += 2) {
            bytes += static_cast<char>(*parse_upper_hex(group.substr(i, 2)));
        }
    }
    // Read as unsigned so that a byte such as 0x80 counts as 128 and is refused, not taken as
    // negative.
    const auto length = static_cast<unsigned char>(bytes[0]);
    if (length > 11) {
        result.problem = "password length " + std::to_string(length) + " is above 11";
        return result;
    }
    for (std::size_t slot = 1 + length; slot < bytes.size(); ++slot) {
        if (bytes[slot] != '0') {
            result.problem = "fill byte " + std::to_string(slot) + " is " +
                             to_hex(static_cast<unsigned char>(bytes[slot]), 2) +
                             ", expected 30";
            return result;
        }
    }
    result.valid = true;
    // For "03616263" and two groups of "30303030", the length is 3, slots 4 to 11 are fill, and
    // the password is "abc".
    result.password = bytes.substr(1, length);
    return result;
}

}  // namespace bms_simulator
