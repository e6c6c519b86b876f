#pragma once
// Characters of a received word or identifier by position. The one convention of the program:
// positions count from 0, so characters 1-2 of a word as a protocol table numbers them are
// word_chars(word, 0, 2).
#include <cstddef>
#include <string_view>

namespace bms {

// Characters [from, from + count) of text; what the text lacks is left out, so a short word (a
// missing field reads "0") gives what there is, never an exception.
constexpr std::string_view word_chars(std::string_view text, std::size_t from, std::size_t count) {
    return from < text.size() ? text.substr(from, count) : std::string_view();
}

}  // namespace bms
