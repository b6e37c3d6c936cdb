/*
 * Drives one level in the gameplay scene, from loading it to going back home. Start hooks up the
 * monster and runs SceneStart, which logs the setup and, after a pause, opens an offer or the
 * select popup. OnGameStart then restarts the per-level tracking, ChangeBodyPart puts food items
 * on the monster and notes them, and OnGameWin reports them before its coroutine saves the win and
 * opens the end screen. BackToHome tells a win from a quit by GameManager's completed flag, so
 * that flag has to be cleared before a new attempt. Level progress is kept in GameData, while the
 * fields here hold tracking and display state.
 */
#include "game/gameplay/GameplayUIController.h"

#include <cstdint>
#include <string>

#include "TevoSDK/AnalyticsManager.h"
#include "TevoSDK/Tracking.h"
#include "TevoSDK/ads/AdsManager.h"
#include "game/common/AudioManager.h"
#include "game/data/GameConfig.h"
#include "game/data/GameData.h"
#include "game/data/GameManager.h"
#include "game/data/VariablesAddressBook.h"
#include "game/gameplay/CoinGift.h"
#include "game/gameplay/FoodTabController.h"
#include "game/gameplay/ObjectTypeBarController.h"
#include "platform/engine/Device.h"
#include "platform/engine/Limits.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/media/Audio.h"
#include "platform/store/SaveFile.h"

