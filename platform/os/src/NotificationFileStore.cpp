/*
 * Saves queued notifications as one compact binary file and restores them. Write turns the entries
 * into bytes with Encode and swaps the result in through a temporary file; Read loads the file and
 * hands its bytes to Decode, which rebuilds records made by the given platform. The format has no
 * field tags, so Encode and Decode must handle the same fields in the same order. Restoring is all
 * or nothing: one bad field yields none instead of a partial list.
 */
#include "platform/os/NotificationFileStore.h"

#include <cstdio>
#include <fstream>
#include <limits>

#include "platform/engine/FileRead.h"
#include "platform/engine/JsonText.h"
#include "platform/engine/Log.h"

namespace Platform::Os {

namespace {

class Writer {
public:
    void Byte(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void Bool(bool v) { Byte(v ? 1 : 0); }
    void Int32(std::int32_t v) { Fixed(static_cast<std::uint32_t>(v), 4); }
    void Int64(std::int64_t v) { Fixed(static_cast<std::uint64_t>(v), 8); }
    // The length goes first in groups of seven bits, lowest first, with the high bit set on every
    // byte but the last. A length of 300 becomes 0xAC 0x02; one below 128 takes a single byte.
    void Text(std::string_view v) {
        auto n = static_cast<std::uint32_t>(v.size());
        while (n >= 0x80) {
            Byte(static_cast<std::uint8_t>(n | 0x80));
            n >>= 7;
        }
        Byte(static_cast<std::uint8_t>(n));
        out_.append(v);
    }
    std::string Take() { return std::move(out_); }

private:
    // Lowest byte first, whatever the machine's own order: 258 in four bytes is 02 01 00 00.
    void Fixed(std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) Byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    std::string out_;
};

// Every read checks the bytes left first; the first failure names the problem and sticks.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool ok() const { return problem_.empty(); }
    const std::string& problem() const { return problem_; }

    std::uint8_t Byte() {
        if (!Need(1, "the file ends early")) return 0;
        return static_cast<std::uint8_t>(bytes_[pos_++]);
    }
    bool Bool() { return Byte() != 0; }
    std::int32_t Int32() { return static_cast<std::int32_t>(Fixed(4)); }
    std::int64_t Int64() { return static_cast<std::int64_t>(Fixed(8)); }
    std::string Text() {
        std::uint32_t length = 0;
        // Ends after five bytes at most, because a fifth byte with its high bit set is above 0x0F
        // and fails. 0xAC 0x02 gives 44 + (2 << 7) = 300.
        for (int shift = 0;; shift += 7) {
            const std::uint8_t b = Byte();
            // Byte answers 0 on failure, which would otherwise pass for the end of the length.
            if (!ok()) return {};
            // The fifth byte may carry only the top four bits of a 32-bit number.
            if (shift == 28 && b > 0x0F) {
                Fail("a text length is over-long");
                return {};
            }
            length |= static_cast<std::uint32_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) break;
        }
        if (length > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
            Fail("a text length is negative");
            return {};
        }
        // Checked before the copy, so a false length can't make the reader allocate for bytes that
        // aren't there.
        if (!Need(length, "a text length is past the end of the file")) return {};
        std::string text(bytes_.substr(pos_, length));
        pos_ += length;
        // The texts go on to the OS and to JSON writers, which refuse anything else.
        if (!WellFormedUtf8(text)) {
            Fail("a text is not valid UTF-8");
            return {};
        }
        return text;
    }
    void Fail(std::string problem) {
        if (problem_.empty()) problem_ = std::move(problem);
    }

private:
    // After a failure this refuses everything, so reads answer zero, false or an empty text and
    // the position stays put. Decode can therefore read on through a record and test ok()
    // afterwards.
    bool Need(std::size_t n, const char* problem) {
        if (!ok()) return false;
        if (bytes_.size() - pos_ < n) {
            Fail(problem);
            return false;
        }
        return true;
    }
    std::uint64_t Fixed(int bytes) {
        if (!Need(static_cast<std::size_t>(bytes), "the file ends early")) return 0;
        std::uint64_t v = 0;
        // The inner cast keeps a byte such as 0xFF from being sign-extended where char is signed,
        // which would fill the higher bytes.
        for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(bytes_[pos_++])) << (8 * i);
        return v;
    }
    std::string_view bytes_;
    std::size_t pos_ = 0;
    std::string problem_;
};

}  // namespace

