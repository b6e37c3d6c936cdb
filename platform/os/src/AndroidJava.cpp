/*
 * Simulates Java calls for one known class and method, driven by state held per engine. That state
 * is reached through S(), which applies the SDK file on first use only, so later changes made
 * through AndroidPluginSimulation() last. A call turns its arguments into record values, checks
 * method and signature, then records a result or an error before it returns or throws. The
 * handles' constructors and destructors keep the live count in the same state.
 */
#include "platform/os/AndroidJava.h"

#include <cstdint>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/sdk/Admob.h"
#include "platform/sdk/Recorder.h"
#include "platform/sdk/SdkConfig.h"

namespace Platform::Os {

namespace {

constexpr const char* kBannerHeightMethod = "getAdaptiveBannerHeight";

struct State {
    bool configured = false;
    PluginSimulation simulation;
};

std::optional<PluginFault> ParseFault(const std::string& name) {
    if (name == "none") return PluginFault::None;
    if (name == "missing_class") return PluginFault::MissingClass;
    if (name == "missing_method") return PluginFault::MissingMethod;
    if (name == "throws") return PluginFault::Throws;
    return std::nullopt;
}

void ApplyFile(PluginSimulation& sim) {
    auto section = Sdk::SdkConfig::Get().Reader("android_plugins", "AndroidPlugins");
    if (!section) return;
    section->RejectUnknown({"adaptive_banner_height", "fault"});
    double height = 0.0;
    if (section->Has("adaptive_banner_height") && section->Number("adaptive_banner_height", height)) {
        sim.adaptiveBannerHeight = height;
    }
    section->Enum("fault", sim.fault, ParseFault, "none, missing_class, missing_method, throws");
}

State& S() {
    State& s = Engine::Current().Static<State>();
    if (!s.configured) {
        s.configured = true;
        ApplyFile(s.simulation);
    }
    return s;
}

Sdk::RecordValue ArgValue(const JavaArg& arg) {
    if (const auto* object = std::get_if<const AndroidJavaObject*>(&arg)) {
        return *object ? (*object)->className() : std::string("null");
    }
    if (const auto* b = std::get_if<bool>(&arg)) return std::int64_t{*b ? 1 : 0};
    // Pointer and bool are ruled out above, so int is the one alternative left and get cannot
    // throw.
    return std::int64_t{std::get<int>(arg)};
}

}  // namespace

PluginSimulation& AndroidPluginSimulation() { return S().simulation; }

AndroidJavaObject::AndroidJavaObject(std::string className) : className_(std::move(className)) { ++S().simulation.liveHandles; }
AndroidJavaObject::~AndroidJavaObject() { --S().simulation.liveHandles; }

AndroidJavaClass::AndroidJavaClass(std::string className) : className_(std::move(className)) {
    const PluginSimulation& sim = S().simulation;
    if (className_ != kTevoVortaPluginClass || sim.fault == PluginFault::MissingClass) {
        throw AndroidJavaException("java.lang.ClassNotFoundException: " + className_);
    }
    // Counted after the check: when a constructor throws, its destructor does not run, so an
    // earlier increment would never be taken back.
    ++S().simulation.liveHandles;
}

AndroidJavaClass::~AndroidJavaClass() { --S().simulation.liveHandles; }

float AndroidJavaClass::CallStaticFloat(std::string_view method, std::initializer_list<JavaArg> args) const {
    const PluginSimulation& sim = S().simulation;
    Sdk::RecordParams params;
    int index = 0;
    for (const auto& arg : args) params.emplace_back("arg" + std::to_string(index++), ArgValue(arg));
    const std::string name = className_ + "." + std::string(method);

    // Records the error and throws, so the code below each use runs only for calls that passed. It
    // moves params away, so nothing may use them afterwards.
    const auto fail = [&](const std::string& error) {
        params.emplace_back("error", error);
        Sdk::Recorder::Get().Add("android", "plugin_call", name, std::move(params));
        throw AndroidJavaException(error);
    };
    // The size is tested first because the indexing would read past a shorter list. Types must
    // match exactly: {activity, 320, 1} fails, since the 1 is held as an int and not a bool.
    const bool signatureMatches = args.size() == 3 && std::holds_alternative<const AndroidJavaObject*>(args.begin()[0]) &&
                                  std::holds_alternative<int>(args.begin()[1]) && std::holds_alternative<bool>(args.begin()[2]);
    if (method != kBannerHeightMethod || !signatureMatches || sim.fault == PluginFault::MissingMethod) {
        fail("java.lang.NoSuchMethodError: no static method " + std::string(method));
    }
    if (sim.fault == PluginFault::Throws) fail("java.lang.RuntimeException: " + std::string(method) + " failed");

    const int widthDp = std::get<int>(args.begin()[1]);
    // value_or evaluates its argument in every case, so the AdMob size is computed even when a set
    // height, say 60, wins.
    const double height = sim.adaptiveBannerHeight.value_or(
        Sdk::Admob::AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(widthDp).height);
    params.emplace_back("result", height);
    Sdk::Recorder::Get().Add("android", "plugin_call", name, std::move(params));
    return static_cast<float>(height);
}

// Built directly in the caller's variable, since handles cannot be copied; the live count rises by
// one.
AndroidJavaObject AndroidJava::CurrentActivity() { return AndroidJavaObject(kActivityClass); }

int AndroidJava::LiveHandles() { return S().simulation.liveHandles; }

}  // namespace Platform::Os