namespace Plumvale {

using Platform::Ref;
using P = Tracking::Params;
using E = Tracking::Events;

namespace {

bool Online() {
    return Platform::Application::internetReachability() != Platform::NetworkReachability::NotReachable;
}

// The cast drops the fraction, so 59.9 seconds are reported as 59.
std::int32_t WholeSeconds(double seconds) { return static_cast<std::int32_t>(seconds); }

// The six parts in the order of the "food_item_use" events.
constexpr BodyPart kUseOrder[] = {BodyPart::Head, BodyPart::Eyes, BodyPart::Mouth,
                                  BodyPart::Accessories, BodyPart::Body, BodyPart::HeadOnly};

}  // namespace

void GameplayUIController::Awake() {
    Singleton::Awake();
    Platform::Time::SetTargetFrameRate(60);
    // Fills the six item slots and starts the clock already here, so both exist before Start or an
    // early call needs them.
    ResetTrackDataLevel();
}

void GameplayUIController::Start() {
    if (auto monster = CharacterSkinController::Instance()) {
        // SetBodyStartGame hands over the same mirror again, which covers a monster that is not
        // yet there at this point.
        monster->gameplayMirror = skins_;
        // A hook that is already set is kept. The lambda captures nothing, so it holds no pointer
        // to this controller and does not depend on its lifetime.
        if (!monster->addToCollection) {
            // The finished look goes to the run's collection record, saved at once.
            monster->addToCollection = [](const std::string& room, const FinishedLook& look) {
                auto manager = GameManager::Instance();
                auto item = std::make_shared<ItemCharacterData>();
                item->bodySkinId = look.bodySkinId;
                item->eyeSkinId = look.eyeSkinId;
                item->mouthSkinId = look.mouthSkinId;
                item->headSkinId = look.headSkinId;
                item->accSkinId = look.accSkinId;
                item->headOnlySkinId = look.headOnlySkinId;
                item->canClaimData = look.canClaimData;
                // The record has to be in the collection before SaveMainData runs, or the save
                // would miss it. The item is moved from here and must not be used afterwards.
                manager->AddNewCharacter(room, std::move(item));
                manager->SaveMainData();
            };
        }
    }
    StartCoroutine(SceneStart());
}

// Does its bookkeeping first, then waits, then opens a popup. BackToHome stops the coroutine, so
// leaving during the pause opens nothing.
Platform::Routine GameplayUIController::SceneStart() {
    // A new attempt: the win of the level before (replayed or left) is not this one's, also when
    // this one is left from the select popup before it starts.
    GameManager::Instance()->SetGameCompleted(false);
    Platform::SoundLibrary::PlayPlaylist("HomeSound");
    SetGoldText(GameData::Gold());
    if (setFreeCoinIcon) setFreeCoinIcon();
    else SetFreeCoinIcon();
    // Despite its name, FirstTimePlay turns true when PlayGame starts the first level, so true
    // means a level has been started before. IsMonsterUnlocked then no longer treats monsters as
    // free, and the one first played would be locked again without this stored unlock.
    if (GameData::FirstTimePlay()) GameData::SetUnlockCharacterItemUI(GameData::FirstCharacterPlayed());
    if (giftBox) giftBox->Initialized(onClaimCoinEffect);
    if (!Online()) {
        if (showNoInternet) showNoInternet();
        else Platform::Debug::LogWarning("GameplayUIController: no internet and no no-internet popup to show");
    }
    ResetTrackDataLevel();
    // Counted before the event is logged, so total_num includes this setup: the first one for a
    // level reports 1.
    CountKeyed(&GameData::DoneLevelSetupCountLast, &GameData::SetDoneLevelSetupCountLast, &GameData::LevelSetupCount,
               &GameData::SetLevelSetupCount);
    Tevo::AnalyticsManager::LogEvent(E::level_setup, {{P::level_id, GameData::DoneLevelCountString()},
                                                      {P::total_num, std::int32_t{GameData::LevelSetupCount()}}});
    co_await Platform::WaitForSeconds(kSetupPauseSeconds);
    Tevo::AdsManager::Banner::Show("");
    // Counts 2, 7, 12, ... offer a monster first; the remainder keeps the dividend's sign.
    if ((std::int64_t{GameData::NumStartGame()} - 2) % 5 == 0) {
        if (showSkinAdsOffer) {
            // True from the hook means the offer has taken over, so the select popup is not opened
            // from here. With false the flow falls through to the normal popup.
            if (showSkinAdsOffer()) co_return;
        } else {
            Platform::Debug::Log("GameplayUIController: no monster offer popup; opening the select popup");
        }
    }
    if (showSelectCharacter) showSelectCharacter();
    else Platform::Debug::LogError("GameplayUIController: no monster select popup to open");
}

// Counts attempts at the current level. The stored "last" value says which level the count belongs
// to: with last 3 and count 4, another attempt at level 3 gives 5, while an attempt at level 4
// resets to 0, stores 4 and gives 1. Setup and start pass their own getters and setters, so the
// two counts stay apart.
void GameplayUIController::CountKeyed(int (*last)(), void (*setLast)(int), int (*count)(), void (*setCount)(int)) {
    const int done = GameData::DoneLevelCount();
    if (done != last()) {
        setCount(0);
        setLast(done);
    }
    // Saturates, so a count at the top of the int range stays there instead of wrapping to a
    // negative number.
    setCount(Platform::SaturatingAdd(count(), 1));
}

void GameplayUIController::ResetTrackDataLevel() {
    numFoodItemUnlock_ = 0;
    // DurationFromLevelStart measures from this moment. OnGameStart resets it again, so time spent
    // in the select popup is not part of the level's duration.
    _timeLevelStart = Platform::Time::realtimeSinceStartup();
    _winCoinState = 0;
    _dicFoodItemUse.clear();
    // A slot is made for each part up front because ChangeBodyPart just overwrites existing slots
    // and adds none. An empty name means that no item was used for that part.
    for (BodyPart part : kUseOrder) _dicFoodItemUse.emplace_back(part, std::string());
}

// Dresses the monster in its starting look. PopupSelectCharacter::PlayGame reaches this through a
// hook, before it calls OnGameStart.
void GameplayUIController::SetBodyStartGame(int id, const SkinData& data) {
    auto monster = CharacterSkinController::Instance();
    if (!monster) {
        Platform::Debug::LogError("GameplayUIController: no monster on stage to dress");
        return;
    }
    monster->gameplayMirror = skins_;
    monster->SetSkinStartGame(id, data);
}

void GameplayUIController::OnGameStart(int id, const std::string& name) {
    // A level won earlier in this run must not make this one count as won when it is left.
    GameManager::Instance()->SetGameCompleted(false);
    // Clears what SceneStart or an earlier attempt left behind, so items and time are counted from
    // this start.
    ResetTrackDataLevel();
    // Same counting as for the setup, with its own stored values. level_done and level_quit later
    // read this count as total_num, so it has to be raised before either can be logged.
    CountKeyed(&GameData::DoneLevelStartCountLast, &GameData::SetDoneLevelStartCountLast, &GameData::LevelStartCount,
               &GameData::SetLevelStartCount);
    // Requests both full-screen ad types at the start of the level, so they have the length of the
    // level to load. Offline the requests are left out.
    if (Online()) {
        Tevo::AdsManager::Interstitial::Load();
        Tevo::AdsManager::VideoReward::Load();
    }
    Tevo::AnalyticsManager::LogEvent(E::level_start, {{P::level_id, GameData::DoneLevelCountString()},
                                                      {P::total_num, std::int32_t{GameData::LevelStartCount()}},
                                                      {P::name, Tracking::GetCharName(id, name)}});
}

void GameplayUIController::ChangeBodyPart(int id, const std::function<void()>& callback) {
    auto bar = ObjectTypeBarController::Instance();
    // The same item id is looked up within a step, so the bar's index is part of the key. Without
    // a bar the first step is assumed.
    const int step = bar ? bar->currentIndex : 0;
    auto item = FindFoodItem(step, id);
    if (!item) {
        Platform::Debug::LogError("GameplayUIController: no food item " + std::to_string(id) + " in step " +
                                  std::to_string(step));
        // The callback also runs when the item is not found, so a caller waiting for it is not
        // left hanging.
        CheckEndGame(callback);
        return;
    }
    Platform::Debug::Log("check_set_part_" + std::string(ToString(item->bodyPartChange)) + "_skin_id_" +
                         std::to_string(id) + "_food_" + std::to_string(item->skinIndex));
    auto monster = CharacterSkinController::Instance();
    bool changed = true;
    if (monster) {
        switch (item->bodyPartChange) {
            case BodyPart::HeadOnly: monster->SetHeadOnlySkin(item->skinIndex); break;
            case BodyPart::Head: monster->SetHeadSkin(item->skinIndex); break;
            case BodyPart::Eyes: monster->SetEyesSkin(item->skinIndex); break;
            case BodyPart::Mouth: monster->SetMouthSkin(item->skinIndex); break;
            case BodyPart::Accessories: monster->SetAccSkin(item->skinIndex); break;
            case BodyPart::Body: monster->SetBodySkin(item->skinIndex); break;
            // A part outside the six has no setter and no tracking slot, so nothing is noted for
            // it.
            default: changed = false; break;
        }
    } else {
        Platform::Debug::LogError("GameplayUIController: no monster to change");
    }
    if (changed) {
        for (auto& [part, name] : _dicFoodItemUse) {
            // A later pick for the same part replaces the earlier name. Two hats and one pair of
            // eyes therefore end as two names, not three, matching what the monster wears at the
            // end.
            if (part == item->bodyPartChange) name = Tracking::GetFoodItemName(item->ID, ToString(part));
        }
    }
    CheckEndGame(callback);
}

void GameplayUIController::CheckEndGame(const std::function<void()>& callback) {
    // The callback goes first and the bar is read after it, so a callback that changes the step is
    // judged by the new index.
    if (callback) callback();
    auto bar = ObjectTypeBarController::Instance();
    // UpdateDisplay shows the done button without animation on reaching the last step. This call
    // adds the animation once an item has been handled there.
    if (bar && bar->currentIndex == ObjectTypeBarController::kDoneStepIndex) bar->CheckButtonDone(true);
}

void GameplayUIController::OnGameWin() {
    // Taken before the coroutine is started, because that one raises the level count. Read later,
    // the string would name the next level instead of the one just played.
    const std::string level = GameData::DoneLevelCountString();
    Tevo::AnalyticsManager::LogEvent(E::level_done, {{P::level_id, level},
                                                     {P::duration, WholeSeconds(DurationFromLevelStart())},
                                                     {P::num_unlock, std::int32_t{numFoodItemUnlock_}},
                                                     {P::total_num, std::int32_t{GameData::LevelStartCount()}}});
    for (const auto& [part, name] : _dicFoodItemUse) {
        // Parts the player left alone still have an empty name and send no event. With items for
        // head and mouth, two events go out.
        if (!name.empty()) Tevo::AnalyticsManager::LogEvent(E::food_item_use, {{P::level_id, level}, {P::name, name}});
    }
    StartCoroutine(IE_OnGameWin());
}

// Saves the win first, then plays the effect, then reveals the monster and opens the end screen.
// The wait splits it in two, so scene objects used after it have to be checked again.
Platform::Routine GameplayUIController::IE_OnGameWin() {
    {
        // The look is stored with the count, in one write of the save file: neither leaving
        // during the wait below nor a kill between the two may count a level whose monster the
        // collection never gets.
        Platform::SaveFile::Batch together;
        // The batch lives just inside this block and ends before the wait. Held across co_await it
        // would stay open for the whole effect.
        GameData::SetDoneLevelCount(Platform::SaturatingAdd(GameData::DoneLevelCount(), 1));
        if (auto finished = CharacterSkinController::Instance()) finished->AddFinishedLook();
    }
    Ref<Platform::GameObject> effect;
    if (endGameFX.empty()) Platform::Debug::LogError("GameplayUIController: no win effect");
    else effect = endGameFX[static_cast<std::size_t>(Platform::Random::Range(0, static_cast<int>(endGameFX.size())))];
    auto monster = CharacterSkinController::Instance();
    // The monster is hidden while the effect plays and shown again after the wait, together with
    // the switch back of the effect.
    if (monster) monster->EnableSkin(false);
    if (foodSelectTab) foodSelectTab->SetActive(false);
    if (effect) effect->SetActive(true);
    Platform::SoundLibrary::StopAll();
    if (auto audio = AudioManager::Instance()) audio->PlayWinAudio(false);

    co_await Platform::WaitForSeconds(kWinEffectSeconds);

    Platform::SoundLibrary::PlaySound("cheer");
    // Looked up afresh, since the monster seen before the wait may have gone in the meantime.
    monster = CharacterSkinController::Instance();
    if (monster) monster->EnableSkin(true);
    if (effect) effect->SetActive(false);
    if (monster) monster->PlayWinAnim(skin);
    // The count was raised above, so the finished level is now the last done one, not the current
    // one.
    Tevo::AnalyticsManager::LogEvent(E::done_show, {{P::level_id, GameData::LastDoneLevelCountString()}});
    if (openEndGame) openEndGame(skin);
    else Platform::Debug::LogError("GameplayUIController: no end-of-level screen to open");
    auto manager = GameManager::Instance();
    // From here on BackToHome reports a win. SceneStart and OnGameStart clear the flag for the
    // next attempt.
    manager->SetGameCompleted(true);
    if (!manager->isCompletedTutorialStep1) {
        auto book = VariablesAddressBook::Instance();
        // The manager's own reference stands in when no address book instance exists.
        if (!book) book = manager->addressBook;
        if (book && book->unlockFeatureData) {
            UnlockFeature unlock;
            unlock.listUnlockFeature.push_back({UnlockFeatureMode::PartyMonster, "PartyMode"});
            // Publishes the party unlock through the shared variable instead of calling a screen,
            // and does so just while the first tutorial step is open.
            book->unlockFeatureData->SetValue(std::move(unlock));
        } else {
            Platform::Debug::LogError("GameplayUIController: no address book for the party unlock");
        }
    }
}

void GameplayUIController::BackToHome() {
    // Stops the setup, win and background coroutines first, so none of them wakes up and opens a
    // popup or screen while the home scene loads. The background handle is cleared because its
    // coroutine is gone.
    StopAllCoroutines();
    run_.cor_BG = {};
    auto manager = GameManager::Instance();
    const bool won = manager->GameCompleted();
    // A win has already raised the level count, so the played level is the last done one. After a
    // quit the count is unchanged and still names it.
    const std::string level = won ? GameData::LastDoneLevelCountString() : GameData::DoneLevelCountString();
    Tevo::AnalyticsManager::LogEvent(E::home_ingame_click, {{P::level_id, level}, {P::status, std::string(won ? "win" : "quit")}});
    if (won) {
        if (endGameEvent) endGameEvent->Raise();
        LogDoneUIEnd(true);
    } else {
        Tevo::AnalyticsManager::LogEvent(E::level_quit, {{P::level_id, level},
                                                         {P::duration, WholeSeconds(DurationFromLevelStart())},
                                                         {P::num_unlock, std::int32_t{numFoodItemUnlock_}},
                                                         {P::total_num, std::int32_t{GameData::LevelStartCount()}}});
    }
    if (auto audio = AudioManager::Instance()) audio->StopWinAudio();
    // Swaps the banner for the other ad format. The loader receives this as a step to run itself;
    // without a loader it is called directly before the scene changes.
    auto before = [] {
        Tevo::AdsManager::Banner::Hide("");
        Tevo::AdsManager::MREC::Show("");
    };
    if (loadScene) {
        loadScene("Home", before);
    } else {
        Platform::Debug::LogWarning("GameplayUIController: no scene loader; loading \"Home\" directly");
        before();
        Platform::SceneManager::LoadScene("Home");
    }
}

void GameplayUIController::LogDoneUIEnd(bool isWin) {
    const std::string level = isWin ? GameData::LastDoneLevelCountString() : GameData::DoneLevelCountString();
    // The duration counts from the start of the level, so it covers play, the win effect and the
    // time on the end screen.
    Tevo::AnalyticsManager::LogEvent(E::done_end, {{P::level_id, level},
                                                   {P::num_unlock, std::int32_t{_winCoinState}},
                                                   {P::duration, WholeSeconds(DurationFromLevelStart())}});
}

float GameplayUIController::DurationFromLevelStart() const {
    return static_cast<float>(Platform::Time::realtimeSinceStartup() - _timeLevelStart);
}

// --- heads-up display ----------------------------------------------------------------------------

void GameplayUIController::ShowGold(int amount) {
    // Keeps the plain amount, because the counter animation resumes from tmp_. The multiplier
    // applies to the label alone, and the product is formed in 64 bits: 300,000,000 coins at a
    // multiplier of 10 would not fit in 32.
    tmp_ = amount;
    if (goldTxt) goldTxt->text = std::to_string(static_cast<long long>(amount) * GameConfig::coinMultiplier);
}

void GameplayUIController::SetGoldText(int amount) {
    // One tween is built on first use and reused. SetAutoKill(false) keeps it after it finishes,
    // and its lambdas check self because a tween may still run when the controller is gone.
    if (!run_.tweenGold.IsActive()) {
        Ref<GameplayUIController> self(this);
        run_.tweenGold = Platform::Tweens::IntValue(
                             [self] { return self ? self->tmp_ : 0; },
                             [self](int v) { if (self) self->ShowGold(v); }, amount, kCounterSeconds)
                             .SetAutoKill(false)
                             .SetTarget(self);
    }
    // Starts from the number now on show, not from the old target. If a count from 100 to 150 has
    // reached 120 and the new amount is 200, it goes on from 120 to 200 without a jump.
    run_.tweenGold.ChangeValues(tmp_, amount);
    run_.tweenGold.Restart();
}

void GameplayUIController::NotEnoughGold(Platform::Vector3 worldPosition) {
    if (!notEnoughGoldTxt) {
        Platform::Debug::LogError("GameplayUIController: no not-enough-coins label");
        return;
    }
    Ref<Platform::GameObject> label = notEnoughGoldTxt;
    label->SetActive(true);
    // The label is placed before its local height is read, so the rise is measured from the new
    // spot and not from where the last message ended.
    label->transform().SetPosition(worldPosition);
    Platform::Tweens::LocalMoveY(label->transformRef(), label->transform().localPosition.y + kLabelRise, kLabelSeconds)
        .OnComplete([label] { if (label) label->SetActive(false); });
}

void GameplayUIController::PlayCoinFX() {
    Platform::SoundLibrary::PlaySound("ui_coin_receive");
    if (!coinFX) {
        Platform::Debug::LogError("GameplayUIController: no flying-coins effect");
        // Without the effect no coin will arrive, so the counter and the success event are
        // triggered at once and listeners still hear of the claim.
        SetGoldText(GameData::Gold());
        OnClaimGoldSuccess.Invoke();
        return;
    }
    auto copy = Platform::Instantiate(coinFX, GetGameObject().transformRef());
    if (!copy) return;
    copy->target = coinIcon;
    Ref<GameplayUIController> self(this);
    // Counter and success event wait for the first coin to land. The listener is added before
    // Play, so that arrival cannot be missed.
    copy->onFirstArrived.AddListener([self] {
        if (!self) return;
        self->SetGoldText(GameData::Gold());
        self->OnClaimGoldSuccess.Invoke();
    });
    Ref<Platform::GameObject> object = copy->gameObject();
    copy->onStopped.AddListener([object] { if (object) object->SetActive(false); });
    copy->GetGameObject().SetActive(true);
    copy->Play();
}

void GameplayUIController::SetAnimBG() { StartBGLoop(0, false); }

void GameplayUIController::SetRandomBG() {
    // Gives 0 to 2, and the added 1 turns that into loops 1 to 3, so loop 0 stays reserved for
    // SetAnimBG. The recorded loop is stopped first, or two loops would write to the same image.
    const int r = Platform::Random::Range(0, 3);
    if (run_.cor_BG) StopCoroutine(run_.cor_BG);
    StartBGLoop(r + 1, true);
}

void GameplayUIController::StartBGLoop(int loop, bool record) {
    // The numbers are positions in bgSprites, and the loops differ in length: loop 1 has two
    // frames, loop 2 three, the others four.
    std::vector<int> frames;
    switch (loop) {
        case 0: frames = {0, 1, 2, 3}; break;
        case 1: frames = {6, 7}; break;
        case 2: frames = {8, 9, 10}; break;
        default: frames = {11, 12, 13, 14}; break;
    }
    // The list is moved into the coroutine's parameter, so the coroutine owns its frames across
    // the waits after this function has returned.
    auto handle = StartCoroutine(PlayBGAnim(std::move(frames), loop));
    if (record) run_.cor_BG = handle;
}

Platform::Routine GameplayUIController::PlayBGAnim(std::vector<int> frames, int loop) {
    for (int frame : frames) {
        // A frame beyond the sprite list leaves the picture as it is but still takes its time, so
        // the rhythm holds.
        if (bg && frame < static_cast<int>(bgSprites.size())) bg->sprite = bgSprites[static_cast<std::size_t>(frame)];
        co_await Platform::WaitForSeconds(kBackgroundFrameSeconds);
    }
    // A pass ends by starting a new coroutine and recording its handle, since the old handle
    // belongs to the pass now ending. The lists all have frames, and the wait after each keeps
    // this from recursing without pause.
    StartBGLoop(loop, true);
}

void MysteryBox::Start() {
    const int done = GameData::DoneLevelCount();
    if (countTxt) countTxt->text = std::to_string(done) + "/100";
    // Text and bar come from the same count: 37 finished levels give "37/100" and a fill of 0.37.
    if (fill) fill->SetFillAmount(static_cast<float>(done) / 100.f);
}

}  // namespace Plumvale
