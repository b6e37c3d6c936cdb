#pragma once
// What the simulated back ends received, in order: events with typed parameters, user
// properties, revenue records, scheduled notifications. Tests read it; with a data folder each
// record is also appended, as it arrives, to <data folder>/backends/<back end>.jsonl as
// {"t": real seconds since start-up, "kind": ..., "name": ..., "params": [[name, value], ...]}.

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Platform::Sdk {

// A recorded value keeps its type: whole number, floating number or text.
using RecordValue = std::variant<std::int64_t, double, std::string>;
using RecordParams = std::vector<std::pair<std::string, RecordValue>>;

struct BackendRecord {
    double t = 0.0;
    std::string backend;  // "firebase", "appsflyer", "notifications", ...
    std::string kind;     // "event", "user_property", "revenue", ...
    std::string name;
    RecordParams params;
};

std::string ToText(const RecordValue& value);

class Recorder {
public:
    // The current engine's recorder.
    static Recorder& Get();

    // A file that cannot be written (full disk, no folder) is reported once, in the log and on
    // stderr; the record is still kept in memory.
    void Add(std::string backend, std::string kind, std::string name, RecordParams params = {});
    const std::vector<BackendRecord>& Records() const { return records_; }
    void Clear() { records_.clear(); }

private:
    std::vector<BackendRecord> records_;
    std::set<std::string> unwritable_;  // files already reported
    // Each back end's file stays open for the engine's life: one open per file, not per record.
    std::map<std::string, std::unique_ptr<std::ofstream>> files_;
};

}  // namespace Platform::Sdk
