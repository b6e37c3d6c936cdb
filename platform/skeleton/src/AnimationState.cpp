/*
 * Plays animations along numbered tracks and moves each track on to its queued entries.
 * SetAnimation and AddAnimation get their entry from MakeEntry, which does the checking, and place
 * it as the track's current entry or in its queue. Update scales the frame time and runs
 * UpdateTrack on each track, which waits out a delay, advances the entry, fires its completions
 * and then hands over. The flag onTrack_ is cleared when an entry leaves its track, which callers
 * holding it and the running update both rely on.
 */
#include "platform/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"

namespace Platform {

namespace {

// Frame times are sums of 1/60 and durations are floats; a loop end within 10 microseconds
// counts as reached.
constexpr double kSlack = 1e-5;

}  // namespace

float TrackEntry::animationTime() const {
    // Taking fmod by zero would give NaN. With a duration of 2 and a track time of 5, a looping
    // entry poses at 1 and a single run at 2.
    if (duration_ <= 0.f) return 0.f;
    if (loop_) return static_cast<float>(std::fmod(trackTime_, static_cast<double>(duration_)));
    return static_cast<float>(std::min(trackTime_, static_cast<double>(duration_)));
}

AnimationState::AnimationState(const AnimationState& other) : data_(other.data_), timeScale_(other.timeScale_) {
    for (const Track& track : other.tracks_) {
        Track copy;
        if (track.current) copy.current = Clone(*track.current);
        for (const auto& queued : track.queue) copy.queue.push_back(Clone(*queued));
        tracks_.push_back(std::move(copy));
    }
}

AnimationState& AnimationState::operator=(const AnimationState& other) {
    if (this == &other) return *this;
    AnimationState copy(other);
    // Entries handed out earlier are no longer on a track.
    for (Track& track : tracks_) Drop(track);
    data_ = std::move(copy.data_);
    tracks_ = std::move(copy.tracks_);
    timeScale_ = copy.timeScale_;
    onComplete.RemoveAllListeners();
    return *this;
}

std::shared_ptr<TrackEntry> AnimationState::MakeEntry(const char* operation, int track, std::string_view name,
                                                      bool loop) const {
    // Keeps a negative track from reaching the callers' indexing, where the cast to size_t would
    // turn it into a huge index.
    if (track < 0 || track >= kMaxTracks) {
        Debug::LogError(std::string("AnimationState.") + operation + ": track " + std::to_string(track) +
                        " is outside 0.." + std::to_string(kMaxTracks - 1) + "; nothing changed");
        return nullptr;
    }
    if (!data_) {
        Debug::LogError(std::string("AnimationState.") + operation + ": no skeleton data; animation \"" +
                        std::string(name) + "\" not played");
        return nullptr;
    }
    const SkeletonData::Animation* animation = data_->FindAnimation(name);
    if (!animation) {
        Debug::LogError("Skeleton " + data_->name() + ": no animation named \"" + std::string(name) +
                        "\"; nothing changed");
        return nullptr;
    }
    auto entry = std::make_shared<TrackEntry>();
    entry->animation_ = animation->name;
    entry->duration_ = animation->duration;
    entry->track_ = track;
    entry->loop_ = loop;
    return entry;
}

void AnimationState::Drop(Track& track) {
    // The flags are cleared first: once the pointers are released, entries that callers still hold
    // can no longer be reached from here.
    if (track.current) track.current->onTrack_ = false;
    for (auto& queued : track.queue) queued->onTrack_ = false;
    track.current.reset();
    track.queue.clear();
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
    auto entry = MakeEntry("SetAnimation", track, name, loop);
    if (!entry) return nullptr;
    if (static_cast<int>(tracks_.size()) <= track) tracks_.resize(static_cast<std::size_t>(track) + 1);
    Track& t = tracks_[static_cast<std::size_t>(track)];
    Drop(t);
    t.current = entry;
    return entry;
}

std::shared_ptr<TrackEntry> AnimationState::AddAnimation(int track, std::string_view name, bool loop, float delay) {
    auto entry = MakeEntry("AddAnimation", track, name, loop);
    if (!entry) return nullptr;
    if (static_cast<int>(tracks_.size()) <= track) tracks_.resize(static_cast<std::size_t>(track) + 1);
    Track& t = tracks_[static_cast<std::size_t>(track)];
    if (!t.current) {
        entry->delay_ = std::max(delay, 0.f);
        t.current = entry;
        return entry;
    }
    if (delay <= 0.f) {
        const TrackEntry& last = t.queue.empty() ? *t.current : *t.queue.back();
        double end = last.duration_;
        // A looping current entry of duration 2 at time 5 gives floor(2.5) + 1 = 3 loops, so its
        // end is 6, and a delay of -0.5 sets the hand-over at 5.5. An entry still in the queue has
        // not started, so its end is one duration.
        if (last.loop_ && t.queue.empty() && last.duration_ > 0.f) {
            // The current loop's end, counted from the entry's start.
            end = (std::floor(last.trackTime_ / last.duration_ + kSlack) + 1.0) * last.duration_;
        }
        entry->delay_ = static_cast<float>(std::max(0.0, end + delay));
    } else {
        entry->delay_ = delay;
    }
    t.queue.push_back(entry);
    return entry;
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int track) const {
    if (track < 0 || track >= static_cast<int>(tracks_.size())) return nullptr;
    return tracks_[static_cast<std::size_t>(track)].current;
}

void AnimationState::ClearTrack(int track) {
    if (track < 0 || track >= static_cast<int>(tracks_.size())) return;
    Drop(tracks_[static_cast<std::size_t>(track)]);
}

void AnimationState::ClearTracks() {
    for (Track& track : tracks_) Drop(track);
    tracks_.clear();
}

void AnimationState::Update(float delta) {
    // Written as a negation so that NaN is turned away along with zero and negative values.
    if (!(delta > 0.f)) return;
    const float scaled = delta * timeScale_;
    // By index: a listener may add tracks or clear them all.
    for (std::size_t i = 0; i < tracks_.size(); ++i) UpdateTrack(static_cast<int>(i), scaled);
}

void AnimationState::FireComplete(const std::shared_ptr<TrackEntry>& entry) {
    entry->onComplete.Invoke(*entry);
    if (entry->onTrack_) onComplete.Invoke(*entry);
}

void AnimationState::UpdateTrack(int index, float delta) {
    const std::size_t i = static_cast<std::size_t>(index);
    if (i >= tracks_.size() || !tracks_[i].current) return;
    // A copy of the pointer, not a reference into tracks_, because a listener may resize or clear
    // that vector; it also keeps the entry alive while its events fire.
    const std::shared_ptr<TrackEntry> entry = tracks_[i].current;

    double dt = static_cast<double>(delta) * entry->timeScale_;
    if (entry->delay_ > 0.f) {
        // With 0.3 left to wait and a step of 0.5, left is -0.2: the wait is over and the entry
        // plays 0.2 in this same update.
        const double left = entry->delay_ - dt;
        if (left > kSlack) {
            entry->delay_ = static_cast<float>(left);
            return;
        }
        entry->delay_ = 0.f;
        dt = std::max(0.0, -left);
    }
    const double before = entry->trackTime_;
    const double after = before + dt;
    entry->trackTime_ = after;

    long completions = 0;
    const double duration = entry->duration_;
    if (duration <= 0.0) {
        completions = before <= 0.0 && after > 0.0 ? 1 : 0;
    } else if (entry->loop_) {
        // Counts the loop ends crossed: with duration 1, going from 0.9 to 3.2 gives 3 - 0 = 3
        // events. The slack is on both sides, so an end counted slightly early is not counted
        // again in the next step.
        completions = static_cast<long>(std::floor(after / duration + kSlack) - std::floor(before / duration + kSlack));
    } else {
        completions = before < duration - kSlack && after >= duration - kSlack ? 1 : 0;
    }
    for (long n = 0; n < completions; ++n) {
        FireComplete(entry);
        if (!entry->onTrack_) return;  // a listener replaced or cleared it
    }

    // Looked up again by index, since the listeners that just ran may have changed the tracks or
    // queued something.
    if (i >= tracks_.size() || tracks_[i].current != entry || tracks_[i].queue.empty()) return;
    const std::shared_ptr<TrackEntry> next = tracks_[i].queue.front();
    if (entry->trackTime_ < next->delay_ - kSlack) return;
    // The time past the hand-over goes to the next entry, in this update's seconds.
    const double over = std::max(0.0, entry->trackTime_ - next->delay_);
    // Track time runs at the entry's own scale, so it is divided out before the next entry applies
    // its own. At scale 2, passing a hand-over at 2.0 to reach 2.8 leaves 0.8, which is 0.4 of
    // update time.
    const double carried = entry->timeScale_ > 0.f ? over / entry->timeScale_ : 0.0;
    tracks_[i].queue.erase(tracks_[i].queue.begin());
    entry->onTrack_ = false;
    // This delay was measured on the previous entry and has been met; left in place, the call
    // below would wait it out a second time as the current entry's own countdown.
    next->delay_ = 0.f;
    tracks_[i].current = next;
    UpdateTrack(index, static_cast<float>(carried));
}

std::shared_ptr<TrackEntry> AnimationState::Clone(const TrackEntry& source) {
    auto copy = std::make_shared<TrackEntry>();  // listeners stay with the original
    copy->animation_ = source.animation_;
    copy->track_ = source.track_;
    copy->duration_ = source.duration_;
    copy->loop_ = source.loop_;
    copy->timeScale_ = source.timeScale_;
    copy->trackTime_ = source.trackTime_;
    copy->delay_ = source.delay_;
    return copy;
}

}  // namespace Platform
