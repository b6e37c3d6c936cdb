#pragma once
// JSON text read into the library's tree. Plain text (no escapes, ASCII strings, nesting within
// a bound), which is what the game's data files are, is read here at about twice the library's
// speed, since reading the data is most of a start's own work. Any other text goes to the
// library's reader, so what it reads as, or that it does not parse, is the library's answer.

#include <string_view>

#include <nlohmann/json.hpp>

namespace Platform {

// The tree of `text`, as nlohmann::json::parse(text, nullptr, false) gives it: a discarded value
// when the text does not parse.
nlohmann::json ParseJsonText(std::string_view text);

}  // namespace Platform
