/*
 * Gives game code static access to the device state and random generator of the current engine, so
 * a call made with no engine aborts in Engine::Current. Opening a URL, vibrating and unloading
 * assets are recorded in the device state, as a list entry or a counter.
 */
#include "platform/engine/Device.h"

#include "platform/engine/Engine.h"

namespace Platform {

const char* ToString(NetworkReachability r) {
    switch (r) {
        case NetworkReachability::NotReachable: return "not reachable";
        case NetworkReachability::ReachableViaCarrierDataNetwork: return "carrier";
        case NetworkReachability::ReachableViaLocalAreaNetwork: return "local network";
    }
    // Reached for a value outside the enumerators.
    return "not reachable";
}

DeviceState& Device::Get() { return Engine::Current().device(); }

const std::string& Application::version() { return Device::Get().appVersion; }
const std::string& Application::identifier() { return Device::Get().identifier; }
const std::string& Application::persistentDataPath() { return Device::Get().persistentDataPath; }
NetworkReachability Application::internetReachability() { return Device::Get().reachability; }

void Application::OpenURL(const std::string& url) {
    Device::Get().openedUrls.push_back(url);
    Debug::Log("Application: open URL " + url);
}

void Application::Quit() { Engine::Current().Quit(); }

Event<>& Application::lowMemory() { return Device::Get().lowMemory; }

void Application::UnloadUnusedAssets() {
    ++Device::Get().unloadUnusedAssetsRequests;
    Debug::Log("Application: unload unused assets");
}

void Handheld::Vibrate() { ++Device::Get().vibrations; }

std::mt19937_64& Random::Generator() { return Engine::Current().random(); }

// Range(0, 3) yields 0, 1 or 2. An empty or reversed range returns the minimum without drawing, so
// the generator's sequence does not move on.
int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(Generator());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    std::uniform_real_distribution<float> d(minInclusive, maxInclusive);
    return d(Generator());
}

float Random::value() { return Range(0.f, 1.f); }

Vector2 Random::insideUnitCircle() {
    // Rejection from the enclosing square keeps the draw uniform over the disc's area.
    std::uniform_real_distribution<float> d(-1.f, 1.f);
    for (;;) {
        // The braces fix the order of the draws, x before y, which keeps a seeded sequence
        // repeatable. About 79% of the points (pi / 4) fall inside the circle, so the loop seldom
        // runs more than a few times.
        const Vector2 p{d(Generator()), d(Generator())};
        if (p.x * p.x + p.y * p.y < 1.f) return p;
    }
}

}  // namespace Platform
