/*
 * Builds by hand the small scene that the monster tests run in: a roster, its manager, cells, the
 * select popup and the offer popup, on top of the scripted ad networks. The fixture replaces the
 * shared hooks with recorders that write each call as one text line into a list, and Events()
 * turns the analytics records into similar lines, so tests compare whole sequences. The roster has
 * to be made before the select popup, because the grid takes its pointer while it is being wired.
 * Tests then act on the popups or cells directly and read back what is switched on.
 */
#pragma once
// The monster select popup and the monster offer on scripted ad networks, shared by their tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "AdsRig.h"
#include "game/ads/NativeAdsPreload.h"
#include "game/data/GameData.h"
#include "game/data/GameManager.h"
#include "game/gameplay/PopupSelectCharacter.h"
#include "game/gameplay/GameplayUIController.h"
#include "game/gameplay/PopupSkinAds.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/media/Audio.h"
#include "platform/sdk/Firebase.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SaveFile.h"
#include "support/RecordLine.h"

namespace MonsterSelectRig {


using namespace Platform;
using namespace Plumvale;
using Tevo::AdShowStatus;
using Tevo::ScriptedAdmobAdapter;
using Lines = std::vector<std::string>;

// No unlock flag at all. On a fresh install such a monster can be selected; after the first play
// it needs to be owned.
inline constexpr UnlockType kNone = UnlockType{0};

// The play button's attention animation: any switchable component.
struct Pulse : Behaviour {};

// The index is the position in the roster and the id belongs to the monster. Many tests give them
// different values, such as 1 and 11, so that code mixing them up fails.
inline CharacterItemUIConfig Entry(int index, int id, std::string name, UnlockType type, int gold = 0) {
    CharacterItemUIConfig e;
    e.index = index;
    e.id = id;
    e.characterName = std::move(name);
    // The number at the end is the base body handed to SetBodyStartGame. A skin name without one,
    // such as "monster", makes play refuse the monster.
    e.skinName = "monster/" + std::to_string(id);
    e.animName = "idle";
    e.unlockType = type;
    e.goldToBuy = gold;
    auto look = std::make_shared<SkinData>();
    // MonsterData() has body skins for b1 and b2 only, so a composed look can be checked on the
    // skeleton with ids 1 and 2.
    look->Body = "body/b" + std::to_string(id);
    look->Eye = "eye/e1";
    e.DefaultData = look;
    return e;
}

// The skin "monster/1" and the look "body/b1" both fill the body slot, but with different
// attachments, m1 and b1. That lets a test see which of the two ended up on the skeleton.
inline std::shared_ptr<const SkeletonData> MonsterData() {
    auto skin = [](std::string name, std::string slot, std::string att) {
        Skin s(std::move(name));
        s.SetAttachment(slot, std::move(att));
        return s;
    };
    return std::make_shared<SkeletonData>(
        "monster", std::vector<std::string>{"body", "eye"},
        std::vector<Skin>{Skin("default"), skin("monster/1", "body", "m1"), skin("body/b1", "body", "b1"),
                          skin("body/b2", "body", "b2"), skin("eye/e1", "eye", "e1")},
        std::vector<SkeletonData::Animation>{{"idle", 1.f}});
}

// What a cell shows.
struct Shown {
    // The order matters, because tests fill this type by position: {false, true, false, false,
    // false} means only the buy button shows.
    bool select = false, buy = false, ads = false, tick = false, black = false;
    friend bool operator==(const Shown&, const Shown&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Shown& s) {
        return os << "{select " << s.select << ", buy " << s.buy << ", ads " << s.ads << ", tick " << s.tick
                  << ", black " << s.black << "}";
    }
};

class MonsterSelect : public Testing::AdsTest {
protected:
    // The base set-up and the ads start come first. The recorders are put in last, so the list of
    // calls begins empty for each test.
    void SetUp() override {
        AdsTest::SetUp();
        StartAds(Tevo::AdNetwork::Admob, Tevo::AdNetwork::Admob, /*autoInit=*/true);
        Seconds(1);  // analytics ready, so events reach the back ends
        // The group holds a single clip, so whichever clip is picked from it the name in the sound
        // history is known.
        SoundLibrary::RegisterGroup("ui_unlock", {AudioClip{"Audio/ui_unlock_1"}});
        // A reference to the one shared set of hooks. The recorders capture this fixture, and
        // every SetUp puts in its own again.
        auto& hooks = MonsterSelectHooks::Current();
        hooks.SetBodyStartGame = [this](int base, const SkinData& d) { calls.push_back("SetBodyStartGame(" + std::to_string(base) + "," + d.Body + ")"); };
        hooks.OnGameStart = [this](int id, const std::string& name) { calls.push_back("OnGameStart(" + std::to_string(id) + "," + name + ")"); };
        hooks.NotEnoughGold = [this](Vector3) { calls.push_back("NotEnoughGold"); };
        hooks.SetGoldText = [this](int gold) { calls.push_back("SetGoldText(" + std::to_string(gold) + ")"); };
        hooks.ActiveTutItem = [this] { calls.push_back("ActiveTutItem"); };
    }

    // Has to run before MakeSelectPopup(), which hands the roster to the grid. The fixture and the
    // manager share one roster object, so a test can change its entries afterwards.
    void MakeManager(std::vector<CharacterItemUIConfig> entries) {
        roster = std::make_shared<DataCharacterItemUI>();
        roster->characterItemUIConfig = std::move(entries);
        Engine::BuildScope scope;
        manager = GameObject::Create("GameManager")->AddComponent<GameManager>();
        manager->CharacterItemUI = roster;
    }

