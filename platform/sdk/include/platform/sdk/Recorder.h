#pragma once
// What the simulated back ends received, in order: events with typed parameters, user
// properties, revenue records, scheduled notifications. Tests and the host read it; with a data
// folder each record is also appended, as it arrives, to <data folder>/backends/<back end>.jsonl
// as {"t": real seconds since start-up, "kind": ..., "name": ..., "params": [[name, value], ...]}.
//
// Memory stays flat however long the engine runs: only the most recent records are held; older
// ones are set aside in an unnamed temporary file and read back when someone walks the whole run.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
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
    // Records held in memory: between kKept and twice as many of the latest.
    static constexpr std::size_t kKept = 2048;

    // How many records of a kind and name arrived, and the index of the first of them.
    struct Tally {
        std::size_t count = 0;
        std::size_t first = 0;
    };

    // The current engine's recorder.
    static Recorder& Get();

    Recorder() = default;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    ~Recorder();

    // A file that cannot be written (full disk, no folder) is reported once, in the log and on
    // stderr; the record is still kept in memory.
    void Add(std::string backend, std::string kind, std::string name, RecordParams params = {});

    // The latest records, oldest first (all of them until more than kKept * 2 arrived).
    const std::deque<BackendRecord>& Records() const { return recent_; }
    // Records since the engine started (or the last Clear); a record's index counts from there.
    std::size_t Total() const { return setAside_ + recent_.size(); }
    // Every record from index `from` on, in order, with its index, until `visit` gives false.
    void ForEach(std::size_t from, const std::function<bool(std::size_t, const BackendRecord&)>& visit) const;
    // Records of `kind` and `name` at `backend`, or at any back end when it is empty.
    Tally Count(std::string_view backend, std::string_view kind, std::string_view name) const;

    void Clear();

private:
    struct File {
        int fd = -1;
        bool failed = false;
    };
    File& FileOf(const std::string& folder, const std::string& backend);
    void Write(File& file, const std::string& backend, const std::string& folder);
    void SetAsideOldest();

    std::deque<BackendRecord> recent_;
    std::size_t setAside_ = 0;  // records moved out of memory, the oldest of the run
    // The set-aside records, kKept to a block; blocks_[i] is where block i starts in the file.
    std::FILE* spill_ = nullptr;
    std::vector<long> blocks_;
    long spillEnd_ = 0;
    bool spillFailed_ = false;
    // Tallies by kind, name and back end ("kind\0name\0backend").
    std::map<std::string, Tally, std::less<>> tallies_;
    // Each back end's file stays open for the engine's life, appended to with one write a line.
    std::map<std::string, File, std::less<>> files_;
    std::string line_;
    std::string key_;
};

}  // namespace Platform::Sdk
