#pragma once
// Switches and timings from the analytics back end's remote configuration, with the last fetched
// values copied to the preference store ("tv_rc_" + key) and typed defaults from the defaults
// asset. It waits for the analytics back end, fetches once with no cache age and activates. The
// getters never fail and never block: live value, else stored copy, else the caller's default,
// else the asset's default.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TevoSDK/FirebaseManager.h"
#include "TevoSDK/RemoteConfigDefaultSettings.h"
#include "platform/engine/GameObject.h"
#include "platform/sdk/Firebase.h"
#include "platform/sdk/Task.h"

namespace Tevo {

class RemoteConfig : public Platform::Behaviour {
public:
    using DefaultValue = Platform::Sdk::Firebase::DefaultValue;

    Platform::Ref<FirebaseManager> firebaseManager;                 // editor reference
    std::shared_ptr<const RemoteConfigDefaultSettings> defaultValues;  // editor reference

    void Awake() override;
    static Platform::Ref<RemoteConfig> Instance();

    // Starts the attempt; `listener` (may be empty) is added to the listeners first.
    static void Init(std::function<void()> listener);
    // A listener added after the attempt finished is never called: test IsInitialized first.
    static void AddOnInitialized(std::function<void()> listener);
    static void AddOnInitializedStatic(std::function<void()> listener);
    static bool IsEnable() { return true; }
    static bool IsInitialized();    // the attempt has finished, either way
    static bool IsInitCompleted();  // values were activated

    // Any live text counts, the empty one included. Without a caller default the asset's value
    // (as invariant text) or the empty text stands in.
    static std::string GetString(const std::string& key, std::optional<std::string> defaultValue = std::nullopt);
    // A live text counts only when it is not empty. Without a caller default the asset's value
    // stands in only when it is stored with exactly this type, else 0 or false.
    static std::int64_t GetLong(const std::string& key, std::optional<std::int64_t> defaultValue = std::nullopt);
    static double GetDouble(const std::string& key, std::optional<double> defaultValue = std::nullopt);
    static bool GetBoolean(const std::string& key, std::optional<bool> defaultValue = std::nullopt);

    // The typed defaults built from the asset, in asset order.
    const std::vector<std::pair<std::string, DefaultValue>>& Defaults() const { return defaults_; }

private:
    void BuildDefaults();
    void Begin(std::function<void()> listener);
    void AfterFirebase();
    void OnFetched(Platform::Sdk::TaskStatus status);
    void OnActivated();
    void Fail();
    void RunOnInitialized();
    const DefaultValue* AssetDefault(const std::string& key) const;
    // The live text when values are active, else nullopt.
    std::optional<std::string> LiveText(const std::string& key) const;

    std::vector<std::pair<std::string, DefaultValue>> defaults_;
    std::map<std::string, std::size_t> defaultIndex_;
    bool isInitialized_ = false;
    bool isInitCompleted_ = false;
    std::vector<std::function<void()>> onInitialized_;
    std::optional<Platform::Sdk::Firebase::RemoteConfig> remote_;
};

}  // namespace Tevo
