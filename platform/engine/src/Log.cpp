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

Logger::~Logger() {
    if (spill_) std::fclose(spill_);
}

void Logger::Write(LogLevel level, std::string text, long frame) {
    lines_.push_back({level, std::move(text), frame});
    if (sink_) sink_(lines_.back());
    if (lines_.size() >= 2 * kKept) SetAsideOldest();
}

// A set-aside line: level, frame, length, then the text.
void Logger::SetAsideOldest() {
    if (!spill_ && !spillFailed_) spill_ = std::tmpfile();
    std::string bytes;
    for (std::size_t i = 0; i < kKept; ++i) {
        const LogLine& line = lines_[i];
        const auto level = static_cast<char>(line.level);
        const auto size = static_cast<std::uint32_t>(line.text.size());
        bytes += level;
        bytes.append(reinterpret_cast<const char*>(&line.frame), sizeof line.frame);
        bytes.append(reinterpret_cast<const char*>(&size), sizeof size);
        bytes += line.text;
    }
    blocks_.push_back(spillEnd_);
    if (spill_ && std::fseek(spill_, spillEnd_, SEEK_SET) == 0 &&
        std::fwrite(bytes.data(), 1, bytes.size(), spill_) == bytes.size() && std::fflush(spill_) == 0) {
        spillEnd_ += static_cast<long>(bytes.size());
    } else {
        spillFailed_ = true;
    }
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(kKept));
    setAside_ += kKept;
}

void Logger::ForEach(std::size_t from, const std::function<bool(const LogLine&)>& visit) const {
    for (std::size_t block = from / kKept; block < blocks_.size(); ++block) {
        const long start = blocks_[block];
        const long end = block + 1 < blocks_.size() ? blocks_[block + 1] : spillEnd_;
        if (!spill_ || end <= start || std::fseek(spill_, start, SEEK_SET) != 0) continue;
        std::string bytes(static_cast<std::size_t>(end - start), '\0');
        if (std::fread(bytes.data(), 1, bytes.size(), spill_) != bytes.size()) continue;
        std::size_t at = 0;
        LogLine line;
        for (std::size_t index = block * kKept; index < (block + 1) * kKept; ++index) {
            std::uint32_t size = 0;
            if (bytes.size() - at < 1 + sizeof line.frame + sizeof size) break;
            line.level = static_cast<LogLevel>(bytes[at++]);
            std::memcpy(&line.frame, bytes.data() + at, sizeof line.frame);
            at += sizeof line.frame;
            std::memcpy(&size, bytes.data() + at, sizeof size);
            at += sizeof size;
            if (bytes.size() - at < size) break;
            line.text.assign(bytes.data() + at, size);
            at += size;
            if (index >= from && !visit(line)) return;
        }
    }
    for (std::size_t i = from > setAside_ ? from - setAside_ : 0; i < lines_.size(); ++i) {
        if (!visit(lines_[i])) return;
    }
}

bool Logger::Contains(std::string_view fragment, std::size_t from) const {
    // The latest lines first: what is searched for is most often recent.
    const std::size_t held = std::max(from, setAside_) - setAside_;
    for (std::size_t i = held; i < lines_.size(); ++i) {
        if (lines_[i].text.find(fragment) != std::string::npos) return true;
    }
    if (from >= setAside_) return false;
    bool found = false;
    ForEach(from, [&](const LogLine& line) {
        found = line.text.find(fragment) != std::string::npos;
        return !found && &line != &lines_.front();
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

void Logger::Clear() {
    lines_.clear();
    setAside_ = 0;
    blocks_.clear();
    spillEnd_ = 0;
}

void Debug::Write(LogLevel level, std::string_view text) {
    if (Engine* engine = Engine::CurrentOrNull()) {
        engine->log().Write(level, std::string(text), engine->clock().frameCount);
    } else {
        std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
    }
}

void Debug::Log(std::string_view text) { Write(LogLevel::Info, text); }
void Debug::LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
void Debug::LogError(std::string_view text) { Write(LogLevel::Error, text); }
void Debug::LogException(std::string_view text) { Write(LogLevel::Exception, text); }

}  // namespace Platform
