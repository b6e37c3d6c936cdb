// The party screen with its pickers wired as WirePartyPickers wires them: its theme and music
// buttons open the authored pickers, which change the party's background, counter and music.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "content/Game.h"
#include "content/PartyPickers.h"
#include "game/common/AudioManager.h"
#include "game/data/GameData.h"
#include "game/screens/PartyPickers.h"
#include "game/screens/ScreenPartyMonsters.h"
#include "host/Lookup.h"
#include "platform/engine/Scene.h"
#include "platform/ui/UI.h"
#include "support/EngineFixture.h"

namespace {

using namespace Plumvale;

// Opens the party over Home and wires the pickers onto the live screen, so Open has to come before
// WirePartyPickers. A fatal failure in SetUp keeps the test body from running.
class PartyPickersWiring : public Testing::EngineFixture {
protected:
    void SetUp() override {
        Content::RegisterGame();
        engine().Start(0);
        Frames(2);
        Platform::SceneManager::LoadScene("Home");
        Frames(2);
        ScreenPartyMonsters::Open();
        screen = ScreenPartyMonsters::InstanceRaw();
        ASSERT_TRUE(screen);
        Content::WirePartyPickers(screen);
        Frames(1);
    }
    // Presses the button component directly, with no pointer position involved, then runs two
    // frames before the caller looks at the result. A failed ASSERT returns from Tap only, and the
    // calling test continues.
    void Tap(const std::string& name) {
        const auto found = Host::FindObject(name);
        ASSERT_TRUE(found) << found.error;
        auto button = found.object->GetComponent<Platform::Button>();
        ASSERT_TRUE(button) << name << " has no button";
        ASSERT_TRUE(button->Press()) << name << " cannot be pressed";
        Frames(2);
    }
    // A name that is not found also gives false, so false alone does not tell a hidden object from
    // a missing one.
    static bool Active(const std::string& name) {
        const auto found = Host::FindObject(name);
        return found && found.object->activeInHierarchy();
    }

    Platform::Ref<ScreenPartyMonsters> screen;
};

TEST_F(PartyPickersWiring, TheThemeButtonOpensThePickerWhoseChoiceTheRoomShowsAtOnce) {
    Tap("BtnTheme");
    ASSERT_TRUE(screen->popupTheme);
    EXPECT_EQ(screen->popupTheme->transform().parent(), screen->PopupContain);
    EXPECT_TRUE(Active("PopupSelectTheme"));
    Tap("BtnThemeCoin1");  // Beach, 30 coins: a new install's balance
    EXPECT_EQ(GameData::Gold(), 0);
    EXPECT_EQ(GameData::ThemePartySelected(), 1);
    EXPECT_EQ(screen->BgParty->ImgBackGround->sprite, "Sprites/Party/Themes/bg_beach");
    EXPECT_EQ(screen->coinBar->txtCoin->text, "0");
    Tap("BtnThemeDone");
    EXPECT_FALSE(Active("PopupSelectTheme"));
    const auto picker = screen->popupTheme;
    Tap("BtnTheme");
    EXPECT_EQ(screen->popupTheme, picker) << "made once, then shown again";
    // The second tap has just shown the picker again, so Show is the call that must hide it.
    screen->Show();
    EXPECT_FALSE(picker->activeSelf()) << "opening the party hides the theme picker";
}

TEST_F(PartyPickersWiring, TheMusicButtonOpensThePickerAndHomeHidesIt) {
    Tap("BtnMusic");
    ASSERT_TRUE(screen->popupMusic);
    EXPECT_TRUE(Active("PopupSelectMusic"));
    GameData::UnlockMusic(3);
    // The list was built when the picker opened, before track 3 was unlocked, so it is reloaded
    // before its select button is pressed.
    screen->popupMusic->GetComponent<PopupSelectMusic>()->scrollMusic->list->ReloadData();
    Frames(2);
    Tap("BtnMusicSelect3");
    EXPECT_EQ(GameData::MusicPartySelected(), 3);
    auto audio = AudioManager::Instance();
    ASSERT_TRUE(audio && audio->audioSource);
    // Index 3 plays party_sound_4: the clip's number is one above the selected index.
    EXPECT_EQ(audio->audioSource->clip.name, "Audio/Party/party_sound_4");
    Tap("BtnHome");
    EXPECT_FALSE(screen->popupMusic->activeSelf());
}

}  // namespace

namespace {

// Has no SetUp of its own, so the test can set the gold before any scene starts.
class PickersScene : public Testing::EngineFixture {};

TEST_F(PickersScene, TheCoinCounterAtTheTopOfIntShowsTheLargestAmount) {
    Plumvale::GameData::SetGold(std::numeric_limits<int>::max());
    Plumvale::Content::RegisterGame();
    engine().Start("PartyPickers");
    Frames(2);
    const auto found = Host::FindObject("TxtCoin");
    ASSERT_TRUE(found) << found.error;
    auto text = found.object->GetComponent<Platform::Text>();
    ASSERT_TRUE(text);
    // The largest 32-bit int, 2^31 - 1, written out in full with no separators or shortening.
    EXPECT_EQ(text->text, "2147483647");
}

}  // namespace
