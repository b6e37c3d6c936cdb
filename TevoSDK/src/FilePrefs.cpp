/*
 * Stores each string value in its own file in the persistent data folder, named after the key.
 * KeyFile checks the key and builds the path for both directions; on failure, reads return the
 * default and writes return false.
 */
#include "TevoSDK/FilePrefs.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "TevoSDK/TevoLogger.h"
#include "platform/engine/Device.h"

namespace Tevo {

namespace {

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
    // The error_code overload reports file system trouble as false and doesn't throw.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*file, ec)) return defaultValue;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return defaultValue;
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) return defaultValue;
    return content.str();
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
