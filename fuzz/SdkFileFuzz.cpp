// The simulated SDKs' file: loaded by SdkConfig, then every section read by its own SDK (AdMob,
// AppLovin MAX, AppsFlyer, Firebase, UMP, the notification permissions, the http answers and the
// services' "settings" overrides). Each input is written to a scratch file, removed after the run,
// and read by a fresh engine, as each SDK reads its section once per engine.
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "FuzzSupport.h"
#include "TevoSDK/SdkSettings.h"
#include "platform/net/SimulatedHttp.h"
#include "platform/os/Permission.h"
#include "platform/sdk/Admob.h"
#include "platform/sdk/AppsFlyer.h"
#include "platform/sdk/ApplovinMax.h"
#include "platform/sdk/Firebase.h"
#include "platform/sdk/SdkConfig.h"
#include "platform/sdk/Ump.h"

namespace {

const std::string& ScratchFile() {
    static const std::string path = [] {
        const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        return std::string(dir) + "/plumvale-fuzz-sdk-" + std::to_string(getpid()) + ".json";
    }();
    return path;
}

// The services' built-in settings, read once: SdkSettings::Load reads them and then applies the
// file's "settings" section, and only that part depends on the input.
const Tevo::SdkSettings& BuiltInSettings() {
    static const Tevo::SdkSettings settings = [] {
        Platform::Engine engine(Fuzz::MemoryOnly());
        return *Tevo::SdkSettings::Load();
    }();
    return settings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Tevo::SdkSettings& builtIn = BuiltInSettings();
    {
        std::ofstream out(ScratchFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Platform::Engine engine(Fuzz::MemoryOnly());
    Platform::Sdk::SdkConfig::Get().file = ScratchFile();
    (void)Platform::Sdk::Admob::Simulation();
    (void)Platform::Sdk::Max::Simulation();
    (void)Platform::Sdk::AppsFlyer::Simulation();
    (void)Platform::Sdk::Firebase::Simulation();
    (void)Platform::Sdk::Ump::Simulation();
    (void)Platform::Os::PermissionSimulation();
    (void)Platform::Net::SimulatedHttp().Start("https://fuzz.example/a", 1.0);
    Platform::Sdk::ApplyDeviceSection(engine.device());
    // What SdkSettings::Load does past the built-in settings.
    Tevo::SdkSettings settings = builtIn;
    if (const auto section = Platform::Sdk::SdkConfig::Get().Reader("settings", "TevoSdkSettings")) {
        settings.ApplyOverrides(*section);
    }
    // libFuzzer may end the process without running destructors: leave no file behind.
    std::remove(ScratchFile().c_str());
    return 0;
}
