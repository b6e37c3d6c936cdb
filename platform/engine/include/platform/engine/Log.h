#pragma once
// The engine's logger. Every line is kept in order for the host and the tests; a sink (the host)
// may also print or write each line as it arrives. Memory stays flat: only the latest lines are
// held, older ones are set aside in an unnamed temporary file and read back when searched.

#include <cstddef>
#include <cstdio>
#include <deque>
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
    // Lines held in memory: between kKept and twice as many of the latest.
    static constexpr std::size_t kKept = 4096;

    Logger() = default;
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;
    ~Logger();

    void Write(LogLevel level, std::string text, long frame);
    // The latest lines, oldest first (all of them until more than kKept * 2 were written).
    const std::deque<LogLine>& Lines() const { return lines_; }
    // Lines since the start (or the last Clear); a line's index counts from there.
    std::size_t Total() const { return setAside_ + lines_.size(); }
    // Every line from index `from` on, in order, until `visit` gives false.
    void ForEach(std::size_t from, const std::function<bool(const LogLine&)>& visit) const;
    // True when some line (optionally from index `from` on) contains `fragment`.
    bool Contains(std::string_view fragment, std::size_t from = 0) const;
    std::size_t Count(std::string_view fragment) const;
    void Clear();
    void SetSink(Sink sink) { sink_ = std::move(sink); }

private:
    void SetAsideOldest();

    std::deque<LogLine> lines_;
    std::size_t setAside_ = 0;
    std::FILE* spill_ = nullptr;
    std::vector<long> blocks_;  // where each block of kKept set-aside lines starts
    long spillEnd_ = 0;
    bool spillFailed_ = false;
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
