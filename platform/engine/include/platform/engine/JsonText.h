#pragma once
// JSON text written straight to a string, byte for byte as the JSON library's dump() writes it,
// for the files that are written often enough that building a tree first shows.

#include <cstddef>
#include <string>
#include <string_view>

namespace Platform {

// The length of the well-formed UTF-8 sequence of two to four bytes at text[i] (no over-long
// forms, surrogates or values past U+10FFFF), or 0.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i);
// True when all of `text` is well-formed UTF-8.
bool WellFormedUtf8(std::string_view text);

// Appends `text` as a quoted JSON string: quote, backslash and the control characters escaped
// (the short escapes where there is one, \u00xx otherwise), the rest of the UTF-8 copied. Gives
// false on text that is not well-formed UTF-8, which the library refuses to write; `out` then
// holds part of the string.
bool AppendJsonString(std::string& out, std::string_view text);

}  // namespace Platform
