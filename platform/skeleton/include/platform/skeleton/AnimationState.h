#pragma once
// Animation tracks of one skeleton. Each track plays one entry at a time, with a queue of entries
// that follow it. Time on a track advances by delta x the state's time scale x the entry's time
// scale. An entry completes at each loop end when looping, once when not; a finished entry that
// does not loop stays current, holding its last pose, until something replaces or clears it.
//
// Complete events fire inside Update, entry listeners before the state's; a listener may set,
// add or clear animations (the walk tolerates it).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/skeleton/SkeletonData.h"

namespace Platform {

class TrackEntry {
public:
    const std::string& animationName() const { return animation_; }
    int trackIndex() const { return track_; }
    float duration() const { return duration_; }
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale; }
    // Seconds the entry has played (grows past the duration).
    float trackTime() const { return static_cast<float>(trackTime_); }
    // The pose time: within the current loop, or held at the end once a single run is over.
    float animationTime() const;
    // A single run reached its end, or a loop completed at least once.
    bool IsComplete() const { return trackTime_ >= static_cast<double>(duration_) - 1e-5; }
    // Seconds before this entry starts: for a queued entry, counted on the entry before it from
    // that entry's start; for the current entry, the wait still left.
    float delay() const { return delay_; }
    // The entry is current or queued on its track (false once replaced or cleared).
    bool IsOnTrack() const { return onTrack_; }

    Event<const TrackEntry&> onComplete;

private:
    friend class AnimationState;
    std::string animation_;
    int track_ = 0;
    float duration_ = 0.f;
    bool loop_ = false;
    float timeScale_ = 1.f;
    double trackTime_ = 0.0;
    float delay_ = 0.f;
    bool onTrack_ = true;
};

class AnimationState {
public:
    static constexpr int kMaxTracks = 16;

    explicit AnimationState(std::shared_ptr<const SkeletonData> data = nullptr) : data_(std::move(data)) {}
    // A copy gets its own entries (same animations and times) and no listeners; assigning drops
    // the old entries (they leave their tracks) and the old listeners.
    AnimationState(const AnimationState& other);
    AnimationState& operator=(const AnimationState& other);

    // Starts `name` on `track` now, dropping what the track played and queued. An unknown name
    // or a track outside 0..kMaxTracks-1 logs one error line, changes nothing and returns null.
    std::shared_ptr<TrackEntry> SetAnimation(int track, std::string_view name, bool loop);
    // Queues `name` after the track's last entry. `delay` > 0: seconds after that entry starts;
    // `delay` <= 0: when that entry ends (its next loop end if it loops), plus `delay`. On an
    // empty track it starts after max(delay, 0). Errors as SetAnimation.
    std::shared_ptr<TrackEntry> AddAnimation(int track, std::string_view name, bool loop, float delay);
    // The entry playing on the track; null when empty.
    std::shared_ptr<TrackEntry> GetCurrent(int track) const;
    void ClearTrack(int track);
    void ClearTracks();

    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale; }

    void Update(float delta);

    const std::shared_ptr<const SkeletonData>& data() const { return data_; }
    int trackCount() const { return static_cast<int>(tracks_.size()); }

    Event<const TrackEntry&> onComplete;

private:
    struct Track {
        std::shared_ptr<TrackEntry> current;
        std::vector<std::shared_ptr<TrackEntry>> queue;
    };
    std::shared_ptr<TrackEntry> MakeEntry(const char* operation, int track, std::string_view name, bool loop) const;
    void Drop(Track& track);
    void UpdateTrack(int index, float delta);
    void FireComplete(const std::shared_ptr<TrackEntry>& entry);
    static std::shared_ptr<TrackEntry> Clone(const TrackEntry& source);

    std::shared_ptr<const SkeletonData> data_;
    std::vector<Track> tracks_;
    float timeScale_ = 1.f;
};

}  // namespace Platform
