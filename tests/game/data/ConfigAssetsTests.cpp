/*
 * Checks how the game's data assets are read from JSON and looked up, and how skeleton data is
 * loaded into a graphic. The asset tests hand a JSON value to LoadAsset and compare the typed
 * result with the log, because a bad entry is to cost one log line and not the whole asset.
 * Loading also makes the asset the one that Instance returns, where the class has that method. The
 * skeleton tests register a small skeleton under a key, let a component load it either at once or
 * over some frames, and look at the graphic, the onDone count and the log.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game/data/CharacterItemUI.h"
#include "game/data/FoodItems.h"
#include "game/data/GameConfig.h"
#include "game/data/PartyThemeCollection.h"
#include "game/data/PlumvaleUtilities.h"
#include "game/data/SkeletonAddressable.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/Localization.h"
#include "platform/assets/SerializableAsset.h"
#include "platform/engine/Resources.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "support/EngineFixture.h"

using namespace Plumvale;
using Plumvale::Scripts::Core::BaseItem;
using Plumvale::Scripts::Core::DataFoodItem;
using Plumvale::Scripts::Core::DictionarySprite;
using Plumvale::Scripts::Core::LocalizeString;
using Plumvale::Scripts::Helper::PlumvaleUtilities;
using Plumvale::Scripts::Helper::SkeletonAddressable;

namespace {

using ConfigAssetsTest = Testing::EngineFixture;

// --- GameConfig ----------------------------------------------------------------------------------

TEST(FomatText, PrintsDigitsMillionsAndBillionsTruncated) {
    // The table sits on both sides of each threshold. The division truncates, so 1999999 gives "1
    // M" and INT_MAX, 2147483647, gives "2 B". Values below a million are not shortened, and
    // neither are negative ones, however large.
    const struct {
        int value;
        const char* text;
    } cases[] = {
        {0, "0"},           {999999, "999999"},    {1000000, "1 M"},   {1999999, "1 M"},
        {999999999, "999 M"}, {1000000000, "1 B"}, {INT_MAX, "2 B"},   {-5, "-5"},
        {-2000000, "-2000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(GameConfig::FomatText(c.value), c.text) << c.value;
}

TEST_F(ConfigAssetsTest, ANewTuningAssetHasTheEditorDefaultsAndTheClassConstants) {
    // An empty object leaves the fields untouched, so what is read is what a new GameConfig starts
    // with.
    auto config = Platform::LoadAsset<GameConfig>(nlohmann::json::object(), "game_config");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->defaultGoldEndGame, 20);
    EXPECT_EQ(config->freeGoldGift, 50);
    EXPECT_EQ(config->goldGiftAds, 100);
    EXPECT_EQ(config->coinRewardCollectionPerChar, 20);
    EXPECT_EQ(config->TimeAdsToBlock, 180);
    EXPECT_TRUE(config->defaultGoldMultiplierEndGame.empty());
    // These two are constants of the class, reached without an instance, and so do not depend on
    // the loaded JSON.
    EXPECT_EQ(GameConfig::coinMultiplier, 10);
    EXPECT_EQ(GameConfig::maxSlotInroom, 8);
    EXPECT_EQ(GameConfig::FomatText(7 * GameConfig::coinMultiplier), "70");
}

// --- roster --------------------------------------------------------------------------------------

TEST_F(ConfigAssetsTest, ABadRosterEntryIsSkippedWithOneLineAndTheRestKept) {
    // A is complete enough to keep. B has a text where the id must be a number, and C has neither
    // skin name nor default data. A bad entry in the middle must not end the reading, or C would
    // not be logged.
    const auto data = nlohmann::json::parse(R"({"characterItemUIConfig": [
        {"characterName": "A", "id": 1, "index": 0, "skinName": "body/3", "unlockType": 6,
         "DefaultData": {"Head": "head/head_1", "Body": "body/body_3"}},
        {"characterName": "B", "id": "two"},
        {"characterName": "C", "id": 3, "index": 1, "unlockType": 1}]})");
    auto roster = Platform::LoadAsset<DataCharacterItemUI>(data, "roster");
    ASSERT_TRUE(roster);
    ASSERT_EQ(roster->characterItemUIConfig.size(), 1u);
    EXPECT_EQ(engine().log().Count("is skipped"), 2u);
    const auto& entry = roster->characterItemUIConfig[0];
    // The body number is the part after the slash: "body/3" gives 3.
    EXPECT_EQ(entry.BaseBody(), 3);
    // The unlock types are bit flags, and 6 has two of them set, so both tests must hold at once.
    EXPECT_TRUE(HasFlag(entry.unlockType, UnlockType::Gold) && HasFlag(entry.unlockType, UnlockType::Ads));
    EXPECT_EQ(entry.DefaultData->Head, "head/head_1");
    // The JSON gives no adsAmount, so the field keeps its starting value.
    EXPECT_EQ(entry.adsAmount, 1);
    EXPECT_EQ(DataCharacterItemUI::Instance(), roster);
}

TEST(CharacterItemUIConfig, ACopySharesTheSkinDataAndEqualsTheOriginal) {
    CharacterItemUIConfig a;
    a.skinName = "char/12";
    a.DefaultData = std::make_shared<SkinData>();
    CharacterItemUIConfig b = a;
    EXPECT_EQ(a, b);
    // The copy is shallow: both entries point at one SkinData, so a change made through one would
    // be seen through the other.
    EXPECT_EQ(a.DefaultData.get(), b.DefaultData.get());
    b.DefaultData = std::make_shared<SkinData>(*a.DefaultData);  // same texts, another object
    // Equality compares the pointer and not the texts behind it, so an equal but separate SkinData
    // makes the entries differ.
    EXPECT_NE(a, b);
    EXPECT_EQ(a.BaseBody(), 12);
    // The number must follow a slash and use up the rest of the text. No slash, nothing after it,
    // a letter, or digits with a tail as in "3b" give an empty result and not a partial number.
    for (const char* bad : {"", "char", "char/", "char/x", "char/3b"}) {
        a.skinName = bad;
        EXPECT_FALSE(a.BaseBody().has_value()) << bad;
    }
}

// --- party themes --------------------------------------------------------------------------------

TEST_F(ConfigAssetsTest, ThemeAndMusicLookupsByIdFallBackToZeroRecords) {
    const auto data = nlohmann::json::parse(R"({
        "partyThemes": [{"id": 4, "themeName": "Beach", "useType": 1, "coinAmount": 30, "boxSpawn": {"x": 6, "y": 3}}],
        "partyMusics": [{"id": 2, "musicClip": "Audio/Party/p2", "useType": 2}]})");
    auto themes = Platform::LoadAsset<PartyThemeCollection>(data, "themes");
    ASSERT_TRUE(themes);
    EXPECT_EQ(themes->GetPartyThemeWithID(4).themeName, "Beach");
    EXPECT_EQ(themes->GetPartyThemeWithID(4).boxSpawn, (Platform::Vector2{6.f, 3.f}));
    EXPECT_EQ(themes->GetPartyMusicWithID(2).musicClip.name, "Audio/Party/p2");
    // An unknown id gives a record with zero values. Its id is 0, so a caller can tell it from
    // theme 4, and its useType reads as Free.
    const auto missing = themes->GetPartyThemeWithID(99);
    EXPECT_EQ(missing.id, 0);
    EXPECT_EQ(missing.useType, UseType::Free);
    EXPECT_EQ(missing.coinAmount, 0);
    EXPECT_TRUE(missing.themeBG.empty());
    EXPECT_EQ(themes->GetPartyMusicWithID(99).id, 0);
    // Has to come before the lookup by position below, since that one does log. A miss by id is an
    // ordinary result and stays silent.
    EXPECT_TRUE(engine().log().Lines().empty());
    // A position outside the list is the caller's error: one line, a zero theme, no crash.
    EXPECT_EQ(themes->GetTheme(5).id, 0);
    EXPECT_TRUE(LogContains("no theme at position 5"));
}

// --- food items ----------------------------------------------------------------------------------

TEST_F(ConfigAssetsTest, LocalizeStringTranslatesOnlyTermsAndFallsBackToTheTerm) {
    // Only food_pie gets an entry, so food_missing can show the fallback.
    Platform::Localization::SetEntry("en", LocalizeString::kTable, "food_pie", "Pumpkin Pie");
    // The second field says whether the text is a term. With false it is returned as written, even
    // though a translation exists for it.
    EXPECT_EQ((LocalizeString{"food_pie", false}).Value(), "food_pie");
    EXPECT_EQ((LocalizeString{"food_pie", true}).Value(), "Pumpkin Pie");
    EXPECT_EQ((LocalizeString{"food_missing", true}).Value(), "food_missing");
    // The conversion to a string goes through the same translation, so the object can be passed
    // where a text is expected.
    const std::string converted = LocalizeString{"food_pie", true};
    EXPECT_EQ(converted, "Pumpkin Pie");
}

TEST_F(ConfigAssetsTest, ItemTextsAndIconsReadTheFirstOrTheStatedEntry) {
    BaseItem item;
    // A new item already has one entry with the state "Default"; the lists are cleared below to
    // reach the empty case, which must give an empty text and not read a first element.
    EXPECT_EQ(item.Names.size(), 1u);
    EXPECT_EQ(item.Names[0].state, "Default");
    item.Names.clear();
    EXPECT_EQ(item.Name(), "");
    item.Icons.clear();
    EXPECT_EQ(item.Icon(), "");
    EXPECT_EQ(item.GetIcon("Default"), "");
    DictionarySprite happy;
    happy.state = "Happy";
    happy.value = "Sprites/happy";
    DictionarySprite plain;
    plain.state = "Default";
    plain.value = "Sprites/plain";
    // The order matters: plain is first, so it is what Icon returns and what an unmatched state
    // falls back to.
    item.Icons = {plain, happy};
    EXPECT_EQ(item.Icon(), "Sprites/plain");
    EXPECT_EQ(item.GetIcon("Happy"), "Sprites/happy");
    EXPECT_EQ(item.GetIcon("happy"), "Sprites/plain");  // states compare exactly
    EXPECT_EQ(item.GetIcon(1), "Sprites/happy");
    // A position has no such fallback: past the end or negative gives an empty text.
    EXPECT_EQ(item.GetIcon(2), "");
    EXPECT_EQ(item.GetIcon(-1), "");
}

TEST_F(ConfigAssetsTest, ASpriteEntryLoadsItsReferenceOnlyWhenNoSpriteIsSet) {
    // Counts runs of the loader function, which tells a fresh load from a reused one.
    int made = 0;
    Platform::Addressables::Register<std::string>("icon_key", [&made] {
        ++made;
        return std::make_shared<std::string>("Sprites/loaded");
    });
    DictionarySprite withSprite;
    withSprite.value = "Sprites/set";
    // Both sources are filled in to show which wins: the set sprite is returned and made stays 0,
    // so the reference is not even loaded.
    withSprite.valueReference = Platform::AssetReference<std::string>("icon_key");
    EXPECT_EQ(withSprite.Value(), "Sprites/set");
    EXPECT_EQ(made, 0);

    DictionarySprite byReference;
    byReference.valueReference = Platform::AssetReference<std::string>("icon_key");
    EXPECT_EQ(byReference.Value(), "Sprites/loaded");
    EXPECT_EQ(byReference.Value(), "Sprites/loaded");
    EXPECT_EQ(made, 1);  // the reference keeps its load
    // The loaded sprite is not written back into value, so the entry still counts as one without a
    // set sprite.
    EXPECT_TRUE(byReference.value.empty());

    DictionarySprite unknown;
    unknown.valueReference = Platform::AssetReference<std::string>("nowhere");
    // An unregistered key gives an empty name and no log line, unlike a malformed entry in an
    // asset.
    EXPECT_EQ(unknown.Value(), "");
    EXPECT_TRUE(engine().log().Lines().empty());
}

TEST_F(ConfigAssetsTest, FoodDataKeepsGoodStepsAndItemsAndLogsEachBadOne) {
    // Good and bad parts are mixed at each level: an item with a rank out of range, a step that is
    // plain text, an amount key without a matching tab, and ids in foodItemData that lead to no
    // kept item.
    const auto data = nlohmann::json::parse(R"({
        "foodAmountInTab": {"0": 2, "1": 1, "9": 4},
        "foodItemData": ["1", "2", "3", "77"],
        "FoodTab": [
          {"bodyPart": 0, "tabIndex": 0, "nativeAdIndex": [3], "FoodTab": [
             {"ID": "1", "skinIndex": 4, "bodyPartChange": 0, "useType": 1, "rank": 2, "goldAmount": 30,
              "Icons": [{"state": "Default", "value": null, "valueReference": ""}]},
             {"ID": "2", "rank": 7}]},
          {"bodyPart": 1, "FoodTab": [{"ID": "3", "bodyPartChange": 1}]},
          "not a step"]})");
    auto food = Platform::LoadAsset<DataFoodItem>(data, "food");
    ASSERT_TRUE(food);
    ASSERT_EQ(food->FoodTab.size(), 2u);
    // The first step loses item "2" and keeps item "1", so a bad item does not take its step with
    // it.
    ASSERT_EQ(food->FoodTab[0]->FoodTab.size(), 1u);
    const auto& item = *food->FoodTab[0]->FoodTab[0];
    EXPECT_EQ(item.ID, "1");
    EXPECT_EQ(item.skinIndex, 4);
    EXPECT_EQ(item.useType, UseType::Gold);
    // Ranks count from zero in the JSON: 2 is read as Rank_3.
    EXPECT_EQ(item.rank, Rank::Rank_3);
    // The icon entry has a null value and an empty reference, which is accepted and reads as no
    // icon.
    EXPECT_EQ(item.Icon(), "");
    EXPECT_EQ(food->FoodTab[0]->nativeAdIndex, std::vector<int>{3});
    EXPECT_EQ(food->FoodTab[1]->bodyPart, BodyPart::Head);
    // Of the four ids "1" and "3" are found. "2" was dropped with its rank, so the list has to be
    // resolved after the steps are read.
    ASSERT_EQ(food->foodItemData.size(), 2u);
    // Compares the pointers: the flat list refers to the step's item and does not hold a copy that
    // could drift apart.
    EXPECT_EQ(food->foodItemData[0], food->FoodTab[0]->FoodTab[0]);  // the same item, shared
    EXPECT_EQ(food->foodAmountInTab.size(), 2u);
    // Item "2" (rank 7), the step that is not an object, amount key "9", and "2" and "77" in
    // foodItemData, which no step defines.
    EXPECT_EQ(engine().log().Lines().size(), 5u);
    EXPECT_EQ(DataFoodItem::Instance(), food);
}

TEST_F(ConfigAssetsTest, AFoodCountPastTheIntRangeIsSkippedNotWrapped) {
    // Each number is beyond a 32-bit int in its own way. Narrowed without a check, 3000000000
    // would become -1294967296, -3000000000 would become 1294967296 and the last, the top of an
    // unsigned 64-bit value, would become -1.
    const auto data = nlohmann::json::parse(R"({
        "foodAmountInTab": {"0": 2, "1": 3000000000, "2": -3000000000, "3": 18446744073709551615}})");
    auto food = Platform::LoadAsset<DataFoodItem>(data, "food");
    ASSERT_TRUE(food);
    // An assertion that ends the test, because the next line reads the first element and needs one
    // to exist.
    ASSERT_EQ(food->foodAmountInTab.size(), 1u);
    EXPECT_EQ(food->foodAmountInTab.begin()->second, 2);
    EXPECT_TRUE(engine().log().Contains("foodAmountInTab entry \"1\" is skipped"));
    EXPECT_TRUE(engine().log().Contains("foodAmountInTab entry \"2\" is skipped"));
    EXPECT_TRUE(engine().log().Contains("foodAmountInTab entry \"3\" is skipped"));
}

// --- loading utilities and SkeletonAddressable ---------------------------------------------------

class SkeletonLoadTest : public Testing::EngineFixture {
protected:
    // Registers one skeleton with a default skin and "body/body_1", so a test can ask for a skin
    // that exists or one that does not.
    SkeletonLoadTest() {
        Platform::Skin body("body/body_1");
        body.SetAttachment("body", "body_1");
        auto data = std::make_shared<Platform::SkeletonData>(
            "monster", std::vector<std::string>{"body"}, std::vector<Platform::Skin>{Platform::Skin("default"), body},
            std::vector<Platform::SkeletonData::Animation>{{"idle", 1.f}});
        // The function captures the shared pointer, so the data outlives the constructor and each
        // load hands out the same object.
        Platform::Addressables::Register<Platform::SkeletonData>("monster", [data] { return data; });
    }

    Platform::Ref<SkeletonAddressable> Make(bool async, std::string skin, bool withGraphic = true) {
        // The fields are set after AddComponent, yet the component must see them when it starts.
        // The scope delays that start until Make returns, which is why a blocking load is already
        // finished for the caller.
        Platform::Engine::BuildScope scope;
        auto object = Platform::GameObject::Create("Monster");
        // Without a graphic the member keeps its empty value, so tests that pass false must not
        // read it.
        if (withGraphic) graphic = object->AddComponent<Platform::SkeletonGraphic>();
        auto loader = object->AddComponent<SkeletonAddressable>();
        loader->dataSkeleton = Platform::AssetReference<Platform::SkeletonData>("monster");
        loader->async = async;
        // Must come before the next line, which moves skin away; asked afterwards, the text could
        // be empty and the skin would never be set.
        loader->setSkin = !skin.empty();
        loader->skinName = std::move(skin);
        loader->onDone.AddListener([this] { ++done; });
        return loader;
    }

    Platform::Ref<Platform::SkeletonGraphic> graphic;
    int done = 0;
};

TEST_F(SkeletonLoadTest, ABlockingLoadSetsTheDataAndSkinAtOnceWithoutDone) {
    Make(false, "body/body_1");
    // No frame has run since Make, so the data can only have come from a load that finished during
    // start-up. onDone belongs to the async path and stays silent.
    ASSERT_TRUE(graphic->skeletonData);
    EXPECT_EQ(graphic->skeleton().GetAttachment("body"), "body_1");
    EXPECT_EQ(done, 0);
}

TEST_F(SkeletonLoadTest, AnAsyncLoadIsTransparentUntilTheDataArrivesThenFiresDone) {
    Make(true, "body/body_1");
    // Alpha 0 hides the graphic while it has no data; it returns to 1 when the data arrives.
    EXPECT_EQ(graphic->color.a, 0.f);
    EXPECT_FALSE(graphic->skeletonData);
    Frames(2);
    EXPECT_EQ(graphic->color.a, 1.f);
    ASSERT_TRUE(graphic->skeletonData);
    EXPECT_EQ(graphic->skeleton().GetAttachment("body"), "body_1");
    EXPECT_EQ(done, 1);
}

TEST_F(SkeletonLoadTest, ASkinTheDataLacksChangesNothingAndLogsNothing) {
    Make(false, "body/body_99");
    ASSERT_TRUE(graphic->skeletonData);
    // The data is set all the same and no skin is chosen, so a missing skin does not undo the
    // load.
    EXPECT_EQ(graphic->skeleton().skin(), nullptr);
    EXPECT_TRUE(engine().log().Lines().empty());
}

TEST_F(SkeletonLoadTest, AnAsyncLoadArrivingAfterTheComponentWentIsIgnored) {
    // Stretches the load to two frames, so the object is destroyed at the end of the first while
    // the load is still running.
    Platform::Addressables::SetLoadFrames("monster", 2);
    auto loader = Make(true, "");
    Platform::Destroy(loader->gameObject());  // gone at the end of the first frame
    // Runs past the arrival, so a late callback would have been counted.
    Frames(3);
    EXPECT_EQ(done, 0);
}

TEST_F(SkeletonLoadTest, NoGraphicOrAnInvalidKeyLeavesTheObjectAsItWas) {
    // There is no graphic to fill, so the component gives up and onDone is not raised.
    Make(true, "", false);
    Frames(2);
    EXPECT_EQ(done, 0);
    Platform::Ref<Platform::SkeletonGraphic> g;
    {
        Platform::Engine::BuildScope scope;
        auto object = Platform::GameObject::Create("Other");
        g = object->AddComponent<Platform::SkeletonGraphic>();
        auto loader = object->AddComponent<SkeletonAddressable>();
        loader->async = true;
        loader->dataSkeleton = Platform::AssetReference<Platform::SkeletonData>("missing");
    }
    Frames(2);
    // A failed load must not leave the graphic transparent: after two frames it is opaque, with no
    // data.
    EXPECT_EQ(g->color.a, 1.f);
    EXPECT_FALSE(g->skeletonData);
    EXPECT_TRUE(engine().log().Lines().empty());
}

TEST_F(SkeletonLoadTest, LoadAsyncAssetsServesAFinishedOrRunningLoadWithoutAnotherLoad) {
    Platform::AssetReference<Platform::SkeletonData> reference("monster");
    int calls = 0;
    // Adds 1 for real data and 100 for null, so the later total of 2 proves that both calls ran
    // and that both got data.
    PlumvaleUtilities::LoadAsyncAssets<Platform::SkeletonData>(reference, [&](auto data) { calls += data ? 1 : 100; });
    // Asked while the first load is still running; it joins that load, and both callbacks come
    // within the two frames.
    PlumvaleUtilities::LoadAsyncAssets<Platform::SkeletonData>(reference, [&](auto data) { calls += data ? 1 : 100; });
    EXPECT_EQ(calls, 0);
    Frames(2);
    EXPECT_EQ(calls, 2);
    PlumvaleUtilities::LoadAsyncAssets<Platform::SkeletonData>(reference, [&](auto data) { calls += data ? 1 : 100; });
    EXPECT_EQ(calls, 3);  // finished: at once
    // An empty callback is accepted, also when the load has finished and would be reported at
    // once.
    PlumvaleUtilities::LoadAsyncAssets<Platform::SkeletonData>(reference, nullptr);
    // The blocking variant returns the asset that the reference already holds.
    EXPECT_EQ(PlumvaleUtilities::LoadAssets(reference), reference.Asset());
    EXPECT_TRUE(engine().log().Lines().empty());  // no "already loaded" line: the load was reused
}

}  // namespace
