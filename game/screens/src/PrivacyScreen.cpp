/*
 * Asks for the player's age with a stepper and submits by itself when a countdown runs out. Show
 * resets the state and starts a one-second wait, after which Update counts down; each age change
 * refills the time and reveals the submit button. Submit, reached by button or by timeout, stops
 * the counting, saves that the screen was shown, runs the callback and logs the age. It does not
 * hide the screen itself.
 */
#include "game/screens/PrivacyScreen.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "TevoSDK/AnalyticsManager.h"
#include "game/data/GameData.h"
#include "platform/engine/Time.h"

namespace Plumvale {

namespace {

// Only the first {0} is replaced, and a format without one comes back unchanged.
std::string FillFirst(std::string format, const std::string& value) {
    const auto at = format.find("{0}");
    if (at != std::string::npos) format.replace(at, 3, value);
    return format;
}

void SetText(const Platform::Ref<Platform::Text>& label, std::string value) {
    if (label) label->text = std::move(value);
}

void SetShown(const Platform::Ref<Platform::Button>& button, bool shown) {
    if (button) button->GetGameObject().SetActive(shown);
}

}  // namespace

void PrivacyScreen::Awake() {
    const Platform::Ref<PrivacyScreen> self(this);
    if (_buttonSubmit) _buttonSubmit->onClick.AddListener([self] { if (self) self->Submit(); });
    if (_buttonNext) _buttonNext->onClick.AddListener([self] { if (self) self->NextAge(); });
    if (_buttonPrev) _buttonPrev->onClick.AddListener([self] { if (self) self->PrevAge(); });
}

void PrivacyScreen::Show(std::function<void()> onDone) {
    _onDone = std::move(onDone);
    _isStartCount = false;
    _timeCountDown = TIME_AUTO_CLOSE;
    UpdateCountDownText();
    SetShown(_buttonSubmit, false);
    _timeNextUpdate = Platform::Time::realtimeSinceStartup() + TIME_INTERVAL;
    _ageUser = START_AGE;
    UpdateAgeText();
    GetGameObject().SetActive(true);
    // Without this, a second Show during the wait would leave two waits running, and the older one
    // could start the countdown early.
    if (startCount_) StopCoroutine(startCount_);
    startCount_ = StartCoroutine(StartCountAfterDelay());
}

void PrivacyScreen::Hide() { GetGameObject().SetActive(false); }

Platform::Routine PrivacyScreen::StartCountAfterDelay() {
    co_await Platform::WaitForSeconds(1.0);
    _isStartCount = true;
}

void PrivacyScreen::Update() {
    if (!_isStartCount) return;
    _timeCountDown -= Platform::Time::deltaTime();
    // Time is subtracted each frame, but the text and the test for zero wait for the next
    // interval, so the auto close can come a little after the time is used up.
    if (Platform::Time::realtimeSinceStartup() < _timeNextUpdate) return;
    // Stepping from the old deadline and not from the current time keeps the rhythm from drifting.
    _timeNextUpdate += TIME_INTERVAL;
    UpdateCountDownText();
    if (_timeCountDown <= 0.f) {
        _isStartCount = false;
        Submit();  // auto close: the age shown now counts as the answer
    }
}

void PrivacyScreen::UpdateCountDownText() {
    // Keeps an overshoot from showing as a negative number. The cast below then drops the
    // fraction, so 4.9 is shown as 4.
    if (_timeCountDown < 0.f) _timeCountDown = 0.f;
    SetText(_textCountDown, FillFirst(STR_AUTO_CLOSE, std::to_string(static_cast<int>(_timeCountDown))));
}

void PrivacyScreen::UpdateAgeText() {
    if (_ageUser > MAX_AGE) {
        SetText(_textAge, FillFirst(">{0}", std::to_string(MAX_AGE)));
    } else if (_ageUser < MIN_AGE) {
        SetText(_textAge, FillFirst("<{0}", std::to_string(MIN_AGE)));
    } else {
        SetText(_textAge, std::to_string(_ageUser));
    }
}

void PrivacyScreen::ChangeAge(int delta) {
    SetShown(_buttonSubmit, true);
    _timeCountDown = TIME_AUTO_CLOSE;
    UpdateCountDownText();
    // One step past each limit is allowed, because MIN_AGE - 1 and MAX_AGE + 1 are the open-ended
    // answers that UpdateAgeText shows with < and >. The logged age can therefore be one of these
    // two.
    _ageUser = std::clamp(_ageUser + delta, MIN_AGE - 1, MAX_AGE + 1);
    UpdateAgeText();
}

void PrivacyScreen::NextAge() { ChangeAge(+1); }
void PrivacyScreen::PrevAge() { ChangeAge(-1); }

void PrivacyScreen::Submit() {
    _isStartCount = false;
    // A submit inside the first second must not let the countdown start and submit again.
    if (startCount_) {
        StopCoroutine(startCount_);
        startCount_ = {};
    }
    if (_buttonSubmit) _buttonSubmit->interactable = false;
    GameData::SetIsShownPrivacyScreen(true);
    // The callback runs once per Show, however often Submit is reached.
    if (auto onDone = std::exchange(_onDone, nullptr)) onDone();
    Tevo::AnalyticsManager::LogEvent("age_submit", "status", static_cast<std::int32_t>(_ageUser));
}

}  // namespace Plumvale
