#pragma once
// What the host hears: the scene's music sources and the sound effects the library played.

#include <string>
#include <vector>

#include "platform/media/Audio.h"

namespace Host {

// Every enabled music source on an active object, in the scene or surviving scene loads, in the
// order they were made.
std::vector<Platform::Ref<Platform::AudioSource>> MusicSources();

// "Audio/Music/win_1, playing, pitch 1.25"; "stopped" when it is not playing; "no clip".
std::string MusicText(const Platform::AudioSource& source);

}  // namespace Host
