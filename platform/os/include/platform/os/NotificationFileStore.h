#pragma once
// Writer and reader of the notification state file ("notifications.bin" in the persistent data
// folder). Little-endian; a bool is one byte; a text is its UTF-8 bytes after their count as a
// 7-bit-encoded unsigned number (lowest group first, top bit set when another byte follows):
//   version (u8, written 1), count (i32), then per record: has id (bool), id (i32, only with
//   has id), title, body, subtitle, group, data (read only when version is not 0), has badge
//   (bool), badge (i32, only with has badge), delivery time (i64, 100 ns ticks since 0001-01-01
//   local wall clock).
// Writing goes to a temporary file renamed over the old one, so a write cut short leaves the
// previous list. Reading a damaged file (ends early, a length past the bytes left, an over-long
// length, a negative count or length, a text that is not UTF-8, a time outside the calendar), one
// that is not a regular file or is over kMaxFileBytes, or one that cannot be read logs one
// exception line and gives no list; nothing is sized by a count read from the file.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/NotificationPlatform.h"

namespace Platform::Os {

class NotificationFileStore {
public:
    static constexpr std::uint8_t kVersion = 1;
    // A day's reminders take a few hundred bytes; a longer file is not one this game wrote.
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

    explicit NotificationFileStore(std::filesystem::path file) : file_(std::move(file)) {}
    const std::filesystem::path& File() const { return file_; }

    // Every entry's record needs a delivery time (Android records always have one). An I/O error
    // leaves the old file; the first is said in the exception log and on the standard error stream.
    void Write(const std::vector<QueuedNotificationPtr>& entries) const;
    // The stored records, each made by `platform`; none when there is no file or it cannot be read.
    std::optional<std::vector<NotificationRecordPtr>> Read(const NotificationPlatform& platform) const;

    // The file's bytes for these entries, and the records in such bytes (none, with the reason in
    // `problem`, when they are damaged).
    static std::string Encode(const std::vector<QueuedNotificationPtr>& entries);
    static std::optional<std::vector<NotificationRecordPtr>> Decode(std::string_view bytes,
                                                                    const NotificationPlatform& platform,
                                                                    std::string* problem = nullptr);

private:
    void SayWriteFailure(const std::string& line) const;

    std::filesystem::path file_;
    mutable bool writeFailureSaid_ = false;
};

}  // namespace Platform::Os
