#pragma once
// What the host hears: the scene's music sources and the sound effects the library played.

#include <string>
#include <vector>

#include "platform/media/Audio.h"

namespace Host {

// Every enabled music source on an active object: the active scene's first, then the set that
// survives scene loads.
std::vector<Platform::Ref<Platform::AudioSource>> MusicSources();

// "Audio/Music/win_1, playing, pitch 1.25"; "stopped" when it is not playing; "no clip".
std::string MusicText(const Platform::AudioSource& source);

}  // namespace Host
