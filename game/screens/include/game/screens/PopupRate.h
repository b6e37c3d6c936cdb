#pragma once
// The rating popup on the root of the "UI/PopupRateApp" template. GameManager makes and shows it
// when the rating rule allows; a rating of at least `filRate` stars opens the store page. Each
// showing counts in "show_rate_count"; from the second one on, "rate_done" is set, so the prompt
// comes at most twice.

#include <array>

#include "game/data/GameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/UI.h"

namespace Plumvale {

class PopupRate : public PopupRateBase {
public:
    Platform::Ref<Platform::Button> btnRate;
    Platform::Ref<Platform::Button> btnNoThanks;
    Platform::Ref<Platform::Button> btnStar1, btnStar2, btnStar3, btnStar4, btnStar5;
    int filRate = 4;  // the lowest rating that sends the player to the store
    // Lit while their objects are active.
    Platform::Ref<Platform::Image> imgStar1, imgStar2, imgStar3, imgStar4, imgStar5;
    int rate = 0;  // the chosen rating, 0 on a new popup

    PopupRate() = default;
    PopupRate(const PopupRate&) = default;

    // Wires the buttons.
    void Start() override;
    // Counts the showing, lights no star (the chosen rating stays), activates the popup and logs.
    void Show() override;
    // Lights stars 1 to n (1..5) and makes n the rating.
    void ChooseStars(int n);
    // Logs the rating; a high enough one finishes the prompt and opens the store page. Then hides.
    void OnRate();
    // Logs the dismissal and hides.
    void OnNoThanks();
    void Hide();

    std::array<Platform::Ref<Platform::Button>, 5> StarButtons() const {
        return {btnStar1, btnStar2, btnStar3, btnStar4, btnStar5};
    }
    std::array<Platform::Ref<Platform::Image>, 5> StarImages() const {
        return {imgStar1, imgStar2, imgStar3, imgStar4, imgStar5};
    }
};

}  // namespace Plumvale
