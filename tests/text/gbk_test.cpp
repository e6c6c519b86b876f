#include "text/gbk.h"

#include <gtest/gtest.h>

namespace bms {
namespace {

TEST(Gbk, ConvertsBothWays) {
    struct Case {
        const char* utf8;
        const char* gbk;
    } cases[] = {
        {"", ""},
        {"abc,123", "abc,123"},
        {"中文", "\xD6\xD0\xCE\xC4"},
        {"a开始b", "a\xBF\xAA\xCA\xBC" "b"},
        {"请检查输入的数值！", "\xC7\xEB\xBC\xEC\xB2\xE9\xCA\xE4\xC8\xEB\xB5\xC4\xCA\xFD\xD6\xB5\xA3\xA1"},
        {"€", "\x80"},  // code page 936's single-byte euro sign
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8_to_gbk(c.utf8), c.gbk) << c.utf8;
        EXPECT_EQ(gbk_to_utf8(c.gbk), c.utf8) << c.utf8;
        EXPECT_EQ(gbk_byte_count(c.utf8), std::string(c.gbk).size()) << c.utf8;
    }
}

TEST(Gbk, UnconvertibleCharactersBecomeQuestionMarks) {
    struct Case {
        const char* utf8;
        const char* gbk;
    } cases[] = {
        {"a😀b", "a?b"},
        {"😀中", "?\xD6\xD0"},
        {"\xFF" "a", "?a"},       // not UTF-8 at all
        {"\xE4\xB8" "a", "?a"},   // a cut-off character does not swallow the next one
        {"a\xE4\xB8", "a?"},      // cut off at the end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8_to_gbk(c.utf8), c.gbk) << c.utf8;
        EXPECT_EQ(gbk_byte_count(c.utf8), std::string(c.gbk).size()) << c.utf8;
    }
}

TEST(Gbk, InvalidBytesDecodeAsReplacementCharacters) {
    struct Case {
        const char* gbk;
        const char* utf8;
    } cases[] = {
        {"\xFF", "\uFFFD"},
        {"a\xD6", "a\uFFFD"},                   // lead byte at the end
        {"\xD6 x", "\uFFFD x"},                 // the byte after a bad lead byte is kept
        {"\xFF\xD6\xD0", "\uFFFD中"},
        {"\x81\x30\x81\x30", "\uFFFD" "0\uFFFD" "0"},  // four-byte forms are not GBK
    };
    for (const Case& c : cases) EXPECT_EQ(gbk_to_utf8(c.gbk), c.utf8) << c.gbk;
}

}  // namespace
}  // namespace bms
