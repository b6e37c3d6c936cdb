#pragma once
// Simulated Android runtime permissions. Each test and request is recorded under the back end
// "notifications" (kinds "permission_check" and "permission_request", named by the permission,
// with "granted" 0 or 1).
//
// Answers: offline defaults ("android.permission.POST_NOTIFICATIONS" is granted once requested,
// everything else is granted), then the "permissions" member of the "notifications" section of
// the SDK file, then a test through PermissionSimulation():
//   {"notifications": {"permissions": {"android.permission.SCHEDULE_EXACT_ALARM": "denied",
//                                      "android.permission.POST_NOTIFICATIONS": "ask"}}}
// "granted" (or true), "denied" (or false), or "ask": not granted until requested, and the user
// grants it at the request. The answer holds for the run.

#include <map>
#include <string>
#include <string_view>

namespace Platform::Os {

inline constexpr const char* kPostNotifications = "android.permission.POST_NOTIFICATIONS";
inline constexpr const char* kScheduleExactAlarm = "android.permission.SCHEDULE_EXACT_ALARM";

enum class PermissionAnswer { Granted, Denied, Ask };

// The current engine's answers (the SDK file already applied); unlisted permissions are granted.
std::map<std::string, PermissionAnswer, std::less<>>& PermissionSimulation();

struct Permission {
    static bool HasUserAuthorizedPermission(std::string_view permission);
    // The user answers at once: an "ask" permission becomes granted, a denied one stays denied.
    static void RequestUserPermission(std::string_view permission);
};

}  // namespace Platform::Os
