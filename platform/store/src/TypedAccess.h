#pragma once
// What the save file and the preference store share: the per-engine store, opened on first use,
// and the typed read that turns a value of another type into the caller's default.

#include <chrono>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/store/KeyValueStore.h"

namespace Platform::StoreDetail {

// How often, in real time, a store whose writes wait for another program's lock tries again.
inline constexpr std::chrono::milliseconds kRetryEvery{100};

// One store per engine and per front (Tag tells them apart); a new engine opens the file afresh.
template <class Tag>
struct Slot {
    std::unique_ptr<KeyValueStore> store;
    std::uint64_t retryHook = 0;  // the frame hook that retries while writes wait for a lock
    std::chrono::steady_clock::time_point nextRetry;
};

// While writes wait for a lock, each frame (at most every kRetryEvery) tries to write them, so
// they land soon after the lock goes even when the game writes nothing more.
template <class Tag>
void RetryWhileWaiting(Engine& engine, Slot<Tag>& slot) {
    if (slot.retryHook) return;
    slot.nextRetry = std::chrono::steady_clock::now() + kRetryEvery;
    slot.retryHook = engine.AddStageHook(Stage::EarlyUpdate, [&engine, &slot] {
        const auto now = std::chrono::steady_clock::now();
        if (slot.store && now < slot.nextRetry) return;
        slot.nextRetry = now + kRetryEvery;
        if (!slot.store || slot.store->Retry()) {
            engine.RemoveStageHook(slot.retryHook);
            slot.retryHook = 0;
        }
    });
}

template <class Tag>
KeyValueStore& Open(const char* fileName, int pageSize = 0) {
    Engine& engine = Engine::Current();
    auto& slot = engine.Static<Slot<Tag>>();
    if (!slot.store) {
        const std::string& folder = Application::persistentDataPath();
        slot.store = std::make_unique<KeyValueStore>(
            folder.empty() ? std::string() : (std::filesystem::path(folder) / fileName).string(), pageSize);
        slot.store->OnWaiting([&engine, &slot] { RetryWhileWaiting(engine, slot); });
    }
    return *slot.store;
}

template <class Tag>
void Reopen() {
    Engine::Current().Static<Slot<Tag>>().store.reset();
}

inline void WarnWrongType(std::string_view front, std::string_view key, const KeyValueStore::Value& held,
                          std::string_view wanted) {
    if (const auto* damaged = std::get_if<KeyValueStore::Damaged>(&held)) {
        Debug::LogWarning(fmt::format("{}: key \"{}\" holds a damaged value ({}), not {}; using the default", front, key,
                                      damaged->reason, wanted));
    } else {
        Debug::LogWarning(
            fmt::format("{}: key \"{}\" holds {}, not {}; using the default", front, key, KeyValueStore::TypeName(held), wanted));
    }
}

// The stored T, or nullopt when absent or (with one warning line) of another type.
template <class T>
std::optional<T> Read(const KeyValueStore& store, std::string_view front, std::string_view key, std::string_view wanted) {
    auto value = store.Get(key);
    if (!value) return std::nullopt;
    if (auto* typed = std::get_if<T>(&*value)) return std::move(*typed);
    WarnWrongType(front, key, *value, wanted);
    return std::nullopt;
}

inline int ReadInt(const KeyValueStore& store, std::string_view front, std::string_view key, int defaultValue) {
    const auto v = Read<std::int64_t>(store, front, key, "an int");
    if (!v) return defaultValue;
    if (*v < INT_MIN || *v > INT_MAX) {
        Debug::LogWarning(fmt::format("{}: key \"{}\" holds {}, too large for an int; using the default", front, key, *v));
        return defaultValue;
    }
    return static_cast<int>(*v);
}

inline float ReadFloat(const KeyValueStore& store, std::string_view front, std::string_view key, float defaultValue) {
    const auto v = Read<double>(store, front, key, "a float");
    return v ? static_cast<float>(*v) : defaultValue;
}

inline std::string ReadString(const KeyValueStore& store, std::string_view front, std::string_view key,
                              std::string defaultValue) {
    auto v = Read<std::string>(store, front, key, "a string");
    return v ? std::move(*v) : std::move(defaultValue);
}

}  // namespace Platform::StoreDetail