    // A cell as the template holds it: the monster holder with its buttons, tick and texts.
    Ref<CharacterItemUI> MakeCell(Ref<GameObject> parent = {}) {
        Engine::BuildScope scope;
        auto go = GameObject::Create("Cell", parent);
        auto cell = go->AddComponent<CharacterItemUI>();
        auto holder = GameObject::Create("Holder", go);
        cell->CharacterItemHolder = holder;
        cell->skeletonGraphic = holder->AddComponent<SkeletonGraphic>();
        cell->skeletonGraphic->skeletonData = MonsterData();
        cell->selectBtn = GameObject::Create("BtnSelect", holder);
        cell->buyBtn = GameObject::Create("BtnBuy", holder);
        cell->adsBtn = GameObject::Create("BtnAds", holder);
        cell->IconTick = GameObject::Create("Tick", holder);
        cell->charName = GameObject::Create("Name", holder)->AddComponent<Text>();
        cell->goldTxt = GameObject::Create("Gold", holder)->AddComponent<Text>();
        cell->BG = go->AddComponent<Image>();
        // Just the template is given here; the cell makes its own box when it first shows a
        // mystery entry.
        cell->prefMysteryBox = Template("UI/MysteryBox", [] { return GameObject::Create("MysteryBox"); });
        return cell;
    }

    // activeSelf() reads an object's own switch, so a button counts as on even while the holder
    // above it is hidden. Black means exactly opaque black.
    static Shown Read(const CharacterItemUI& cell) {
        const Color black{0.f, 0.f, 0.f, 1.f};
        return {cell.selectBtn->activeSelf(), cell.buyBtn->activeSelf(), cell.adsBtn->activeSelf(),
                cell.IconTick->activeSelf(), cell.skeletonGraphic->color == black};
    }

    // The select popup as the scene holds it: panel closed, the grid three columns wide.
    void MakeSelectPopup() {
        Engine::BuildScope scope;
        auto root = GameObject::Create("PopupSelectCharacter");
        select = root->AddComponent<PopupSelectCharacter>();
        auto panel = GameObject::Create("Content", root);
        select->content = panel->AddComponent<VexaEngine::UI::UIElement>();
        auto grid = GameObject::Create("Grid", panel);
        list = grid->AddComponent<RecyclableScrollList>();
        list->direction = RecyclableScrollList::Direction::Horizontal;
        list->cellSize = {100.f, 100.f};
        // With a horizontal list a line is a column, so each column holds two cells: entries 0 and
        // 1, then 2 and 3. The 300 by 200 view shows three such columns.
        list->cellsPerLine = 2;
        list->marginLines = 1;
        grid->transform().sizeDelta = {300.f, 200.f};
        // The prototype hangs under the root and not in the grid, so it does not count as one of
        // the list's cells.
        auto prototype = MakeCell(root);
        list->prototypeCell = prototype->gameObject();
        select->characterItemTemplate = prototype->gameObject();
        auto loop = grid->AddComponent<ScrollLoopCharacter>();
        loop->list = list;
        loop->dataCharacterItemUI = roster;
        loop->popupSelectCharacter = select;
        select->scrollLoopChar = loop;
        auto play = GameObject::Create("BtnPlayGame", panel);
        select->BtnPlayGame = play->AddComponent<Button>();
        select->animBtnPlay = play->AddComponent<Pulse>();
        // Closed last, once everything inside is wired, so that Show() has a closed panel to open.
        panel->SetActive(false);
    }

    void MakeOfferPopup() {
        Engine::BuildScope scope;
        auto root = GameObject::Create("PopupSkinAds");
        offer = root->AddComponent<PopupSkinAds>();
        auto panel = GameObject::Create("Content", root);
        offer->content = panel->AddComponent<VexaEngine::UI::UIElement>();
        offer->skinName = GameObject::Create("Name", panel)->AddComponent<Text>();
        offer->skeletonGraphic = GameObject::Create("Monster", panel)->AddComponent<SkeletonGraphic>();
        offer->skeletonGraphic->skeletonData = MonsterData();
        panel->SetActive(false);
    }

    // Needs MakeSelectPopup() first, since the popup is dereferenced without a check; OfferOpen()
    // needs MakeOfferPopup() in the same way.
    bool SelectOpen() const { return select->content->GetGameObject().activeSelf(); }
    bool OfferOpen() const { return offer->content->GetGameObject().activeSelf(); }

    // Returns an empty reference when the list has no cell for that index, so callers that use the
    // result directly must ask for a cell that exists.
    Ref<CharacterItemUI> CellAt(int index) const {
        auto go = list->CellFor(index);
        return go ? go->GetComponent<CharacterItemUI>() : Ref<CharacterItemUI>();
    }

    // Events of this feature as "name k=v ...", parameters in their order.
    Lines Events() const {
        Lines out;
        for (const auto& r : Received("firebase")) {
            // rfind with position 0 can match at the start only, which makes it a prefix test.
            // "skin_ad_click" is kept, while "level_start" is left out.
            if (r.name.rfind("character_unlock", 0) != 0 && r.name.rfind("skin_ad", 0) != 0) continue;
            out.push_back(Testing::RecordLine(r));
        }
        return out;
    }


    std::shared_ptr<DataCharacterItemUI> roster;
    Ref<GameManager> manager;
    Ref<PopupSelectCharacter> select;
    Ref<RecyclableScrollList> list;
    Ref<PopupSkinAds> offer;
    // What the hooks were called with, in call order. Tests clear it when they want to look at a
    // later step alone.
    Lines calls;
};

}  // namespace MonsterSelectRig
