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
    for (auto& [path, file] : files_) {
        if (file.fd >= 0) ::close(file.fd);
    }
    if (spill_) std::fclose(spill_);
}

Recorder::File& Recorder::FileOf(const std::string& folder, const std::string& backend) {
    key_.assign(backend);
    const auto found = files_.find(key_);
    if (found != files_.end()) return found->second;
    File& file = files_[key_];
    const auto path = std::filesystem::path(folder) / "backends" / (backend + ".jsonl");
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    // O_NONBLOCK: a FIFO in the file's place fails to open instead of waiting for a reader.
    file.fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    return file;
}

// One write a line, straight to the kernel: the line is in the file when the process is killed
// right after, and a full disk shows now rather than silently at close.
void Recorder::Write(File& file, const std::string& backend, const std::string& folder) {
    if (file.failed) return;
    bool ok = file.fd >= 0;
    for (std::size_t done = 0; ok && done < line_.size();) {
        const ssize_t n = ::write(file.fd, line_.data() + done, line_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    if (ok) return;
    file.failed = true;
    const auto path = std::filesystem::path(folder) / "backends" / (backend + ".jsonl");
    const std::string message =
        "Recorder: cannot write " + path.string() + "; this back end's records are kept in memory only from here on";
    Debug::LogError(message);
    std::cerr << "plumvale: " << message << '\n';
}

void Recorder::Add(std::string backend, std::string kind, std::string name, RecordParams params) {
    BackendRecord record{Engine::Current().clock().realtimeSinceStartup, std::move(backend), std::move(kind),
                         std::move(name), std::move(params)};
    const std::string& folder = Engine::Current().device().persistentDataPath;
    if (!folder.empty()) {
        line_.clear();
        detail::AppendLine(line_, record);
        Write(FileOf(folder, record.backend), record.backend, folder);
    }
    key_.assign(record.kind).append(1, '\0').append(record.name).append(1, '\0').append(record.backend);
    auto tally = tallies_.find(key_);
    if (tally == tallies_.end()) tally = tallies_.emplace(key_, Tally{0, Total()}).first;
    ++tally->second.count;
    recent_.push_back(std::move(record));
    if (recent_.size() >= 2 * kKept) SetAsideOldest();
}

void Recorder::SetAsideOldest() {
    if (!spill_ && !spillFailed_) spill_ = std::tmpfile();
    std::string bytes;
    for (std::size_t i = 0; i < kKept; ++i) detail::Encode(bytes, recent_[i]);
    blocks_.push_back(spillEnd_);
    if (spill_ && std::fseek(spill_, spillEnd_, SEEK_SET) == 0 &&
        std::fwrite(bytes.data(), 1, bytes.size(), spill_) == bytes.size() && std::fflush(spill_) == 0) {
        spillEnd_ += static_cast<long>(bytes.size());
    } else if (!spillFailed_) {
        spillFailed_ = true;
        Debug::LogError("Recorder: cannot set old records aside in a temporary file; records older than the last " +
                        std::to_string(kKept) + " are no longer kept");
    }
    recent_.erase(recent_.begin(), recent_.begin() + static_cast<std::ptrdiff_t>(kKept));
    setAside_ += kKept;
}

void Recorder::ForEach(std::size_t from, const std::function<bool(std::size_t, const BackendRecord&)>& visit) const {
    for (std::size_t block = from / kKept; block < blocks_.size(); ++block) {
        const long start = blocks_[block];
        const long end = block + 1 < blocks_.size() ? blocks_[block + 1] : spillEnd_;
        if (!spill_ || end <= start || std::fseek(spill_, start, SEEK_SET) != 0) continue;
        std::string bytes(static_cast<std::size_t>(end - start), '\0');
        if (std::fread(bytes.data(), 1, bytes.size(), spill_) != bytes.size()) continue;
        std::size_t at = 0;
        BackendRecord record;
        for (std::size_t index = block * kKept; index < (block + 1) * kKept; ++index) {
            if (!detail::Decode(bytes, at, record)) break;
            if (index >= from && !visit(index, record)) return;
        }
    }
    for (std::size_t i = from > setAside_ ? from - setAside_ : 0; i < recent_.size(); ++i) {
        if (!visit(setAside_ + i, recent_[i])) return;
    }
}

Recorder::Tally Recorder::Count(std::string_view backend, std::string_view kind, std::string_view name) const {
    std::string prefix;
    prefix.append(kind).append(1, '\0').append(name).append(1, '\0');
    if (!backend.empty()) {
        const auto it = tallies_.find(prefix + std::string(backend));
        return it == tallies_.end() ? Tally{} : it->second;
    }
    Tally sum;
    for (auto it = tallies_.lower_bound(prefix); it != tallies_.end() && it->first.starts_with(prefix); ++it) {
        sum.first = sum.count == 0 ? it->second.first : std::min(sum.first, it->second.first);
        sum.count += it->second.count;
    }
    return sum;
}

void Recorder::Clear() {
    recent_.clear();
    setAside_ = 0;
    blocks_.clear();
    spillEnd_ = 0;
    tallies_.clear();
}

}  // namespace Platform::Sdk
