/*
 * Keeps the per-engine sound library and the music source's playback record. The register calls
 * fill three separate name tables; the play calls look a name up, choose the clips and pass them
 * to Emit, which applies the mute and appends the names to the history and the playing list.
 * AudioSource stays apart from the library and keeps its own list of started clips.
 */
#include "platform/media/Audio.h"

#include <map>

#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/media/AudioSettings.h"

namespace Platform {
namespace {

// The std::less<> comparators let a string_view be looked up without building a string first. The
// three tables are independent, so a sound and a group may share a name.
struct Library {
    std::map<std::string, AudioClip, std::less<>> sounds;
    std::map<std::string, std::vector<AudioClip>, std::less<>> groups;
    std::map<std::string, std::vector<AudioClip>, std::less<>> playlists;
    std::vector<std::string> history;
    // Nothing expires by itself: names stay here until StopAll, and a clip played twice is listed
    // twice.
    std::vector<std::string> playing;
};

Library& TheLibrary() { return Engine::Current().Static<Library>(); }

// Effects are dropped while muted; a known name still counts as played.
void Emit(Library& library, const std::vector<AudioClip>& clips) {
    if (AudioSettings::EffectsMuted()) return;
    for (const auto& clip : clips) {
        library.history.push_back(clip.name);
        library.playing.push_back(clip.name);
    }
}

}  // namespace

void SoundLibrary::RegisterSound(std::string name, AudioClip clip) { TheLibrary().sounds[std::move(name)] = std::move(clip); }
void SoundLibrary::RegisterGroup(std::string name, std::vector<AudioClip> clips) {
    TheLibrary().groups[std::move(name)] = std::move(clips);
}
void SoundLibrary::RegisterPlaylist(std::string name, std::vector<AudioClip> clips) {
    TheLibrary().playlists[std::move(name)] = std::move(clips);
}

bool SoundLibrary::PlaySound(std::string_view name) {
    Library& library = TheLibrary();
    const auto it = library.sounds.find(name);
    if (it == library.sounds.end()) {
        Debug::LogError("SoundLibrary: no sound named \"" + std::string(name) + "\"");
        return false;
    }
    Emit(library, {it->second});
    return true;
}

bool SoundLibrary::PlayGroup(std::string_view name) {
    Library& library = TheLibrary();
    const auto it = library.groups.find(name);
    // A registered group without clips is handled like an unknown name, which also keeps the draw
    // below from running on an empty range.
    if (it == library.groups.end() || it->second.empty()) {
        Debug::LogError("SoundLibrary: no sound group named \"" + std::string(name) + "\"");
        return false;
    }
    const auto& clips = it->second;
    // The size is passed as the upper bound, so this relies on Range excluding it: three clips
    // must give 0, 1 or 2.
    Emit(library, {clips[static_cast<std::size_t>(Random::Range(0, static_cast<int>(clips.size())))]});
    return true;
}

bool SoundLibrary::PlayPlaylist(std::string_view name) {
    Library& library = TheLibrary();
    const auto it = library.playlists.find(name);
    if (it == library.playlists.end() || it->second.empty()) {
        Debug::LogError("SoundLibrary: no playlist named \"" + std::string(name) + "\"");
        return false;
    }
    // The whole playlist is recorded at once, in order; no step later moves it from clip to clip.
    Emit(library, it->second);
    return true;
}

// Clears what is playing but leaves the history, which keeps growing across stops.
void SoundLibrary::StopAll() { TheLibrary().playing.clear(); }
const std::vector<std::string>& SoundLibrary::History() { return TheLibrary().history; }
const std::vector<std::string>& SoundLibrary::Playing() { return TheLibrary().playing; }

// A copy is a new source: it has played nothing yet.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other), clip(other.clip), pitch(other.pitch), volume(other.volume), loop(other.loop) {}

void AudioSource::Play() {
    if (!clip) return;
    playing_ = true;
    // Playing again without a Stop adds another entry, since each call is a start from the
    // beginning.
    played_.push_back(clip.name);
}

void AudioSource::Stop() { playing_ = false; }

std::string AudioSource::Describe() const {
    if (!playing_ || !isActiveAndEnabled()) return {};
    return "music " + clip.name;
}

}  // namespace Platform
