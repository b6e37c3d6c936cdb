/*
 * Renders an event and its parameters as one line of log text. Numbers stand bare and other values
 * are quoted, as in level_up {"level": 3, "mode": "hard"}.
 */
#include "TevoSDK/EventUtils.h"

#include <variant>

namespace Tevo {

namespace {

// Appends in place: an event is logged as text each time it is sent.
void AppendParams(std::string& text, const EventParams& params) {
    bool first = true;
    for (const auto& [key, value] : params) {
        if (!first) text += ", ";
        first = false;
        text += '"';
        text += key;
        if (IsNumber(value)) {
            text += "\": ";
            text += ToInvariantString(value);
        } else if (const auto* s = std::get_if<std::string>(&value)) {
            text += "\": \"";
            text += *s;
            text += '"';
        } else {
            text += "\": \"";
            text += ToInvariantString(value);
            text += '"';
        }
    }
}

}  // namespace

std::string EventUtils::ConvertEventToString(std::string_view eventName, const EventParams& params) {
    std::string text;
    // Only an estimate to save reallocations: 3 covers the " {" and "}", and 32 is assumed per
    // parameter. An 8-byte name with two parameters reserves 75.
    text.reserve(eventName.size() + 3 + params.size() * 32);
    text.append(eventName);
    if (!params.empty()) {
        text += " {";
        AppendParams(text, params);
        text += '}';
    }
    return text;
}

// The same list without name or braces; no parameters give an empty text.
std::string EventUtils::ConvertDicParamsToString(const EventParams& params) {
    std::string text;
    text.reserve(params.size() * 32);
    AppendParams(text, params);
    return text;
}

}  // namespace Tevo
