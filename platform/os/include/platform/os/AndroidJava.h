#pragma once
// Simulated bridge to the app's Android Java side: a handle on the current activity, handles on
// Java classes, and calls of their static methods. Only the classes the game's plugins ship are
// known; a missing class or method, or a method that raises, throws AndroidJavaException, as the
// real bridge does. Handles are released when they go out of scope; LiveHandles() counts them.
//
// Known class: "com.tevo.plugin.vorta.TevoVortaPlugin", static float "getAdaptiveBannerHeight"
// (activity, width in dp: int, bool). Its answer by default is the anchored adaptive banner
// height of the simulated AdMob SDK for that width; the "android_plugins" section of the SDK
// file, or AndroidPluginSimulation() in a test, can change it:
//   {"android_plugins": {"adaptive_banner_height": 60, "fault": "none"}}
// "fault" is "none", "missing_class", "missing_method" or "throws".
//
// Every static call is recorded under the back end "android", kind "plugin_call", named
// "<class>.<method>", with "arg0".."argN" (the activity as its class name, ints as numbers,
// bools as 0 or 1) and then "result" (a number) or "error" (the exception text).

#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace Platform::Os {

inline constexpr const char* kTevoVortaPluginClass = "com.tevo.plugin.vorta.TevoVortaPlugin";
inline constexpr const char* kActivityClass = "com.unity3d.player.UnityPlayerActivity";

class AndroidJavaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class PluginFault { None, MissingClass, MissingMethod, Throws };

struct PluginSimulation {
    PluginFault fault = PluginFault::None;
    // The plugin's answer in dp; none: the simulated AdMob SDK's adaptive height for the width.
    std::optional<double> adaptiveBannerHeight;
    int liveHandles = 0;
};

// The current engine's plugin behaviour (the SDK file already applied).
PluginSimulation& AndroidPluginSimulation();

// A Java object handle (the simulation only ever hands out the activity).
class AndroidJavaObject {
public:
    explicit AndroidJavaObject(std::string className);
    ~AndroidJavaObject();
    AndroidJavaObject(const AndroidJavaObject&) = delete;
    AndroidJavaObject& operator=(const AndroidJavaObject&) = delete;
    const std::string& className() const { return className_; }

private:
    std::string className_;
};

using JavaArg = std::variant<const AndroidJavaObject*, int, bool>;

// A handle on a Java class; constructing it for an unknown class throws.
class AndroidJavaClass {
public:
    explicit AndroidJavaClass(std::string className);
    ~AndroidJavaClass();
    AndroidJavaClass(const AndroidJavaClass&) = delete;
    AndroidJavaClass& operator=(const AndroidJavaClass&) = delete;

    float CallStaticFloat(std::string_view method, std::initializer_list<JavaArg> args) const;

private:
    std::string className_;
};

struct AndroidJava {
    // The activity the app runs in, as the engine's player class holds it.
    static AndroidJavaObject CurrentActivity();
    static int LiveHandles();
};

}  // namespace Platform::Os
