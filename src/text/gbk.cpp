#include "text/gbk.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace bms {
namespace {

constexpr std::string_view replacement_character = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Bytes of a refused UTF-8 character: its lead byte and the continuation bytes
// that follow, up to the length the lead byte announces.
size_t utf8_character_length(std::string_view rest) {
    auto lead = static_cast<unsigned char>(rest.front());
    size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    size_t n = 1;
    while (n < expected && n < rest.size() && (static_cast<unsigned char>(rest[n]) & 0xC0) == 0x80) ++n;
    return n;
}

// A refused GBK byte is dropped alone: the byte after a bad lead byte may be a character of its own.
size_t one_byte(std::string_view) { return 1; }

using SkipRule = size_t (*)(std::string_view rest);

class Converter {
public:
    // glibc knows code page 936 as "GBK" and as "CP936".
    explicit Converter(bool to_gbk) {
        for (const char* gbk_name : {"GBK", "CP936"}) {
            cd_ = to_gbk ? iconv_open(gbk_name, "UTF-8") : iconv_open("UTF-8", gbk_name);
            if (valid()) break;
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter() {
        if (valid()) iconv_close(cd_);
    }
    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts the whole input; where iconv refuses a byte, `skip` says how many
    // bytes to drop and `replacement` is written in their place.
    std::string convert(std::string_view input, std::string_view replacement, SkipRule skip) {
        std::string output(input.size() * 3 + 8, '\0');
        char* in = const_cast<char*>(input.data());  // iconv's signature; the input is only read
        size_t in_left = input.size();
        size_t used = 0;
        while (in_left > 0) {
            char* out = output.data() + used;
            size_t out_left = output.size() - used;
            size_t result = iconv(cd_, &in, &in_left, &out, &out_left);
            used = output.size() - out_left;
            if (result != static_cast<size_t>(-1)) break;
            if (errno == E2BIG) {
                output.resize(output.size() * 2);
                continue;
            }
            // EILSEQ, or EINVAL for a character cut off at the end of the input.
            size_t dropped = skip(std::string_view(in, in_left));
            in += dropped;
            in_left -= dropped;
            if (output.size() < used + replacement.size()) output.resize(used + replacement.size());
            std::copy(replacement.begin(), replacement.end(), output.begin() + static_cast<std::ptrdiff_t>(used));
            used += replacement.size();
        }
        output.resize(used);
        return output;
    }

private:
    iconv_t cd_ = reinterpret_cast<iconv_t>(-1);
};

// Without a usable iconv, keep ASCII and replace every other character.
std::string replace_non_ascii(std::string_view input, std::string_view replacement, SkipRule skip) {
    std::string output;
    for (size_t i = 0; i < input.size();) {
        if (static_cast<unsigned char>(input[i]) < 0x80) {
            output += input[i++];
        } else {
            output += replacement;
            i += skip(input.substr(i));
        }
    }
    return output;
}

std::string convert_text(std::string_view input, bool to_gbk) {
    if (is_ascii(input)) return std::string(input);
    std::string_view replacement = to_gbk ? std::string_view("?") : replacement_character;
    SkipRule skip = to_gbk ? utf8_character_length : one_byte;
    Converter converter(to_gbk);
    if (!converter.valid()) return replace_non_ascii(input, replacement, skip);
    return converter.convert(input, replacement, skip);
}

}  // namespace

std::string utf8_to_gbk(std::string_view utf8) { return convert_text(utf8, true); }

std::string gbk_to_utf8(std::string_view gbk) { return convert_text(gbk, false); }

size_t gbk_byte_count(std::string_view utf8) { return utf8_to_gbk(utf8).size(); }

}  // namespace bms
