#pragma once
// The remote password's stored form in bms_user.txt. This is obfuscation, not encryption: it keeps
// the password from being read at a glance and free of the "," that separates the file's fields;
// anyone with this code can reverse it. The file itself is written owner-only.
//
// Form: "PW1$" + hex of the password bytes XOR a position key + 8 hex digits of a check value of the
// plain bytes. It is at least 12 characters long, so it can never be a plain password of the
// 11-character password box that earlier releases stored as it stood.
#include <optional>
#include <string>
#include <string_view>

namespace bms {

std::string obfuscate_password(std::string_view password_bytes);
// The plain bytes when the field is in the stored form; nullopt for anything else (plain text).
std::optional<std::string> reveal_password(std::string_view field);

}  // namespace bms
