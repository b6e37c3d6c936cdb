#include "platform/engine/Log.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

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

void Logger::Write(LogLevel level, std::string text, long frame) {
    lines_.Push(LogLine{level, std::move(text), frame});
    if (sink_) sink_(lines_.Recent().back());
}

void Logger::Codec::Encode(std::string& out, const LogLine& line) {
    const auto size = static_cast<std::uint32_t>(line.text.size());
    out += static_cast<char>(line.level);
    out.append(reinterpret_cast<const char*>(&line.frame), sizeof line.frame);
    out.append(reinterpret_cast<const char*>(&size), sizeof size);
    out += line.text;
}

bool Logger::Codec::Decode(std::string_view bytes, std::size_t& at, LogLine& line) {
    std::uint32_t size = 0;
    if (bytes.size() - at < 1 + sizeof line.frame + sizeof size) return false;
    line.level = static_cast<LogLevel>(bytes[at++]);
    std::memcpy(&line.frame, bytes.data() + at, sizeof line.frame);
    at += sizeof line.frame;
    std::memcpy(&size, bytes.data() + at, sizeof size);
    at += sizeof size;
    if (bytes.size() - at < size) return false;
    line.text.assign(bytes.data() + at, size);
    at += size;
    return true;
}

void Logger::ForEach(std::size_t from, const std::function<bool(const LogLine&)>& visit) const {
    lines_.ForEach(from, [&](std::size_t, const LogLine& line) { return visit(line); });
}

bool Logger::Contains(std::string_view fragment, std::size_t from) const {
    // The latest lines first: what is searched for is most often recent.
    const std::deque<LogLine>& held = lines_.Recent();
    const std::size_t setAside = lines_.SetAside();
    for (std::size_t i = std::max(from, setAside) - setAside; i < held.size(); ++i) {
        if (held[i].text.find(fragment) != std::string::npos) return true;
    }
    if (from >= setAside) return false;
    bool found = false;
    lines_.ForEach(from, [&](std::size_t index, const LogLine& line) {
        if (index >= setAside) return false;
        found = line.text.find(fragment) != std::string::npos;
        return !found;
    });
    return found;
}

std::size_t Logger::Count(std::string_view fragment) const {
    std::size_t n = 0;
    ForEach(0, [&](const LogLine& line) {
        if (line.text.find(fragment) != std::string::npos) ++n;
        return true;
    });
    return n;
}

void Logger::Clear() { lines_.Clear(); }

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
