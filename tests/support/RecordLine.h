#pragma once
// A back-end record as the tests compare it: "name k=v k=v", parameters in their order, values
// as text.

#include <string>

#include "platform/sdk/Recorder.h"

namespace Testing {

inline std::string RecordLine(const Platform::Sdk::BackendRecord& record) {
    std::string line = record.name;
    for (const auto& [key, value] : record.params) line += " " + key + "=" + Platform::Sdk::ToText(value);
    return line;
}

}  // namespace Testing
