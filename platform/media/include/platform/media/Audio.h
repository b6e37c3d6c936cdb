#pragma once
// Audio: named clips, the sound library (named sounds, sound groups and playlists, played as
// effects) and the music source component. Nothing makes noise here: what plays is recorded, so
// the host can show it and tests can assert on it. The library lives in the current engine.
//
// Effects obey the persisted effects mute (AudioSettings): while muted, a play is dropped
// silently. The music source does not read the settings; its caller decides.

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/GameObject.h"

namespace Platform {

// An audio clip, named by its resource path ("Audio/Party/party_sound_1"). An empty name is no clip.
struct AudioClip {
    std::string name;
    float length = 0.f;  // seconds; 0 when unknown
    explicit operator bool() const { return !name.empty(); }
    friend bool operator==(const AudioClip&, const AudioClip&) = default;
};

struct SoundLibrary {
    // Registers (or replaces) a named entry. A group plays one of its clips drawn at random; a
    // playlist plays its clips one after another from the first.
    static void RegisterSound(std::string name, AudioClip clip);
    static void RegisterGroup(std::string name, std::vector<AudioClip> clips);
    static void RegisterPlaylist(std::string name, std::vector<AudioClip> clips);

    // An unknown name (or an empty group) logs one error line and plays nothing; returns whether
    // something was played.
    static bool PlaySound(std::string_view name);
    static bool PlayGroup(std::string_view name);
    static bool PlayPlaylist(std::string_view name);
    // Stops every effect and playlist that is playing.
    static void StopAll();

    // What was played, in order (clip names), and what plays now.
    static const std::vector<std::string>& History();
    static const std::vector<std::string>& Playing();
};

// The music source of a scene: one clip, played from the start, stopped, with a pitch.
class AudioSource : public Behaviour {
public:
    AudioClip clip;
    float pitch = 1.f;
    float volume = 1.f;
    bool loop = false;

    AudioSource() = default;
    AudioSource(const AudioSource& other);

    // Plays `clip` from the start; no clip, nothing.
    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    // Clips this source started, in order.
    const std::vector<std::string>& PlayedClips() const { return played_; }

    std::string Describe() const override;

private:
    bool playing_ = false;
    std::vector<std::string> played_;
};

}  // namespace Platform
