#pragma once
// The one-time age question of start-up. Show opens it with 20 and a 10 s auto close that starts
// counting 1 s after opening; the arrows change the age (11 stands for "below 12", 36 for "above
// 35") and restart the countdown; Submit (tapped or automatic) stores that the question was
// answered, runs the done-callback and logs "age_submit". Its object starts inactive.

#include <functional>

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/ui/UI.h"

namespace Plumvale {

class PrivacyScreen : public Platform::Behaviour {
public:
    static constexpr float TIME_AUTO_CLOSE = 10.f;
    static constexpr int START_AGE = 20;
    static constexpr int MIN_AGE = 12;
    static constexpr int MAX_AGE = 35;
    static constexpr float TIME_INTERVAL = 0.5f;
    static constexpr const char* STR_AUTO_CLOSE = "Auto close and show later in {0}s";

    // Editor references.
    Platform::Ref<Platform::Button> _buttonSubmit;
    Platform::Ref<Platform::Button> _buttonNext;
    Platform::Ref<Platform::Button> _buttonPrev;
    Platform::Ref<Platform::Text> _textCountDown;
    Platform::Ref<Platform::Text> _textAge;

    void Awake() override;
    void Update() override;

    // Opens the question. `onDone` runs once, when an age is submitted.
    void Show(std::function<void()> onDone);
    // Deactivates the object (for binding in the scene; no code calls it).
    void Hide();

    void Submit();
    void NextAge();
    void PrevAge();

    int ageUser() const { return _ageUser; }
    float timeCountDown() const { return _timeCountDown; }
    bool isStartCount() const { return _isStartCount; }

private:
    Platform::Routine StartCountAfterDelay();
    void UpdateCountDownText();
    void UpdateAgeText();
    void ChangeAge(int delta);

    std::function<void()> _onDone;
    float _timeCountDown = TIME_AUTO_CLOSE;
    double _timeNextUpdate = 0.0;  // real time of the next text refresh
    int _ageUser = START_AGE;
    bool _isStartCount = false;
    Platform::RoutineHandle startCount_;
};

}  // namespace Plumvale
