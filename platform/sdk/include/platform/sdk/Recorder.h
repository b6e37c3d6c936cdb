#pragma once
// What the simulated back ends received, in order: events with typed parameters, user
// properties, revenue records, scheduled notifications. Tests and the host read it; with a data
// folder each record is also appended to <data folder>/backends/<back end>.jsonl as
// {"t": real seconds since start-up, "kind": ..., "name": ..., "params": [[name, value], ...]}.
//
// A record that arrives between frames is written at once; the records of a frame are written,
// one write a file, when the frame ends. Either way every record is in its file whenever no
// frame is running, and when the engine goes.
//
// Memory stays flat however long the engine runs: only the most recent records are held; older
// ones are set aside in an unnamed temporary file and read back when someone walks the whole run.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/SpillWindow.h"

namespace Platform {
class Engine;
}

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
    const std::deque<BackendRecord>& Records() const { return records_.Recent(); }
    // Records since the engine started (or the last Clear); a record's index counts from there.
    std::size_t Total() const { return records_.Total(); }
    // Every record from index `from` on, in order, with its index, until `visit` gives false.
    void ForEach(std::size_t from, const std::function<bool(std::size_t, const BackendRecord&)>& visit) const;
    // Records of `kind` and `name` at `backend`, or at any back end when it is empty.
    Tally Count(std::string_view backend, std::string_view kind, std::string_view name) const;

    void Clear();

private:
    struct File {
        std::string backend;
        std::string path;
        int fd = -1;
        bool failed = false;
        std::string pending;  // lines of the running frame
    };
    struct Codec {
        static void Encode(std::string& out, const BackendRecord& record);
        static bool Decode(std::string_view bytes, std::size_t& at, BackendRecord& record);
    };
    File& FileOf(const std::string& folder, std::string_view backend);
    void Write(File& file);
    void Fail(File& file);
    // Writes out every line that waits for the frame's end.
    void Flush();
    void FlushAtFrameEnd(Engine& engine);

    SpillWindow<BackendRecord, Codec> records_{kKept};
    bool spillFailedSaid_ = false;
    // Tallies by kind and name ("kind\0name"), then by back end.
    std::unordered_map<std::string, std::vector<std::pair<std::string, Tally>>> tallies_;
    std::string key_;
    // Each back end's file stays open for the engine's life. Few back ends: looked up in order.
    std::vector<File> files_;
    Engine* hookedTo_ = nullptr;  // the engine whose frame ends flush the files
    std::uint64_t hook_ = 0;
};

}  // namespace Platform::Sdk
