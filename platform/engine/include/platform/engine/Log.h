#pragma once
// The engine's logger. Every line is kept in order for the host and the tests; a sink (the host)
// may also print or write each line as it arrives. Memory stays flat: only the latest lines are
// held, older ones are set aside in an unnamed temporary file and read back when searched.

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/SpillWindow.h"

namespace Platform {

enum class LogLevel { Info, Warning, Error, Exception };

const char* ToString(LogLevel level);

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;
    long frame = 0;
};

class Logger {
public:
    using Sink = std::function<void(const LogLine&)>;
    // Lines held in memory: between kKept and twice as many of the latest.
    static constexpr std::size_t kKept = 4096;

    Logger() = default;
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    void Write(LogLevel level, std::string text, long frame);
    // The latest lines, oldest first (all of them until more than kKept * 2 were written).
    const std::deque<LogLine>& Lines() const { return lines_.Recent(); }
    // Lines since the start (or the last Clear); a line's index counts from there.
    std::size_t Total() const { return lines_.Total(); }
    // Every line from index `from` on, in order, until `visit` gives false.
    void ForEach(std::size_t from, const std::function<bool(const LogLine&)>& visit) const;
    // True when some line (optionally from index `from` on) contains `fragment`.
    bool Contains(std::string_view fragment, std::size_t from = 0) const;
    std::size_t Count(std::string_view fragment) const;
    void Clear();
    void SetSink(Sink sink) { sink_ = std::move(sink); }

private:
    // A set-aside line: level, frame, length, then the text.
    struct Codec {
        static void Encode(std::string& out, const LogLine& line);
        static bool Decode(std::string_view bytes, std::size_t& at, LogLine& line);
    };

    SpillWindow<LogLine, Codec> lines_{kKept};
    Sink sink_;
};

// Static front of the current engine's logger; without an engine the line goes to stderr.
struct Debug {
    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    static void LogException(std::string_view text);
    static void Write(LogLevel level, std::string_view text);
};

}  // namespace Platform
