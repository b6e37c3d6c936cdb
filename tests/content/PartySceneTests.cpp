// The party template as the program builds it: made from GameManager's reference, wired to the
// one claim event the home screen hears, whatever scene loads came between.

#include <gtest/gtest.h>

#include <string>

#include "content/Game.h"
#include "game/data/GameManager.h"
#include "game/screens/HomeUIController.h"
#include "game/screens/ScreenPartyMonsters.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/ui/UI.h"
#include "support/EngineFixture.h"

namespace {

using namespace Plumvale;

class PartyScene : public Testing::EngineFixture {
protected:
    void Launch() {
        // The first scene makes the game manager; home follows without waiting out start-up.
        Content::RegisterGame();
        engine().Start(0);
        Frames(2);
        Platform::SceneManager::LoadScene("Home");
        Frames(2);
    }
};

TEST_F(PartyScene, HomeAndThePartyShareOneClaimEventAcrossSceneLoads) {
    Launch();
    auto first = HomeUIController::Instance();
    ASSERT_TRUE(first);
    const auto event = first->onClaimCoinCollectionSuccess;
    ASSERT_TRUE(event);
    Platform::SceneManager::LoadScene("Home");
    Frames(2);
    auto second = HomeUIController::Instance();
    ASSERT_TRUE(second);
    ASSERT_NE(second, first);
    EXPECT_EQ(second->onClaimCoinCollectionSuccess, event) << "one event asset, not one per scene load";

    ScreenPartyMonsters::Open();
    auto screen = ScreenPartyMonsters::InstanceRaw();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->panelClaim);
    EXPECT_EQ(screen->panelClaim->claimCoinSuccessEvent, event);
}

TEST_F(PartyScene, TheTemplateHoldsEveryPieceTheScreenDrives) {
    Launch();
    ASSERT_TRUE(GameManager::Instance()->prefScreenParty);
    ScreenPartyMonsters::Open();
    auto screen = ScreenPartyMonsters::InstanceRaw();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->GetGameObject().SceneHandle(), 0) << "it survives scene loads";
    EXPECT_TRUE(screen->scrollCharParty && screen->BgParty && screen->MainSlot && screen->CloneSlotActive &&
                screen->CloneSlotDeactive && screen->BtnHome && screen->BtnTheme && screen->BtnMusic && screen->cameraParty &&
                screen->panelClaim && screen->coinBar && screen->TutHold && screen->TutTapParty && screen->TutHolder &&
                screen->PrefSlotItem && screen->VFXTap);
    EXPECT_GT(screen->boxSpawn.x, 0.f);
    EXPECT_GT(screen->boxSpawn.y, 0.f);
    // The living-room theme's decoration template is registered under the name the theme gives.
    EXPECT_TRUE(screen->BgParty->currentBackGround);
    EXPECT_TRUE(Platform::Resources::Load("VFX/Party/slot_disco"));
}

}  // namespace
