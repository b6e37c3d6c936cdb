#pragma once
// The text form of an analytics event for log lines:
//   E {"level_id": "0003", "duration": 12}
// Numbers are written bare in the invariant culture, every other value in double quotes (truth
// values as "True"/"False", no value as ""); nothing inside is escaped.

#include <string>
#include <string_view>

#include "TevoSDK/EventParams.h"

namespace Tevo {

struct EventUtils {
    // The name alone when there are no parameters, else name + " {" + parameters + "}".
    static std::string ConvertEventToString(std::string_view eventName, const EventParams& params = {});
    // The pairs in their order, each "\"key\": value", joined by ", ".
    static std::string ConvertDicParamsToString(const EventParams& params);
};

}  // namespace Tevo
