/*
 * Turns the engine's frame time into scaled time. Groups live in one shared TimeKeeper and refer
 * to a parent by position, counted from 1, with 0 for the root; their scales multiply up the
 * chain. Elements sit on objects, follow timeLineParent to a top element and take their time from
 * its group. A TimeControlBehavior finds or adds its element on first use, so the groups should be
 * in the keeper before then.
 */
#include "framework/TimeGroups.h"

#include <algorithm>
#include <unordered_set>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace VexaEngine::Timer {

// --- TimeKeeper -------------------------------------------------------------------------------

int TimeKeeper::getTimeLineIndex(std::string_view name) const {
    for (std::size_t i = 0; i < timerGroup.size(); ++i) {
        if (timerGroup[i] && timerGroup[i]->nameGroup == name) return static_cast<int>(i) + 1;
    }
    // An unknown name gives 1, the first group's index, not the root's 0.
    return 1;
}

std::vector<std::string> TimeKeeper::getAllTimerName() const {
    std::vector<std::string> names{"Root"};
    // An empty entry still gets a name, so each position here stays equal to its group's index.
    for (const auto& group : timerGroup) names.push_back(group ? group->nameGroup : std::string());
    return names;
}

void TimeKeeper::addTimerGroup(const Platform::Ref<TimeController>& group) {
    if (std::find(timerGroup.begin(), timerGroup.end(), group) == timerGroup.end()) timerGroup.push_back(group);
}

void TimeKeeper::removeTimerGroup(const Platform::Ref<TimeController>& group) {
    const auto it = std::find(timerGroup.begin(), timerGroup.end(), group);
    // Indexes are positions: with A, B and C stored, erasing A turns index 2 from B into C.
    if (it != timerGroup.end()) timerGroup.erase(it);
}

Platform::Ref<TimeController> TimeKeeper::getTimeController(int index) const {
    if (index <= 0 || static_cast<std::size_t>(index) > timerGroup.size()) return {};
    return timerGroup[static_cast<std::size_t>(index) - 1];
}

Platform::Ref<TimeController> TimeKeeper::getTimer(std::string_view name) const {
    for (const auto& group : timerGroup) {
        if (group && group->nameGroup == name) return group;
    }
    return {};
}

// --- TimeController ---------------------------------------------------------------------------

float TimeController::getDeltaTime() const {
    const auto keeper = TimeKeeper::Instance();
    float scale = timScale;
    std::unordered_set<const TimeController*> seen{this};
    const TimeController* group = this;
    for (;;) {
        const auto parent = keeper->getTimeController(group->_parent);
        if (!parent) break;
        // A group met twice ends the walk before its scale is multiplied in again.
        if (!seen.insert(parent.Get()).second) {
            if (!loggedCycle_) {
                loggedCycle_ = true;
                Platform::Debug::LogError("TimeController \"" + nameGroup + "\": the parent chain loops back to \"" +
                                          parent->nameGroup + "\"; it stops there");
            }
            break;
        }
        scale *= parent->timScale;
        group = parent.Get();
    }
    return Platform::Time::deltaTime() * scale;
}

float TimeController::deltaTime() { return Platform::Time::deltaTime(); }

int TimeController::customParent(int value, std::string_view /*label*/) {
    // Two groups give three names, so last is 2 and a value of 5 becomes 2; negative values pass
    // through and mean no parent.
    const int last = static_cast<int>(TimeKeeper::Instance()->getAllTimerName().size()) - 1;
    return std::min(value, last);
}

// --- TimeControllerElement --------------------------------------------------------------------

float TimeControllerElement::deltaTime() const {
    std::unordered_set<const TimeControllerElement*> seen{this};
    const TimeControllerElement* top = this;
    while (top->timeLineParent) {
        const TimeControllerElement* next = top->timeLineParent.Get();
        if (!seen.insert(next).second) {
            if (!loggedCycle_) {
                loggedCycle_ = true;
                Platform::Debug::LogError("TimeControllerElement on \"" + name() +
                                          "\": the parent chain loops back to \"" + next->name() + "\"; it stops there");
            }
            break;
        }
        top = next;
    }
    const auto group = TimeKeeper::Instance()->getTimeController(top->_groupName);
    const float base = group ? group->getDeltaTime() : Platform::Time::deltaTime();
    // Only the top element's timeScale counts; unlike group scales, those of the elements below it
    // are not multiplied in.
    return base * top->timeScale;
}

Platform::Routine TimeControllerElement::WaitFor(Platform::Ref<TimeControllerElement> element, float seconds) {
    float total = 0.f;
    while (total < seconds) {
        co_await Platform::WaitForEndOfFrame{};
        // The element may be gone after the wait, so it is checked before each use; a scaled delta
        // of 0 adds nothing and keeps the wait going.
        if (!element) co_return;
        total += element->deltaTime();
    }
}

// --- TimeControlBehavior ----------------------------------------------------------------------

Platform::Ref<TimeControllerElement> TimeControlBehavior::time() {
    if (_time) return _time;
    _time = GetComponent<TimeControllerElement>();
    if (_time) return _time;
    _time = GetGameObject().AddComponent<TimeControllerElement>();
    _time->_groupName = TimeKeeper::Instance()->getTimeLineIndex("Global");
    return _time;
}

// Shares _time with time(), but adds an element without looking for an existing one or setting its
// group.
Platform::Ref<TimeControllerElement> TimeControlBehavior::timeRaw() {
    if (!_time) _time = GetGameObject().AddComponent<TimeControllerElement>();
    return _time;
}

}  // namespace VexaEngine::Timer
