/*
 * Checks that the game's registered content agrees with itself: ids, indexes and names in one data
 * file have to resolve in the others, in the monster skeleton or among the registered
 * addressables. The fixture registers the content and loads the skeleton anew for each test. The
 * tests then read the content in two ways: through the typed instances the game uses, and as raw
 * JSON for the files whose fields name skins, animations and other assets. No scene is started.
 * Most limits are minimums, so content can grow, but positions and running ids have to stay in
 * step.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "content/Assets.h"
#include "content/Game.h"
#include "game/data/CharacterItemUI.h"
#include "game/data/FoodItems.h"
#include "game/data/GameConfig.h"
#include "game/data/PartyThemeCollection.h"
#include "platform/assets/Addressables.h"
#include "platform/skeleton/SkeletonData.h"
#include "support/EngineFixture.h"

using namespace Plumvale;
using Plumvale::Scripts::Core::DataFoodItem;
using Plumvale::Scripts::Core::SO_CharacterPart;

namespace {

// The game's content as start-up registers it.
class ContentTest : public Testing::EngineFixture {
protected:
    // Registration comes first because the "monster" key resolves only once the content is
    // registered. Waiting for completion gives the tests the skeleton without stepping frames.
    ContentTest() {
        Content::RegisterGame();
        auto handle = Platform::Addressables::LoadAssetAsync<Platform::SkeletonData>("monster");
        monster = handle.WaitForCompletion();
    }
    // Malformed JSON makes parse throw, which fails the test that asked for the file.
    nlohmann::json File(std::string_view name) const { return nlohmann::json::parse(Content::EmbeddedText(name)); }
    // False when the skeleton did not load, so a failed load shows as failed expectations instead
    // of a null access.
    bool HasSkin(const std::string& name) const { return monster && monster->FindSkin(name); }
    bool HasAnimation(const std::string& name) const { return monster && monster->FindAnimation(name); }

    std::shared_ptr<Platform::SkeletonData> monster;
};

TEST_F(ContentTest, EveryFileLoadsAtStartUpWithNoErrorLine) {
    for (const auto& line : engine().log().Lines()) {
        // Any level other than Info fails, and the logged text becomes the failure message.
        EXPECT_TRUE(line.level == Platform::LogLevel::Info) << line.text;
    }
    EXPECT_TRUE(GameConfig::Instance());
    EXPECT_TRUE(DataCharacterItemUI::Instance());
    EXPECT_TRUE(DataFoodItem::Instance());
    EXPECT_TRUE(PartyThemeCollection::Instance());
    ASSERT_TRUE(monster);
    for (const char* file : {"game_config.json", "data_character_item_ui.json", "data_food_item.json",
                             "party_theme_collection.json", "skeletons.json", "character_skin_controller.json",
                             "character_skin_decor.json", "game_manager.json", "variables_address_book.json"}) {
        EXPECT_TRUE(Platform::Addressables::IsRegistered(file)) << file;
    }
    // What the game manager's references name is there.
    const auto manager = File("game_manager.json");
    // These are field names; the value under each is the key that has to be registered. A missing
    // field throws in at().
    for (const char* key : {"addressBook", "DataFoodItem", "GameConfig", "CharacterItemUI", "PartyThemeCollection"}) {
        EXPECT_TRUE(Platform::Addressables::IsRegistered(manager.at(key).get<std::string>())) << key;
    }
}

TEST_F(ContentTest, TheTuningHasAMultiplierArrayOfFourOrMore) {
    EXPECT_GE(GameConfig::Instance()->defaultGoldMultiplierEndGame.size(), 4u);
    // Pinned to an exact value, unlike the array size above, so a change of the starting gold has
    // to be made here too.
    EXPECT_EQ(GameConfig::Instance()->goldStartGame, 30);
}

TEST_F(ContentTest, RosterEntriesSitAtTheirIndexAndNameSkinsAndAnimationsTheSkeletonHas) {
    const auto& roster = DataCharacterItemUI::Instance()->characterItemUIConfig;
    std::set<int> ids;
    int monsters = 0, popupOnly = 0;
    std::set<int> unlockFlags;
    for (std::size_t i = 0; i < roster.size(); ++i) {
        const auto& e = roster[i];
        SCOPED_TRACE(e.characterName);
        // The index repeats the entry's place in the array, so inserting an entry means
        // renumbering those behind it.
        EXPECT_EQ(e.index, static_cast<int>(i));
        // insert() reports false in second when the id is already in the set, which is how a
        // duplicate shows.
        EXPECT_TRUE(ids.insert(e.id).second) << "duplicate id " << e.id;
        if (!e.animName.empty()) {
            EXPECT_TRUE(HasAnimation(e.animName)) << e.animName;
        }
        // Ad and mystery box entries take up a place in the roster but are no monsters: their
        // index, id and animation are checked, their skins and unlocking are not.
        if (e.isNativeAd || e.isMysteryBox) continue;
        ++monsters;
        EXPECT_TRUE(e.BaseBody().has_value()) << e.skinName;
        EXPECT_TRUE(HasSkin(e.skinName)) << e.skinName;
        // Asserted rather than expected, because the loop below takes addresses inside it.
        ASSERT_TRUE(e.DefaultData);
        for (const auto* part : {&e.DefaultData->Head, &e.DefaultData->AccHead, &e.DefaultData->Eye,
                                 &e.DefaultData->Mouth, &e.DefaultData->AccBody, &e.DefaultData->Body}) {
            // A part may be left empty; only a name that is given has to exist.
            if (!part->empty()) {
                EXPECT_TRUE(HasSkin(*part)) << *part;
            }
        }
        // One entry can carry several flags. The set gathers them over the whole roster, so its
        // size of 3 below means that each flag is used by at least one monster.
        for (UnlockType flag : {UnlockType::Gold, UnlockType::Ads, UnlockType::Popup}) {
            if (HasFlag(e.unlockType, flag)) unlockFlags.insert(static_cast<int>(flag));
        }
        // Compared for equality, not with HasFlag: a monster with both Gold and Popup adds both
        // flags above but is not counted here.
        if (e.unlockType == UnlockType::Popup) ++popupOnly;
        if (HasFlag(e.unlockType, UnlockType::Gold)) {
            EXPECT_GT(e.goldToBuy, 0);
        }
    }
    EXPECT_GE(monsters, 12);
    EXPECT_EQ(unlockFlags.size(), 3u);
    EXPECT_GE(popupOnly, 2);
}

TEST_F(ContentTest, SixFoodStepsOfEightOrMoreItemsEachPointAtExistingPartSkins) {
    const auto controller = File("character_skin_controller.json");
    // Ties each body part to its skin list in the controller file. The names don't match one to
    // one: HeadOnly uses headSkinsSO, while Head uses accHeadSkinsSO.
    const std::map<BodyPart, const char*> partLists = {
        {BodyPart::HeadOnly, "headSkinsSO"}, {BodyPart::Head, "accHeadSkinsSO"}, {BodyPart::Eyes, "eyesSkinsSO"},
        {BodyPart::Mouth, "mouthSkinsSO"},   {BodyPart::Accessories, "accSkinsSO"}, {BodyPart::Body, "bodySkinsSO"}};
    // The order of the steps in play; a tab's place, its tabIndex and its body part all have to
    // follow it.
    const BodyPart order[] = {BodyPart::HeadOnly, BodyPart::Head, BodyPart::Eyes,
                              BodyPart::Mouth,    BodyPart::Accessories, BodyPart::Body};
    const auto food = DataFoodItem::Instance();
    ASSERT_EQ(food->FoodTab.size(), 6u);
    // Not reset between tabs, so item ids run on through all six: if the first tab ends at "8",
    // the second starts at "9".
    int nextId = 1;
    std::size_t total = 0;
    std::set<int> ranks, useTypes;
    for (std::size_t t = 0; t < 6; ++t) {
        const auto& tab = *food->FoodTab[t];
        SCOPED_TRACE(ToString(tab.bodyPart));
        EXPECT_EQ(tab.bodyPart, order[t]);
        EXPECT_EQ(tab.tabIndex, static_cast<int>(t));
        EXPECT_GE(tab.FoodTab.size(), 8u);
        EXPECT_EQ(food->foodAmountInTab.at(tab.bodyPart), static_cast<int>(tab.FoodTab.size()));
        // Positions 0 and 1 of a tab may not hold an ad.
        for (int position : tab.nativeAdIndex) EXPECT_GT(position, 1);
        const auto part = controller.at(partLists.at(tab.bodyPart)).get<SO_CharacterPart>();
        for (const auto& item : tab.FoodTab) {
            EXPECT_EQ(item->ID, std::to_string(nextId++));
            EXPECT_EQ(item->bodyPartChange, tab.bodyPart);
            // Both bounds stop the test, since the index is used right after. The negative case is
            // ruled out before the cast to an unsigned type, where it would turn into a huge
            // number.
            ASSERT_GE(item->skinIndex, 0) << item->ID;
            ASSERT_LT(static_cast<std::size_t>(item->skinIndex), part.charPart.size()) << item->ID;
            EXPECT_TRUE(HasSkin(part.charPart[static_cast<std::size_t>(item->skinIndex)])) << item->ID;
            // Compares two truth values, so it fails both ways: a Gold item with no price, and a
            // price on an item of another use type.
            EXPECT_EQ(item->goldAmount > 0, item->useType == UseType::Gold) << item->ID;
            EXPECT_FALSE(item->Icon().empty()) << item->ID;
            ranks.insert(static_cast<int>(item->rank));
            useTypes.insert(static_cast<int>(item->useType));
        }
        total += tab.FoodTab.size();
    }
    // The flat list has to hold as many items as the tabs together.
    EXPECT_EQ(food->foodItemData.size(), total);
    EXPECT_EQ(ranks.size(), 3u);
    EXPECT_EQ(useTypes.size(), 3u);
}

TEST_F(ContentTest, EverySkinAndAnimationTheMonsterViewsPlayIsInTheSkeleton) {
    const auto controller = File("character_skin_controller.json");
    for (const char* key : {"idleAnimation", "wingAnimation"}) EXPECT_TRUE(HasAnimation(controller.at(key))) << key;
    for (const char* key : {"eatAnimations", "danceAnimations", "winAnimations"}) {
        for (const auto& name : controller.at(key)) EXPECT_TRUE(HasAnimation(name)) << name;
    }
    for (const auto& name : controller.at("characterSkins")) EXPECT_TRUE(HasSkin(name)) << name;
    for (const char* key : {"headSkinsSO", "accHeadSkinsSO", "eyesSkinsSO", "mouthSkinsSO", "accSkinsSO", "bodySkinsSO"}) {
        const auto part = controller.at(key).get<SO_CharacterPart>();
        // The part lists name the skeleton they belong to, which has to be the one the skins are
        // looked up in.
        EXPECT_EQ(part.skel, "monster");
        for (const auto& skin : part.charPart) EXPECT_TRUE(HasSkin(skin)) << skin;
    }
    const auto decor = File("character_skin_decor.json");
    for (const auto& name : decor.at("animsHome")) EXPECT_TRUE(HasAnimation(name)) << name;
    EXPECT_TRUE(Platform::Addressables::IsRegistered(decor.at("skeletonAddressable").at("dataSkeleton").get<std::string>()));
}

TEST_F(ContentTest, ThemesAndMusicsHaveUniqueIdsAFreeFirstChoiceAndTheirSkeletons) {
    const auto collection = PartyThemeCollection::Instance();
    EXPECT_GE(collection->partyThemes.size(), 4u);
    EXPECT_GE(collection->partyMusics.size(), 4u);
    std::set<int> themeIds, musicIds;
    for (const auto& t : collection->partyThemes) {
        EXPECT_TRUE(themeIds.insert(t.id).second) << t.id;
        EXPECT_TRUE(Platform::Addressables::IsRegistered(t.themeAnim)) << t.themeAnim;
        // Holds in both directions, as for food: a coin price goes with the Gold use type and with
        // no other.
        EXPECT_EQ(t.coinAmount > 0, t.useType == UseType::Gold) << t.themeName;
    }
    for (const auto& m : collection->partyMusics) {
        EXPECT_TRUE(musicIds.insert(m.id).second) << m.id;
        EXPECT_TRUE(m.musicClip) << m.musicName;
    }
    // Looked up by id, so the free entry needs id 0 but not the first place in the list.
    EXPECT_EQ(collection->GetPartyThemeWithID(0).useType, UseType::Free);
    EXPECT_EQ(collection->GetPartyMusicWithID(0).useType, UseType::Free);
}

}  // namespace
