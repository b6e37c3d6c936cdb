#pragma once
// A run of items in order (log lines, back-end records) whose memory stays flat however long the
// engine runs: between `kept` and twice as many of the latest are held, older ones are set aside,
// `kept` to a block, in an unnamed temporary file and read back when someone walks the whole run.
//
// Codec gives the set-aside form: `static void Encode(std::string& out, const T&)` appends an
// item, `static bool Decode(std::string_view bytes, std::size_t& at, T&)` reads one back from
// `at`, moving `at` past it, and gives false on bytes that end early.

#include <cstddef>
#include <cstdio>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace Platform {

// The temporary file of set-aside blocks, made on first use. A block that could not be written
// takes its place in the order and reads back as nothing.
class SpillFile {
public:
    SpillFile() = default;
    SpillFile(const SpillFile&) = delete;
    SpillFile& operator=(const SpillFile&) = delete;
    ~SpillFile();

    // Adds the next block; false when it could not be written.
    bool Append(const std::string& bytes);
    // The bytes of block `index`; false when there are none.
    bool Read(std::size_t index, std::string& bytes) const;
    std::size_t Blocks() const { return starts_.size(); }
    // Forgets every block; the file is written over from its start.
    void Clear();

private:
    std::FILE* file_ = nullptr;
    bool opened_ = false;  // the temporary file is asked for once
    std::vector<long> starts_;
    long end_ = 0;
};

template <class T, class Codec>
class SpillWindow {
public:
    explicit SpillWindow(std::size_t kept) : kept_(kept) {}

    // Adds the newest item. False when older items had to be set aside and could not be written:
    // they are gone from the walk.
    template <class... Args>
    bool Push(Args&&... args) {
        recent_.emplace_back(std::forward<Args>(args)...);
        return recent_.size() < 2 * kept_ || SetAsideOldest();
    }

    // The latest items, oldest first (all of them until more than twice `kept` arrived).
    const std::deque<T>& Recent() const { return recent_; }
    // Items since the start (or the last Clear); an item's index counts from there.
    std::size_t Total() const { return setAside_ + recent_.size(); }
    // How many of the oldest items are on disk only: Recent() starts at this index.
    std::size_t SetAside() const { return setAside_; }

    // Every item from index `from` on, in order: visit(index, item) until it gives false.
    template <class Visit>
    void ForEach(std::size_t from, Visit&& visit) const {
        std::string bytes;
        T item{};
        for (std::size_t block = from / kept_; block < spill_.Blocks(); ++block) {
            if (!spill_.Read(block, bytes)) continue;
            std::size_t at = 0;
            for (std::size_t index = block * kept_; index < (block + 1) * kept_; ++index) {
                if (!Codec::Decode(bytes, at, item)) break;
                if (index >= from && !visit(index, std::as_const(item))) return;
            }
        }
        for (std::size_t i = from > setAside_ ? from - setAside_ : 0; i < recent_.size(); ++i) {
            if (!visit(setAside_ + i, recent_[i])) return;
        }
    }

    void Clear() {
        recent_.clear();
        setAside_ = 0;
        spill_.Clear();
    }

private:
    bool SetAsideOldest() {
        std::string bytes;
        for (std::size_t i = 0; i < kept_; ++i) Codec::Encode(bytes, recent_[i]);
        const bool written = spill_.Append(bytes);
        recent_.erase(recent_.begin(), recent_.begin() + static_cast<std::ptrdiff_t>(kept_));
        setAside_ += kept_;
        return written;
    }

    std::size_t kept_;
    std::deque<T> recent_;
    std::size_t setAside_ = 0;
    SpillFile spill_;
};

}  // namespace Platform
