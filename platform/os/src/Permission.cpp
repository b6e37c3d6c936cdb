/*
 * Answers permission checks and requests from a simulated table and records each with its outcome.
 * The current engine's State is filled on first use, with the default first and the SDK file's
 * entries over it; PermissionSimulation hands out that same table, so changes made through it
 * count from the next call on. A check leaves existing answers alone, while a request can turn Ask
 * into Granted.
 */
#include "platform/os/Permission.h"

#include <cstdint>

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/sdk/Recorder.h"
#include "platform/sdk/SdkConfig.h"

namespace Platform::Os {

namespace {

struct State {
    bool configured = false;
    std::map<std::string, PermissionAnswer, std::less<>> answers;
};

void ApplyFile(std::map<std::string, PermissionAnswer, std::less<>>& answers) {
    const nlohmann::json* section = Sdk::SdkConfig::Get().Section("notifications");
    if (!section) return;
    const auto it = section->find("permissions");
    if (it == section->end() || it->is_null()) return;
    if (!it->is_object()) {
        Debug::LogError("Notifications: permissions in the SDK file must be an object of permission names");
        return;
    }
    for (const auto& [name, value] : it->items()) {
        // Only the three names: true or false would be a conversion, which the SDK file never makes.
        if (value == "granted") {
            answers[name] = PermissionAnswer::Granted;
        } else if (value == "denied") {
            answers[name] = PermissionAnswer::Denied;
        } else if (value == "ask") {
            answers[name] = PermissionAnswer::Ask;
        } else {
            Debug::LogError("Notifications: the permission " + name +
                            " in the SDK file must be \"granted\", \"denied\" or \"ask\"; it is ignored");
        }
    }
}

State& S() {
    State& s = Engine::Current().Static<State>();
    if (!s.configured) {
        // Without this flag each call would put the default back to Ask and undo an earlier grant.
        s.configured = true;
        s.answers[kPostNotifications] = PermissionAnswer::Ask;
        ApplyFile(s.answers);
    }
    return s;
}

// A permission missing from the table counts as granted; Ask counts as not granted yet.
bool Granted(const State& s, std::string_view permission) {
    const auto it = s.answers.find(permission);
    return it == s.answers.end() || it->second == PermissionAnswer::Granted;
}

void Record(const char* kind, std::string_view permission, bool granted) {
    Sdk::Recorder::Get().Add("notifications", kind, std::string(permission),
                             {{"granted", std::int64_t{granted ? 1 : 0}}});
}

}  // namespace

std::map<std::string, PermissionAnswer, std::less<>>& PermissionSimulation() { return S().answers; }

bool Permission::HasUserAuthorizedPermission(std::string_view permission) {
    const bool granted = Granted(S(), permission);
    Record("permission_check", permission, granted);
    return granted;
}

void Permission::RequestUserPermission(std::string_view permission) {
    State& s = S();
    // Only Ask changes: Denied stays denied, and an unlisted name isn't added.
    if (const auto it = s.answers.find(permission); it != s.answers.end() && it->second == PermissionAnswer::Ask) {
        it->second = PermissionAnswer::Granted;
    }
    // Recorded after the change, so a request that met Ask is recorded with granted 1.
    Record("permission_request", permission, Granted(s, permission));
}

}  // namespace Platform::Os
