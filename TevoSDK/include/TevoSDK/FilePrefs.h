#pragma once
// A text store of one file per key, "tv_" + key in the app's persistent data folder. Every
// failure turns into the default (GetString) or false (SetString). A key must be a plain file
// name: one holding "/", "\" or a NUL, or "..", is refused with one error line, so no caller can
// reach a file outside the folder.

#include <string>
#include <string_view>

namespace Tevo {

struct FilePrefs {
    // The whole content of the key's file; `defaultValue` when it is missing or cannot be read
    // (one error line when it is there but is not a regular file, is over 1 MiB or fails).
    static std::string GetString(std::string_view key, std::string defaultValue);
    // Creates the key's file if needed and replaces its content with `value`; true once written.
    static bool SetString(std::string_view key, std::string_view value);
};

}  // namespace Tevo
