#pragma once
// The device and the application around the game: screen, memory, network, vibration, URLs,
// version, data folder and a seeded random source. The host and tests set these fields.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Math.h"

namespace Platform {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
const char* ToString(NetworkReachability r);  // "not reachable", "carrier", "local network"

struct DeviceState {
    int screenWidth = 1080;
    int screenHeight = 1920;
    float dpi = 420.f;
    Rect safeArea{0.f, 0.f, 1080.f, 1920.f};
    // The orientations the screen may autorotate to (the game is portrait).
    bool autorotateToLandscapeLeft = false;
    bool autorotateToLandscapeRight = false;
    int systemMemoryMB = 4096;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::string appVersion = "1.0.5";
    std::string identifier = "com.plumvale.monster";
    std::string persistentDataPath;  // empty: stores and files live in memory / are refused
    int vibrations = 0;
    std::vector<std::string> openedUrls;
    bool quitRequested = false;
    int unloadUnusedAssetsRequests = 0;
    // Full-screen ads an ad network has on top of the game: a finger meets the ad, not the game.
    int fullScreenAds = 0;
    Event<> lowMemory;  // the operating system's low-memory warning
};

struct Device {
    static DeviceState& Get();
};

struct Application {
    static const std::string& version();
    static const std::string& identifier();
    static const std::string& persistentDataPath();
    static NetworkReachability internetReachability();
    static bool isPlaying() { return true; }
    static void OpenURL(const std::string& url);
    static void Quit();
    // Heard when the operating system warns of low memory (Engine::SignalLowMemory).
    static Event<>& lowMemory();
    static void UnloadUnusedAssets();
};

struct Handheld {
    static void Vibrate();
};

// The engine's random source, seeded by the host or the test.
struct Random {
    static int Range(int minInclusive, int maxExclusive);   // min when the range is empty
    static float Range(float minInclusive, float maxInclusive);
    static float value();                                   // [0, 1]
    // A point inside the unit disc (|p| < 1), uniform over its area.
    static Vector2 insideUnitCircle();
    static std::mt19937_64& Generator();
};

}  // namespace Platform
