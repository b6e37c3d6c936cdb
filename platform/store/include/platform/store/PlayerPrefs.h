#pragma once
// The engine's preference store: ints, floats and texts under text keys, in "prefs.db" in the
// current engine's persistent data folder (in memory when there is none), opened on first use.
// Each setter commits at once (see KeyValueStore for what survives a crash). A getter returns its
// default when the key is absent, and also, with one warning line, when it holds another type.

#include <string>
#include <string_view>

namespace Platform {

class PlayerPrefs {
public:
    // While one lives, the preference writes land together, in one commit: many values stored at
    // once cost one sync instead of one each, and a kill keeps all of them or none.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.f);
    static std::string GetString(std::string_view key, std::string defaultValue = "");

    // Each returns true once the value is in the file. When the file fails (full disk, I/O error,
    // read-only) the value is still what reads return for the rest of the run, the call returns
    // false, and the store says so once. A refused value (NaN, one error line) keeps the old one.
    static bool SetInt(std::string_view key, int value);
    static bool SetFloat(std::string_view key, float value);  // NaN is refused
    static bool SetString(std::string_view key, std::string value);

    static bool HasKey(std::string_view key);
    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();

    // Closes the current engine's file; the next call opens it again from disk.
    static void Reopen();
};

}  // namespace Platform
