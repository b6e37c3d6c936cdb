/*
 * Builds two home screen pieces that promote other games, each as a holder with a hidden button
 * object inside. The controlling components sit on the holder, which stays active, so they can run
 * and reveal the button while it is still hidden. The builders only create the parts and hand them
 * over; no click listener is attached here.
 */
#include "CrossPromotion.h"

#include "SceneBuilding.h"
#include "TevoSDK/OtherGames.h"
#include "game/screens/OtherGame.h"
#include "platform/ui/UI.h"

namespace Plumvale::Content {

using namespace Platform;

void BuildOtherGameTile(const Ref<GameObject>& canvas) {
    auto holder = Child(canvas, "OtherGame", {-380.f, 250.f});
    holder->AddComponent<ListOtherGame>();
    auto tileObject = Hidden(holder, "TileOtherGame");
    tileObject->transform().sizeDelta = {220.f, 260.f};
    tileObject->AddComponent<Image>()->sprite = "frame_other_game";
    auto button = tileObject->AddComponent<Button>();
    auto icon = Child(tileObject, "IconOtherGame", {0.f, 20.f})->AddComponent<RawImage>();
    // The icon covers part of the button, so it must let presses through to it.
    icon->raycastTarget = false;
    auto name = Label(tileObject, "TxtOtherGame", "", {0.f, -110.f});

    // Added once the tile's parts exist, so the references can be filled in straight away.
    auto tile = holder->AddComponent<OtherGame>();
    tile->ObjOtherGame = tileObject;
    tile->gameIcon = icon;
    tile->btnGame = button;
    tile->txtName = name;
}

void BuildOtherGamesButton(const Ref<GameObject>& canvas) {
    auto holder = Child(canvas, "OtherGames", {-400.f, 850.f});
    auto buttonObject = Hidden(holder, "BtnOtherGames");
    buttonObject->transform().sizeDelta = {160.f, 180.f};
    buttonObject->AddComponent<Image>()->sprite = "btn_other_games";
    auto button = buttonObject->AddComponent<Button>();
    auto icon = Child(buttonObject, "IconOtherGames", {0.f, 15.f})->AddComponent<RawImage>();
    icon->raycastTarget = false;
    auto name = Label(buttonObject, "TxtOtherGames", "", {0.f, -75.f});

    auto games = holder->AddComponent<Tevo::OtherGames>();
    games->objOtherGame = buttonObject;
    games->gameIcon = icon;
    games->btnGame = button;
    games->txtName = name;
    games->timeRefresh = 15.f;
}

}  // namespace Plumvale::Content
