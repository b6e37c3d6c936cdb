/*
 * Makes copies of the native ad templates held by the home pool, the party pickers, the party room
 * list and the collection list, and checks that each copy has its slots set and names a unit in
 * the settings. The tests pair a template with its expected unit name in a Placed value and pass
 * it to ExpectWired. A separate test covers the banner templates and icon that WireNativeAds sets.
 * The last test follows pooled views from home into a level and back by counting load records, so
 * its steps depend on their order.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SceneDriver.h"
#include "TevoSDK/DataSdkManager.h"
#include "TevoSDK/SdkSettings.h"
#include "TevoSDK/ads/AdsManager.h"
#include "TevoSDK/ads/NativeAdAdmob.h"
#include "content/NativeAds.h"
#include "content/PartyPickers.h"
#include "game/ads/NativeAdsPreload.h"
#include "game/screens/CharacterCollections.h"
#include "game/screens/CollectionRooms.h"
#include "game/screens/PartyPickers.h"
#include "platform/engine/Resources.h"
#include "platform/sdk/Recorder.h"
#include "platform/ui/UI.h"

namespace {

using namespace Platform;
using namespace Plumvale;

// The place where a template is held goes into the failure trace; adName is both compared with the
// view's own name and used to look up the unit.
struct Placed {
    std::string where;
    Template view;
    std::string adName;
};

// A template makes a view whose six slots are all set and whose unit is one of the settings'
// NativeCustom records.
void ExpectWired(const Placed& p) {
    SCOPED_TRACE(p.where);
    // A failed ASSERT leaves only this helper, so a caller's loop still goes on to its next
    // template.
    ASSERT_TRUE(p.view);
    const auto object = Instantiate(p.view);
    ASSERT_TRUE(object);
    const auto view = object->GetComponent<Tevo::NativeAdAdmob>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->adName, p.adName);
    ASSERT_TRUE(view->adIconTexture);
    EXPECT_TRUE(view->adIconTexture->GetComponent<RawImage>()) << "the icon is a picture";
    EXPECT_TRUE(view->adHeadline && view->adDescription && view->adChoiceIcon && view->adAdvertiserText);
    ASSERT_TRUE(view->adButtonCTA);
    EXPECT_TRUE(view->adButtonCTA->GetComponent<Button>());
    EXPECT_TRUE(view->adButtonCTA->GetComponentInChildren<Text>(true)) << "the call-to-action has its text";
    // Exactly one record is required: zero means the name is absent from the settings, two that it
    // is ambiguous.
    const auto units = Tevo::DataSdkManager::GetAdmobAdUnit(Tevo::AdUnitType::NativeCustom, p.adName);
    EXPECT_EQ(units.size(), 1u) << "the settings hold the unit the view names";
}

class NativeAdsContent : public Testing::SceneTest {};

TEST_F(NativeAdsContent, EveryNativeTemplateOfHomeGameplayAndPartyCarriesAWiredView) {
    Launch();
    const auto pool = NativeAdsPreload::Instance();
    ASSERT_TRUE(pool);
    // The row components hold the ad templates as fields, so each screen is copied first and its
    // row searched for inside the copy.
    const auto themePicker = Instantiate(Content::PopupSelectThemeTemplate());
    const auto musicPicker = Instantiate(Content::PopupSelectMusicTemplate());
    const auto party = Instantiate(Resources::Load("UI/ScreenPartyMonsters"));
    ASSERT_TRUE(themePicker && musicPicker && party);
    const auto theme = themePicker->GetComponentInChildren<ItemTheme>(true);
    const auto music = musicPicker->GetComponentInChildren<ItemMusic>(true);
    const auto room = party->GetComponentInChildren<CharacterCollectionItem>(true);
    ASSERT_TRUE(theme && music && room);
    for (const auto& placed : std::vector<Placed>{{"monster list pool", pool->prefNativeCharacter, "native_monster"},
                                                  {"food tab pool", pool->prefNativeFood, "native_food"},
                                                  {"theme picker", theme->prefNativeAdsTheme, "native_party_theme"},
                                                  {"music picker", music->prefNativeAdsMusic, "native_party_music"},
                                                  {"party room list", room->PrefNativeAds, "native_party_room"}}) {
        ExpectWired(placed);
    }
}

TEST_F(NativeAdsContent, TheSecondCollectionViewsNativeTemplatesCarryWiredViews) {
    Content::RegisterGame();
    engine().Start("CharacterCollections");
    Seconds(1);
    const auto list = Find<PanelListCharacter>("ListCharacter");
    ASSERT_TRUE(list && list->itemTemplate);
    ExpectWired({"native tile", list->nativeAd, "native_collection"});
    // The tile and the room row share native_collection, unlike the party's room list, whose
    // PrefNativeAds names native_party_room.
    ExpectWired({"native room", list->itemTemplate->PrefNativeAds, "native_collection"});
}

TEST_F(NativeAdsContent, TheWiringGivesTheFacadeBothBannerTemplatesAndTheFallbackIcon) {
    auto go = GameObject::Create("AdsManager");
    auto ads = go->AddComponent<Tevo::AdsManager>();
    Content::WireNativeAds(*ads);
    ASSERT_TRUE(ads->textureNoAdIcon);
    EXPECT_EQ(ads->textureNoAdIcon->name(), "no_ad_icon");
    for (const auto& prefab : {ads->nativeBannerLandscape, ads->nativeBannerPortrait}) {
        // The path tells which orientation failed. An ASSERT in this loop ends the whole test,
        // unlike one inside ExpectWired.
        SCOPED_TRACE(prefab.path());
        const auto object = Instantiate(prefab);
        ASSERT_TRUE(object);
        const auto banner = object->GetComponent<Tevo::NativeAdBanner>();
        ASSERT_TRUE(banner);
        ASSERT_TRUE(banner->adIcon && banner->adHeadline && banner->adDescription && banner->adChoiceIcon && banner->buttonCTA &&
                    banner->advertiser);
        EXPECT_TRUE(banner->adIcon->GetComponent<RawImage>());
        EXPECT_TRUE(banner->adHeadline->GetComponent<Text>());
        EXPECT_TRUE(banner->adChoiceIcon->GetComponent<RawImage>());
        EXPECT_TRUE(banner->buttonCTA->GetGameObject().GetComponentInChildren<Text>(true));
    }
    const auto icon = ads->textureNoAdIcon;
    Content::WireNativeAds(*ads);
    EXPECT_TRUE(ads->textureNoAdIcon == icon) << "a second wiring keeps what is set";
}

}  // namespace

namespace {

int NativeLoads() {
    int n = 0;
    // Each matching record adds the comparison's true as 1. The whole record list is scanned, so
    // the loads of one step are the difference between two calls.
    for (const auto& r : Platform::Sdk::Recorder::Get().Records()) n += r.backend == "admob" && r.kind == "load" && r.name == "native";
    return n;
}

TEST_F(NativeAdsContent, TheLevelTakesTheViewsHomePreloadedAndHomeMakesUpOnlyWhatItTook) {
    Launch();
    const auto pool = NativeAdsPreload::Instance();
    ASSERT_TRUE(pool && pool->listNativeChar && pool->listNativeFood);
    EXPECT_EQ(NativeLoads(), 9) << "home's two fills: 3 monster-list views and 6 food-tab views";
    // Copied by value, because the level takes entries out of the pool's own list.
    const auto preloaded = *pool->listNativeChar;

    StartLevel();
    EXPECT_EQ(NativeAdsPreload::Instance(), pool) << "the level uses home's pool";
    const auto cells = Host::FindObject("Canvas/PopupSelectCharacter");
    ASSERT_TRUE(cells);
    int fromHome = 0;
    for (const auto& view : cells.object->GetComponentsInChildren<Tevo::NativeAdAdmob>(true)) {
        // Compares object addresses, so a fresh copy of the same template does not count as one of
        // home's views.
        for (const auto& pooled : preloaded) fromHome += pooled.Get() == &view->GetGameObject();
    }
    EXPECT_GT(fromHome, 0) << "the monster list shows views home loaded";
    // 3 and 6 are the sizes home filled. With 1 monster view and all 6 food views left, this gives
    // 3 - 1 + 6 - 6 = 2 taken.
    const int taken = static_cast<int>(3 - pool->listNativeChar->size() + 6 - pool->listNativeFood->size());
    // Read after the level has loaded and before the return home, so loads made earlier stay out
    // of the final difference.
    const int beforeHome = NativeLoads();

    Tap("BtnHome");
    Seconds(5);
    ASSERT_TRUE(Active("Canvas/HomeUI/BtnPlayGame"));
    EXPECT_EQ(NativeAdsPreload::Instance(), pool);
    EXPECT_EQ(pool->listNativeChar->size(), 3u);
    EXPECT_EQ(pool->listNativeFood->size(), 6u);
    EXPECT_EQ(NativeLoads() - beforeHome, taken) << "only the views the level took are made up";
}

}  // namespace
