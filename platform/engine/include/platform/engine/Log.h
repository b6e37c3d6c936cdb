#pragma once
// The engine's logger. Every line is kept in order for the host and the tests; a sink (the host)
// may also print or write each line as it arrives.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

    void Write(LogLevel level, std::string text, long frame);
    const std::vector<LogLine>& Lines() const { return lines_; }
    // True when some line (optionally from index `from` on) contains `fragment`.
    bool Contains(std::string_view fragment, std::size_t from = 0) const;
    std::size_t Count(std::string_view fragment) const;
    void Clear() { lines_.clear(); }
    void SetSink(Sink sink) { sink_ = std::move(sink); }

private:
    std::vector<LogLine> lines_;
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
