#pragma once
// Time groups: named groups of game time with their own scale, in a chain of parents, so that a
// component reads a frame delta scaled by its group and every group above it. Group index 0 is
// the implicit root "Root"; index i >= 1 is the keeper's group i - 1. A parent chain that loops
// back on itself is cut where it would revisit a group (one error line per group or element).

#include <string>
#include <string_view>
#include <vector>

#include "framework/Singleton.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace VexaEngine::Timer {

enum class DependTime { Global = 0, Group = 1 };

class TimeController;

class TimeKeeper : public Core::PersistentSingleton<TimeKeeper> {
public:
    std::vector<Platform::Ref<TimeController>> timerGroup;

    // 1 + the position of the first group with that name; 1 (the first group) when none has it.
    int getTimeLineIndex(std::string_view name) const;
    // "Root", then each group's name in list order.
    std::vector<std::string> getAllTimerName() const;
    void addTimerGroup(const Platform::Ref<TimeController>& group);
    void removeTimerGroup(const Platform::Ref<TimeController>& group);
    // Empty for 0 and below, and for an index past the list.
    Platform::Ref<TimeController> getTimeController(int index) const;
    Platform::Ref<TimeController> getTimer(std::string_view name) const;
};

class TimeController : public Platform::Behaviour {
public:
    std::string nameGroup;
    int _parent = 0;  // index of the parent group; 0 is the root
    float timScale = 1.f;

    TimeController() = default;
    TimeController(const TimeController& other)
        : Platform::Behaviour(other), nameGroup(other.nameGroup), _parent(other._parent), timScale(other.timScale) {}

    // The engine's scaled delta times this group's scale and every parent's.
    float getDeltaTime() const;
    // The engine's scaled delta, without any group scale.
    static float deltaTime();
    float TimScale() const { return timScale; }
    void SetTimScale(float value) { timScale = value; }
    // An editor aid: the value, at most the last group index.
    static int customParent(int value, std::string_view label);

private:
    mutable bool loggedCycle_ = false;
};

class TimeControllerElement : public Platform::Behaviour {
public:
    int _groupName = 0;  // a group index, despite the name
    Platform::Ref<TimeControllerElement> timeLineParent;
    float timeScale = 1.f;

    TimeControllerElement() = default;
    TimeControllerElement(const TimeControllerElement& other)
        : Platform::Behaviour(other),
          _groupName(other._groupName),
          timeLineParent(other.timeLineParent),
          timeScale(other.timeScale) {}

    // The topmost element of the parent chain decides: its group's delta times its scale, or the
    // engine's scaled delta times its scale when it names no group.
    float deltaTime() const;
    float TimeScale() const { return timeScale; }
    void SetTimeScale(float value) { timeScale = value; }
    static int customParent(int value, std::string_view label) { return TimeController::customParent(value, label); }

    // Ends once the element's deltas, added at the end of each frame, reach `seconds` (at once
    // for 0 or less). Ends early if the element is destroyed.
    Platform::Routine WaitForSeconds(float seconds) { return WaitFor(Platform::Ref<TimeControllerElement>(this), seconds); }
    static Platform::Routine WaitFor(Platform::Ref<TimeControllerElement> element, float seconds);

    struct WaitCustom {
        Platform::Ref<TimeControllerElement> time;
        Platform::Routine WaitForSeconds(float seconds) const { return WaitFor(time, seconds); }
    };

private:
    mutable bool loggedCycle_ = false;
};

// A component base that reads time through the element on its object.
class TimeControlBehavior : public Platform::Behaviour {
public:
    // The cached element, else the one on this object, else a new one in the "Global" group.
    Platform::Ref<TimeControllerElement> time();
    // The cached element, else a new one with no group set.
    Platform::Ref<TimeControllerElement> timeRaw();

protected:
    TimeControlBehavior() = default;
    TimeControlBehavior(const TimeControlBehavior&) = default;

    Platform::Ref<TimeControllerElement> _time;
};

}  // namespace VexaEngine::Timer
