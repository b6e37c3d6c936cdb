/*
 * Stores log lines with their level and frame, and lets callers search them by text. The Debug
 * functions funnel into one Write, which uses the current engine's logger, or stderr when no
 * engine exists.
 */
#include "platform/engine/Log.h"

#include <cstdio>

#include "platform/engine/Engine.h"

namespace Platform {

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Exception: return "exception";
    }
    return "info";
}

// The line is stored before the sink runs, so the sink is handed the stored entry.
void Logger::Write(LogLevel level, std::string text, long frame) {
    lines_.push_back({level, std::move(text), frame});
    if (sink_) sink_(lines_.back());
}

// Skips lines before index from; a start past the end yields false.
bool Logger::Contains(std::string_view fragment, std::size_t from) const {
    for (std::size_t i = from; i < lines_.size(); ++i) {
        if (lines_[i].text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

// Counts matching lines, not occurrences: a line holding the fragment twice adds one.
std::size_t Logger::Count(std::string_view fragment) const {
    std::size_t n = 0;
    for (const auto& line : lines_) {
        if (line.text.find(fragment) != std::string::npos) ++n;
    }
    return n;
}

void Debug::Write(LogLevel level, std::string_view text) {
    if (Engine* engine = Engine::CurrentOrNull()) {
        engine->log().Write(level, std::string(text), engine->clock().frameCount);
    } else {
        // The explicit length is needed because a string_view need not be null-terminated.
        std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
    }
}

void Debug::Log(std::string_view text) { Write(LogLevel::Info, text); }
void Debug::LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
void Debug::LogError(std::string_view text) { Write(LogLevel::Error, text); }
void Debug::LogException(std::string_view text) { Write(LogLevel::Exception, text); }

}  // namespace Platform
