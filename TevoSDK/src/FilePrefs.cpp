#include "TevoSDK/FilePrefs.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>

#include "TevoSDK/TevoLogger.h"
#include "platform/engine/Device.h"
#include "platform/engine/FileRead.h"

namespace Tevo {

namespace {

// A value is a short text; a longer file is not one this store wrote.
constexpr std::size_t kMaxValueBytes = 1024 * 1024;

// The key's file, or nullopt (with one error line for a bad key) when there is none to use.
std::optional<std::filesystem::path> KeyFile(std::string_view key, const char* operation) {
    // The explicit length of 3 is needed to include the null character, at which a plain literal
    // would end.
    if (key == ".." || key.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
        TevoLogger::LogError(std::string("FilePrefs.") + operation + ": refused key \"" + std::string(key) +
                             "\": a key must be a plain file name");
        return std::nullopt;
    }
    const std::string& folder = Platform::Application::persistentDataPath();
    if (folder.empty()) return std::nullopt;
    return std::filesystem::path(folder) / ("tv_" + std::string(key));
}

}  // namespace

std::string FilePrefs::GetString(std::string_view key, std::string defaultValue) {
    const auto file = KeyFile(key, "GetString");
    if (!file) return defaultValue;
    Platform::FileRead read = Platform::ReadSmallFile(file->string(), kMaxValueBytes);
    if (read) return std::move(read.bytes);
    if (read.status != Platform::FileReadStatus::Missing) {
        TevoLogger::LogError("FilePrefs.GetString: " + read.problem + "; the default is used");
    }
    return defaultValue;
}

bool FilePrefs::SetString(std::string_view key, std::string_view value) {
    const auto file = KeyFile(key, "SetString");
    if (!file) return false;
    // Truncates the old content before writing, so a failed write doesn't leave the previous value
    // intact.
    std::ofstream out(*file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(value.data(), static_cast<std::streamsize>(value.size()));
    // Closing flushes the buffer, so a late write error shows up in fail() below.
    out.close();
    return !out.fail();
}

}  // namespace Tevo
