#pragma once
// The two forms a record takes outside the recorder's memory: the line of its back end's file,
// and the compact bytes it is set aside in once it leaves the window of recent records.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/sdk/Recorder.h"

namespace Platform::Sdk::detail {

// Appends a record's file line, newline included: the same bytes as the ordered JSON tree
// {"t", "kind", "name", "params"} dumps. Throws as that dump does on text that is not UTF-8,
// leaving `out` as it was.
void AppendLine(std::string& out, double t, std::string_view kind, std::string_view name, const RecordParams& params);

// Appends the record in the set-aside form; Decode reads one back from `at`, moving `at` past
// it, and gives false on bytes that end early.
void Encode(std::string& out, const BackendRecord& record);
bool Decode(std::string_view bytes, std::size_t& at, BackendRecord& record);

}  // namespace Platform::Sdk::detail
