/*
 * Writes a text picture of the running engine to a stream. PrintScreen takes the current engine,
 * prints one status line from its clock and device state, then walks two sets of root objects, the
 * active scene's and those under handle 0, passing active roots to the recursive PrintObject.
 * Nothing is kept between calls, so each shows the state at that moment.
 */
#include "host/Screen.h"

#include <cstdio>
#include <string>

#include "platform/engine/Engine.h"

namespace Host {

namespace {

using Platform::GameObject;

std::string WallText(const Platform::DateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.Year(), t.Month(), t.Day(), t.Hour(),
                  t.Minute(), t.Second());
    return buf;
}

// Returns before visiting the children of an inactive object, so its whole branch is left out.
void PrintObject(std::ostream& out, const GameObject& object, int depth) {
    if (!object.activeInHierarchy()) return;
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << object.name();
    // A colon precedes the first text shown and commas the later ones: "Name: a, b", or just
    // "Name" when no component has anything to show.
    const char* separator = ": ";
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        const Platform::Component* component = object.ComponentAt(i);
        if (component->IsDestroyRequested()) continue;
        const std::string shown = component->Describe();
        if (shown.empty()) continue;
        out << separator << shown;
        separator = ", ";
    }
    out << '\n';
    for (const auto& child : object.children()) {
        if (child) PrintObject(out, *child, depth + 1);
    }
}

}  // namespace

void PrintScreen(std::ostream& out) {
    Platform::Engine& engine = Platform::Engine::Current();
    const Platform::ClockState& clock = engine.clock();
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f s", clock.realtimeSinceStartup);
    out << "== " << engine.activeScene().name << " | frame " << clock.frameCount << " | " << seconds << " | "
        << WallText(engine.WallNow()) << " | network: " << Platform::ToString(engine.device().reachability)
        << (engine.InBackground() ? " | in the background" : "")
        << (engine.device().fullScreenAds > 0 ? " | a full-screen ad covers the game" : "") << " ==\n";
    for (const auto& root : engine.RootObjects(engine.ActiveSceneHandle())) {
        if (root) PrintObject(out, *root, 0);
    }
    // Printed on meeting the first active root, so an empty set leaves no heading.
    bool heading = false;
    for (const auto& root : engine.RootObjects(0)) {
        if (!root || !root->activeInHierarchy()) continue;
        if (!heading) out << "-- surviving scene loads --\n";
        heading = true;
        PrintObject(out, *root, 0);
    }
}

}  // namespace Host
