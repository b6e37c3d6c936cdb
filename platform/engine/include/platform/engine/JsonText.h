#pragma once
// JSON text written straight to a string, byte for byte as the JSON library's dump() writes it,
// for the files that are written often enough that building a tree first shows.

#include <string>
#include <string_view>

namespace Platform {

// Appends `text` as a quoted JSON string: quote, backslash and the control characters escaped
// (the short escapes where there is one, \u00xx otherwise), the rest of the UTF-8 copied. Gives
// false on text that is not well-formed UTF-8, which the library refuses to write; `out` then
// holds part of the string.
bool AppendJsonString(std::string& out, std::string_view text);

}  // namespace Platform