std::string NotificationFileStore::Encode(const std::vector<QueuedNotificationPtr>& entries) {
    Writer w;
    w.Byte(kVersion);
    w.Int32(static_cast<std::int32_t>(entries.size()));
    for (const auto& entry : entries) {
        const NotificationRecord& r = *entry->Notification;
        w.Bool(r.Id().has_value());
        if (r.Id()) w.Int32(*r.Id());
        w.Text(r.Title());
        w.Text(r.Body());
        // An absent subtitle and an empty one look the same in the file.
        w.Text(r.Subtitle().value_or(""));
        w.Text(r.Group());
        w.Text(r.Data());
        w.Bool(r.BadgeNumber().has_value());
        if (r.BadgeNumber()) w.Int32(*r.BadgeNumber());
        // A missing time is stored as DateTime::MinValue. Only the ticks are kept, and Decode
        // rebuilds them as local time.
        w.Int64(r.DeliveryTime().value_or(DateTime::MinValue()).Ticks());
    }
    return w.Take();
}

std::optional<std::vector<NotificationRecordPtr>> NotificationFileStore::Decode(std::string_view bytes,
                                                                                const NotificationPlatform& platform,
                                                                                std::string* problem) {
    Reader r(bytes);
    const std::uint8_t version = r.Byte();
    const std::int32_t count = r.Int32();
    if (r.ok() && count < 0) r.Fail("the record count is negative");
    std::vector<NotificationRecordPtr> records;
    // Nothing is reserved from the count, and ok() is tested before each record, so a huge count
    // in a short file stops at the first record that runs out of bytes.
    for (std::int32_t i = 0; r.ok() && i < count; ++i) {
        auto record = platform.CreateNotification();
        if (r.Bool()) record->SetId(r.Int32());
        record->SetTitle(r.Text());
        record->SetBody(r.Text());
        record->SetSubtitle(r.Text());
        record->SetGroup(r.Text());
        // Version 0 has no data text here; reading one would take the badge flag for a length.
        if (version != 0) record->SetData(r.Text());
        if (r.Bool()) record->SetBadgeNumber(r.Int32());
        const std::int64_t ticks = r.Int64();
        if (r.ok() && (ticks < 0 || ticks > DateTime::MaxValue().Ticks())) r.Fail("a delivery time is outside the calendar");
        record->SetDeliveryTime(DateTime(ticks, DateTime::Kind::Local));
        if (r.ok()) records.push_back(std::move(record));
    }
    if (!r.ok()) {
        if (problem) *problem = r.problem();
        return std::nullopt;
    }
    return records;
}

// Once per file: every later write fails the same way, and the log file may be on the same full
// disk, so the line also goes to the standard error stream.
void NotificationFileStore::SayWriteFailure(const std::string& line) const {
    if (writeFailureSaid_) return;
    writeFailureSaid_ = true;
    Debug::LogException(line);
    std::fprintf(stderr, "[exception] %s\n", line.c_str());
}

void NotificationFileStore::Write(const std::vector<QueuedNotificationPtr>& entries) const {
    const std::string bytes = Encode(entries);
    std::filesystem::path temp = file_;
    temp += ".tmp";
    std::error_code ec;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (out) {
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            // Pushes buffered bytes out so that a full disk shows in the stream's state before it
            // is tested.
            out.flush();
        }
        if (!out) {
            SayWriteFailure("NotificationFileStore: cannot write " + temp.string());
            out.close();
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    // The stream's block has ended, so the temporary file is closed by now. The old file stays in
    // place until this rename, so a failed write loses only the new state.
    std::filesystem::rename(temp, file_, ec);
    if (ec) {
        SayWriteFailure("NotificationFileStore: cannot replace " + file_.string() + ": " + ec.message());
        std::filesystem::remove(temp, ec);
    }
}

std::optional<std::vector<NotificationRecordPtr>> NotificationFileStore::Read(const NotificationPlatform& platform) const {
    const FileRead file = ReadSmallFile(file_.string(), kMaxFileBytes);
    if (file.status == FileReadStatus::Missing) return std::nullopt;
    if (!file) {
        Debug::LogException("NotificationFileStore: " + file.problem + "; nothing is restored from it");
        return std::nullopt;
    }
    std::string problem;
    auto records = Decode(file.bytes, platform, &problem);
    if (!records) {
        Debug::LogException("NotificationFileStore: " + file_.filename().string() + " is damaged (" + problem +
                            "); nothing is restored from it");
    }
    return records;
}

}  // namespace Platform::Os
