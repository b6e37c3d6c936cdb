/*
 * Renders an event and its parameters as one line of text for the logs, such as: shop_open
 * {"level": 3, "item": "sword"}.
 */
#include "TevoSDK/EventUtils.h"

#include <fmt/format.h>

namespace Tevo {

std::string EventUtils::ConvertEventToString(std::string_view eventName, const EventParams& params) {
    std::string text(eventName);
    if (!params.empty()) text += " {" + ConvertDicParamsToString(params) + "}";
    return text;
}

std::string EventUtils::ConvertDicParamsToString(const EventParams& params) {
    std::string text;
    for (const auto& [key, value] : params) {
        if (!text.empty()) text += ", ";
        // Numbers stay bare and all else is quoted. Quotes inside keys or values aren't escaped,
        // so the text isn't guaranteed to parse as JSON.
        if (IsNumber(value)) {
            text += fmt::format("\"{0}\": {1}", key, ToInvariantString(value));
        } else {
            text += fmt::format("\"{0}\": \"{1}\"", key, ToInvariantString(value));
        }
    }
    return text;
}

}  // namespace Tevo
