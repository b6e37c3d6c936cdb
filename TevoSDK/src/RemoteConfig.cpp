/*
 * Fetches configuration values through Firebase and answers typed reads of them. An attempt runs
 * from Init() through Begin(), AfterFirebase() and OnFetched() to OnActivated(), or ends in
 * Fail(); both ends set isInitialized_ and run the waiting listeners. Reads work at any time: they
 * prefer the live value of a successful attempt, then the copy an earlier success left in
 * PlayerPrefs, then a default. Awake() has to build the asset defaults before the attempt, which
 * hands them to the SDK.
 */
#include "TevoSDK/RemoteConfig.h"

#include <exception>

#include <fmt/format.h>

#include "TevoSDK/Keys.h"
#include "TevoSDK/NumberUtils.h"
#include "TevoSDK/ServiceInstance.h"
#include "TevoSDK/TevoLogger.h"
#include "platform/store/PlayerPrefs.h"

namespace Tevo {

namespace Fb = Platform::Sdk::Firebase;
using Platform::PlayerPrefs;

namespace {

// The asset's own spellings: "True"/"False" in any case, surrounding blanks allowed.
std::optional<bool> ParseTrueFalse(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    std::string lower(text);
    // The cast to unsigned char is needed because tolower is undefined for negative char values,
    // which bytes above 127 can be.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "true") return true;
    if (lower == "false") return false;
    return std::nullopt;
}

// A Long entry is a plain whole number: blanks and a sign around digits, nothing else.
std::optional<std::int64_t> ParseWhole(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    std::string_view digits = text;
    // The sign is removed only for the digit check; the number itself is parsed from the text with
    // its sign. " -12 " passes on "-12", while "1.5", "1,000" and a lone "-" are refused.
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    return NumberUtils::TryParseLong(text);
}

// Writing the copy and reading it back must both go through this mapping, or stored values would
// not be found again.
std::string StoredKey(const std::string& key) { return Keys::Prefs::ConvertKeyRemote(key); }

}  // namespace

void RemoteConfig::Awake() {
    // A component whose claim is refused stops here and builds no defaults.
    if (!ServiceInstance<RemoteConfig>::Claim(*this)) return;
    BuildDefaults();
}

Platform::Ref<RemoteConfig> RemoteConfig::Instance() { return ServiceInstance<RemoteConfig>::Get(); }

// Fills two structures in step: defaults_ is the list given to the SDK, and defaultIndex_ maps
// each key to its position there for AssetDefault().
void RemoteConfig::BuildDefaults() {
    defaults_.clear();
    defaultIndex_.clear();
    if (!defaultValues) return;
    for (const RemoteParam& param : defaultValues->remoteDefaults) {
        std::optional<DefaultValue> value;
        switch (param.type) {
            case RemoteParamType::String: value = param.value; break;
            case RemoteParamType::Long:
                if (auto v = ParseWhole(param.value)) value = *v;
                break;
            case RemoteParamType::Double:
                if (auto v = NumberUtils::TryParseDouble(param.value)) value = *v;
                break;
            case RemoteParamType::Boolean:
                if (auto v = ParseTrueFalse(param.value)) value = *v;
                break;
        }
        // Still empty means the text did not fit its declared type, such as a Long written "1.5".
        // The entry is skipped, and reads treat its key as having no asset default.
        if (!value) {
            TevoLogger::LogError("RemoteConfig: default \"" + param.key + "\" = \"" + param.value + "\" is not a " +
                                 ToString(param.type) + "; left out");
            continue;
        }
        // The first usable entry of a key wins. As this check follows the parsing, a malformed
        // first entry does not block a valid later one.
        if (defaultIndex_.count(param.key)) continue;
        // Must come before the emplace_back: the current size is the position the new entry is
        // about to take, so the third entry gets 2.
        defaultIndex_[param.key] = defaults_.size();
        defaults_.emplace_back(param.key, std::move(*value));
    }
}

// --- the attempt --------------------------------------------------------------------------------

void RemoteConfig::Init(std::function<void()> listener) {
    const auto self = Instance();
    if (!self) {
        TevoLogger::LogError("RemoteConfig: Init without a RemoteConfig instance");
        return;
    }
    self->Begin(std::move(listener));
}

void RemoteConfig::Begin(std::function<void()> listener) {
    TevoLogger::Log("RemoteConfig: Check Init");
    if (listener) onInitialized_.push_back(std::move(listener));
    // Waits only while Firebase's attempt is still running. A missing manager or a finished but
    // failed attempt goes straight on to AfterFirebase(), which turns both into Fail().
    if (firebaseManager && !firebaseManager->IsInitialized()) {
        TevoLogger::Log("RemoteConfig: Initialization process is waiting for Firebase to complete initialization");
        const Platform::Ref<RemoteConfig> self(this);
        firebaseManager->AddOnInitialized([self] {
            if (self) self->AfterFirebase();
        });
        return;
    }
    AfterFirebase();
}

void RemoteConfig::AfterFirebase() {
    if (!firebaseManager || !firebaseManager->IsInitCompleted()) {
        TevoLogger::Log("RemoteConfig: Init failed: Firebase initialization did not complete");
        Fail();
        return;
    }
    TevoLogger::Log("RemoteConfig: Initializing");
    const Platform::Ref<RemoteConfig> self(this);
    try {
        remote_ = Fb::RemoteConfig::DefaultInstance();
        // Each step starts in the callback of the one before, so the defaults are in place before
        // the fetch. The callbacks test their handle because the object may be gone by the time
        // they run.
        remote_->SetDefaultsAsync(defaults_, [self] {
            if (!self || !self->remote_) return;
            // Zero cache age: every start fetches.
            self->remote_->FetchAsync(0.0, [self](Platform::Sdk::TaskStatus status) {
                if (self) self->OnFetched(status);
            });
        });
    } catch (const std::exception& e) {
        TevoLogger::LogException(e);
        // A throw must end the attempt too, or the listeners would wait for good.
        Fail();
    }
}

void RemoteConfig::OnFetched(Platform::Sdk::TaskStatus status) {
    if (status != Platform::Sdk::TaskStatus::RanToCompletion) {
        TevoLogger::Log(fmt::format("RemoteConfig: {0} incomplete: Status '{1}'", "FetchAsync", Platform::Sdk::ToString(status)));
        Fail();
        return;
    }
    std::optional<Fb::ConfigInfo> info;
    try {
        info = remote_->Info();
    } catch (const std::exception&) {
        // Failing to read the info is treated like having none, and the check below ends the
        // attempt.
        info.reset();
    }
    if (!info) {
        TevoLogger::Log(fmt::format("RemoteConfig: Fetch {0}", "ConfigInfo is null"));
        Fail();
        return;
    }
    // A task that ran to completion does not prove that the fetch worked, so the recorded fetch
    // status is checked as well.
    if (info->lastFetchStatus != Fb::LastFetchStatus::Success) {
        TevoLogger::Log(fmt::format("RemoteConfig: Fetch {0}", Fb::ToString(info->lastFetchStatus)));
        Fail();
        return;
    }
    const Platform::Ref<RemoteConfig> self(this);
    // Fetched values can be read only once activated. The flag is ignored, so an activation that
    // reports false counts as complete too.
    remote_->ActivateAsync([self](bool) {
        if (self) self->OnActivated();
    });
}

void RemoteConfig::OnActivated() {
    TevoLogger::Log("RemoteConfig: Fetch Complete - Initialized");
    // Both flags are set before the listeners run, so a listener that reads a value already gets
    // the live one.
    isInitialized_ = true;
    isInitCompleted_ = true;
    RunOnInitialized();
    // Listeners run before the copy is written; the copy serves the next run's early reads.
    if (!remote_) return;
    // Lives to the end of the function, so that all the writes of the loop fall within it.
    PlayerPrefs::Batch together;
    for (const auto& [key, value] : remote_->AllValues()) PlayerPrefs::SetString(StoredKey(key), value.text);
}

void RemoteConfig::Fail() {
    isInitialized_ = true;
    // With this false, LiveText() returns nothing and reads use the stored copy or a default.
    isInitCompleted_ = false;
    RunOnInitialized();
}

void RemoteConfig::RunOnInitialized() {
    // The list is emptied before the calls, so a listener that calls Init() again adds to a fresh
    // list and not to the one being walked.
    auto listeners = std::move(onInitialized_);
    onInitialized_.clear();
    for (auto& listener : listeners) listener();
}

void RemoteConfig::AddOnInitialized(std::function<void()> listener) {
    const auto self = Instance();
    if (!self) {
        TevoLogger::LogError("RemoteConfig: AddOnInitialized without a RemoteConfig instance");
        return;
    }
    // Once the attempt is over the listener is neither kept nor called. Callers check
    // IsInitialized() first and act at once if it is true, as OtherGames::Start() does.
    if (listener && !self->isInitialized_) self->onInitialized_.push_back(std::move(listener));
}

// As AddOnInitialized(), but silent when there is no instance.
void RemoteConfig::AddOnInitializedStatic(std::function<void()> listener) {
    const auto self = Instance();
    if (self && listener && !self->isInitialized_) self->onInitialized_.push_back(std::move(listener));
}

bool RemoteConfig::IsInitialized() {
    const auto self = Instance();
    return self && self->isInitialized_;
}

bool RemoteConfig::IsInitCompleted() {
    const auto self = Instance();
    return self && self->isInitCompleted_;
}

// --- reads ------------------------------------------------------------------------------------

const RemoteConfig::DefaultValue* RemoteConfig::AssetDefault(const std::string& key) const {
    const auto it = defaultIndex_.find(key);
    // The pointer leads into defaults_ and holds only until BuildDefaults() runs again.
    return it == defaultIndex_.end() ? nullptr : &defaults_[it->second].second;
}

std::optional<std::string> RemoteConfig::LiveText(const std::string& key) const {
    if (!isInitCompleted_ || !remote_) return std::nullopt;
    // The text may be empty. GetString() returns it as it is, while TypedRead() takes an empty one
    // as no answer.
    return remote_->GetValue(key).text;
}

std::string RemoteConfig::GetString(const std::string& key, std::optional<std::string> defaultValue) {
    const auto self = Instance();
    if (self) {
        if (auto live = self->LiveText(key)) return *live;
    }
    // The asset is asked only when the caller gives no default, and its typed value is turned into
    // text, so a Boolean true reads as "True". A stored copy still goes before either default.
    if (!defaultValue) {
        const DefaultValue* asset = self ? self->AssetDefault(key) : nullptr;
        defaultValue = asset ? std::visit(
                                   [](const auto& v) -> std::string {
                                       using V = std::decay_t<decltype(v)>;
                                       if constexpr (std::is_same_v<V, std::string>) return v;
                                       else if constexpr (std::is_same_v<V, bool>) return v ? "True" : "False";
                                       else return NumberUtils::ConvertNumberToString(v);
                                   },
                                   *asset)
                             : std::string();
    }
    const std::string stored = StoredKey(key);
    if (PlayerPrefs::HasKey(stored)) return PlayerPrefs::GetString(stored, *defaultValue);
    return *defaultValue;
}

namespace {

// Shared path of the number and boolean reads. The fallback is settled first: the caller's
// default, else the asset's, else T{}, which is 0 or false. Then live text is tried, then the
// stored copy. With live "", stored "5" and a default of 1, GetLong() converts "5".
template <class T, class Convert>
T TypedRead(const std::string& key, std::optional<T> defaultValue, const std::optional<std::string>& live,
            const RemoteConfig::DefaultValue* asset, Convert convert) {
    T fallback{};
    if (defaultValue) {
        fallback = *defaultValue;
    } else if (asset) {
        // get_if gives null when the asset declares another type, and the fallback then stays at
        // T{}; nothing is converted between types.
        if (const T* typed = std::get_if<T>(asset)) fallback = *typed;
    }
    if (live && !live->empty()) return convert(*live, fallback);
    const std::string stored = StoredKey(key);
    if (PlayerPrefs::HasKey(stored)) return convert(PlayerPrefs::GetString(stored, ""), fallback);
    return fallback;
}

}  // namespace

std::int64_t RemoteConfig::GetLong(const std::string& key, std::optional<std::int64_t> defaultValue) {
    const auto self = Instance();
    // Without an instance there is neither live text nor an asset default, but the stored copy and
    // the caller's default still work.
    return TypedRead<std::int64_t>(key, defaultValue, self ? self->LiveText(key) : std::nullopt,
                                   self ? self->AssetDefault(key) : nullptr,
                                   [](const std::string& t, std::int64_t d) { return NumberUtils::ConvertStringToLong(t, d); });
}

// An asset entry declared Long is not used here: with no live or stored text and no caller
// default, the read gives 0.0.
double RemoteConfig::GetDouble(const std::string& key, std::optional<double> defaultValue) {
    const auto self = Instance();
    return TypedRead<double>(key, defaultValue, self ? self->LiveText(key) : std::nullopt,
                             self ? self->AssetDefault(key) : nullptr,
                             [](const std::string& t, double d) { return NumberUtils::ConvertStringToDouble(t, d); });
}

// The caller's default hides the asset's: with no live or stored text, a read with default true
// gives true even if the asset says False.
bool RemoteConfig::GetBoolean(const std::string& key, std::optional<bool> defaultValue) {
    const auto self = Instance();
    return TypedRead<bool>(key, defaultValue, self ? self->LiveText(key) : std::nullopt,
                           self ? self->AssetDefault(key) : nullptr,
                           [](const std::string& t, bool d) { return NumberUtils::ConvertStringToBool(t, d); });
}

}  // namespace Tevo
