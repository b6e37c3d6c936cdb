#include "platform/sdk/Recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iostream>

#include <fmt/format.h>

#include "RecordText.h"
#include "platform/engine/Engine.h"

namespace Platform::Sdk {

namespace {

// A frame that records far more than usual writes as it goes rather than hold it all.
constexpr std::size_t kPendingBytes = 64 * 1024;

}  // namespace

std::string ToText(const RecordValue& value) {
    struct Visitor {
        std::string operator()(std::int64_t v) const { return std::to_string(v); }
        std::string operator()(double v) const { return fmt::format("{}", v); }
        std::string operator()(const std::string& v) const { return v; }
    };
    return std::visit(Visitor{}, value);
}

Recorder& Recorder::Get() { return Engine::Current().Static<Recorder>(); }

Recorder::~Recorder() {
    // The engine's statics go with it, so the hook never outlives the recorder it calls; it is
    // dropped all the same should the recorder go first.
    if (hookedTo_ && hookedTo_ == Engine::CurrentOrNull()) hookedTo_->RemoveStageHook(hook_);
    for (File& file : files_) {
        if (!file.pending.empty()) Write(file);
        if (file.fd >= 0) ::close(file.fd);
    }
}

void Recorder::Codec::Encode(std::string& out, const BackendRecord& record) { detail::Encode(out, record); }
bool Recorder::Codec::Decode(std::string_view bytes, std::size_t& at, BackendRecord& record) {
    return detail::Decode(bytes, at, record);
}

Recorder::File& Recorder::FileOf(const std::string& folder, std::string_view backend) {
    for (File& file : files_) {
        if (file.backend == backend) return file;
    }
    File& file = files_.emplace_back();
    file.backend = backend;
    const auto path = std::filesystem::path(folder) / "backends" / (file.backend + ".jsonl");
    file.path = path.string();
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    // O_NONBLOCK: a FIFO in the file's place fails to open instead of waiting for a reader.
    file.fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (file.fd < 0) Fail(file);
    return file;
}

// The waiting lines in one write, straight to the kernel: they are in the file when the process
// is killed right after, and a full disk shows now rather than silently at close.
void Recorder::Write(File& file) {
    bool ok = !file.failed && file.fd >= 0;
    const std::string& bytes = file.pending;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(file.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    file.pending.clear();
    if (!ok) Fail(file);
}

void Recorder::Fail(File& file) {
    if (file.failed) return;
    file.failed = true;
    file.pending.clear();
    const std::string message =
        "Recorder: cannot write " + file.path + "; this back end's records are kept in memory only from here on";
    Debug::LogError(message);
    std::cerr << "plumvale: " << message << '\n';
}

void Recorder::Flush() {
    for (File& file : files_) {
        if (!file.pending.empty()) Write(file);
    }
}

void Recorder::FlushAtFrameEnd(Engine& engine) {
    if (hookedTo_ == &engine) return;
    if (hookedTo_ && hookedTo_ == Engine::CurrentOrNull()) hookedTo_->RemoveStageHook(hook_);
    hookedTo_ = &engine;
    hook_ = engine.AddStageHook(Stage::FrameEnd, [this] { Flush(); });
}

void Recorder::Add(std::string backend, std::string kind, std::string name, RecordParams params) {
    Engine& engine = Engine::Current();
    const double t = engine.clock().realtimeSinceStartup;
    const std::string& folder = engine.device().persistentDataPath;
    if (!folder.empty()) {
        File& file = FileOf(folder, backend);
        // Built even for a file that failed: text that is not UTF-8 throws either way.
        detail::AppendLine(file.pending, t, kind, name, params);
        if (file.failed) {
            file.pending.clear();
        } else if (!engine.InFrame() || file.pending.size() >= kPendingBytes) {
            Write(file);
        } else {
            FlushAtFrameEnd(engine);
        }
    }
    key_.assign(kind).append(1, '\0').append(name);
    auto& byBackend = tallies_[key_];
    Tally* tally = nullptr;
    for (auto& [at, counted] : byBackend) {
        if (at == backend) tally = &counted;
    }
    if (!tally) tally = &byBackend.emplace_back(backend, Tally{0, Total()}).second;
    ++tally->count;
    // Braced here: not every compiler takes an aggregate's fields through emplace.
    if (!records_.Push(BackendRecord{t, std::move(backend), std::move(kind), std::move(name), std::move(params)}) &&
        !spillFailedSaid_) {
        spillFailedSaid_ = true;
        Debug::LogError("Recorder: cannot set old records aside in a temporary file; records older than the last " +
                        std::to_string(kKept) + " are no longer kept");
    }
}

void Recorder::ForEach(std::size_t from, const std::function<bool(std::size_t, const BackendRecord&)>& visit) const {
    records_.ForEach(from, visit);
}

Recorder::Tally Recorder::Count(std::string_view backend, std::string_view kind, std::string_view name) const {
    std::string key;
    key.append(kind).append(1, '\0').append(name);
    const auto found = tallies_.find(key);
    Tally sum;
    if (found == tallies_.end()) return sum;
    for (const auto& [at, tally] : found->second) {
        if (!backend.empty() && at != backend) continue;
        sum.first = sum.count == 0 ? tally.first : std::min(sum.first, tally.first);
        sum.count += tally.count;
    }
    return sum;
}

void Recorder::Clear() {
    records_.Clear();
    tallies_.clear();
}

}  // namespace Platform::Sdk
