/*
 * Picks the enabled audio sources out of the current engine's active components and words one
 * source as a single line of text: clip name, playing state and pitch.
 */
#include "host/Sound.h"

#include <cstdio>

#include "platform/engine/Engine.h"

namespace Host {

std::vector<Platform::Ref<Platform::AudioSource>> MusicSources() {
    std::vector<Platform::Ref<Platform::AudioSource>> sources;
    Platform::Engine::Current().ForEachActiveComponent([&](Platform::Component* component) {
        auto* source = dynamic_cast<Platform::AudioSource*>(component);
        if (source && source->isActiveAndEnabled()) sources.emplace_back(source);
    });
    return sources;
}

std::string MusicText(const Platform::AudioSource& source) {
    char pitch[32];
    // At most 31 characters and the terminator fit, so a huge pitch is cut short instead of
    // overrunning the buffer.
    std::snprintf(pitch, sizeof pitch, "pitch %.2f", static_cast<double>(source.pitch));
    return (source.clip ? source.clip.name : std::string("no clip")) + ", " +
           (source.isPlaying() ? "playing" : "stopped") + ", " + pitch;
}

}  // namespace Host
