/*
 * Stands in for the AdMob and AppLovin adapters without reaching an ad SDK. Each adapter method
 * appends its name and arguments to calls, so the order of requests can be read back, and the
 * loaded and loading queries return preset flags. Init and the show methods also keep their
 * callback in a pending slot; nothing answers by itself. The caller then plays the SDK's part
 * through FinishInit, AnswerInterstitial, GrantReward, CloseRewarded or FailRewarded, which all go
 * through Answer.
 */
#include "TevoSDK/ads/ScriptedAdapters.h"

#include <utility>

namespace Tevo {

namespace {

// Spells flags as words in the call records, as in "LoadOpenAd(true)".
std::string B(bool v) { return v ? "true" : "false"; }

// Hands a kept callback its answer; a well-behaved adapter forgets it first.
template <class F, class... Args>
void Answer(F& pending, bool drop, Args&&... args) {
    // An answer with nothing pending does nothing, so a second answer after a dropped callback is
    // ignored.
    if (!pending) return;
    // With drop, the callback leaves the slot before it runs. If it starts another show, the new
    // callback lands in an empty slot and survives; clearing afterwards would erase it. Without
    // drop a copy runs and the original stays, so it can be answered again, and a callback that
    // replaces the slot does not destroy the function being run.
    F callback = drop ? std::exchange(pending, nullptr) : pending;
    callback(std::forward<Args>(args)...);
}

}  // namespace

// --- AdMob stand-in ---------------------------------------------------------------------------

void ScriptedAdmobAdapter::FinishInit() { Answer(pendingInit, dropAfterAnswer); }
void ScriptedAdmobAdapter::AnswerInterstitial(AdShowStatus status) { Answer(pendingInterstitial, dropAfterAnswer, status); }
// A reward and a close share one slot. With dropAfterAnswer set, GrantReward then CloseRewarded
// calls back once; without it the callback runs twice, first with ShowOK and the reward, then with
// ShowOK and no reward.
void ScriptedAdmobAdapter::GrantReward(AdRewarded reward) {
    Answer(pendingRewarded, dropAfterAnswer, AdShowStatus::ShowOK, std::optional<AdRewarded>(std::move(reward)));
}
// Closing without a reward still reports ShowOK, so only the empty optional tells it from a
// granted one.
void ScriptedAdmobAdapter::CloseRewarded() { Answer(pendingRewarded, dropAfterAnswer, AdShowStatus::ShowOK, std::nullopt); }
void ScriptedAdmobAdapter::FailRewarded(AdShowStatus status) { Answer(pendingRewarded, dropAfterAnswer, status, std::nullopt); }

// Only keeps the callback: initialization stays open until FinishInit, and a second Init replaces
// an unanswered callback.
void ScriptedAdmobAdapter::Init(std::function<void()> onInitialized) {
    calls.push_back("Init");
    pendingInit = std::move(onInitialized);
}
void ScriptedAdmobAdapter::WatingBeforeAutoLoadAdUnit(int seconds) {
    calls.push_back("WatingBeforeAutoLoadAdUnit(" + std::to_string(seconds) + ")");
}
void ScriptedAdmobAdapter::AutoLoadAdUnit() { calls.push_back("AutoLoadAdUnit"); }
void ScriptedAdmobAdapter::LoadOpenAd(bool isAutoShow) { calls.push_back("LoadOpenAd(" + B(isAutoShow) + ")"); }
void ScriptedAdmobAdapter::ShowOpenAd() { calls.push_back("ShowOpenAd"); }
void ScriptedAdmobAdapter::LoadBanner(const std::string& adName) { calls.push_back("LoadBanner(" + adName + ")"); }
void ScriptedAdmobAdapter::ShowBanner(const std::string& adName) { calls.push_back("ShowBanner(" + adName + ")"); }
void ScriptedAdmobAdapter::HideBanner(const std::string& adName) { calls.push_back("HideBanner(" + adName + ")"); }
void ScriptedAdmobAdapter::HideAllBanner() { calls.push_back("HideAllBanner"); }
void ScriptedAdmobAdapter::LoadMREC(const std::string& adName, bool isAutoShow) {
    calls.push_back("LoadMREC(" + adName + "," + B(isAutoShow) + ")");
}
void ScriptedAdmobAdapter::ShowMREC(const std::string& adName) { calls.push_back("ShowMREC(" + adName + ")"); }
void ScriptedAdmobAdapter::HideMREC(const std::string& adName) { calls.push_back("HideMREC(" + adName + ")"); }
void ScriptedAdmobAdapter::HideAllMREC() { calls.push_back("HideAllMREC"); }
void ScriptedAdmobAdapter::PauseBannerAllSize() { calls.push_back("PauseBannerAllSize"); }
void ScriptedAdmobAdapter::UnpauseBannerAllSize() { calls.push_back("UnpauseBannerAllSize"); }
// The query is const yet still adds to calls, so polling shows up among the recorded requests.
bool ScriptedAdmobAdapter::IsInterstitialLoaded(const std::string& adName) const {
    calls.push_back("IsInterstitialLoaded(" + adName + ")");
    return interstitialLoaded;
}
void ScriptedAdmobAdapter::LoadInterstitial(const std::string& adName) { calls.push_back("LoadInterstitial(" + adName + ")"); }
// The loaded flag is not consulted, and the outcome is whatever AnswerInterstitial is given. An
// empty onDone also overwrites the slot, leaving nothing to answer.
void ScriptedAdmobAdapter::ShowInterstitial(const std::string& adName, AdShowCallback onDone) {
    calls.push_back("ShowInterstitial(" + adName + ")");
    pendingInterstitial = std::move(onDone);
}
// Shares the slot with ShowInterstitial, so the later of two unanswered calls gets the answer. The
// timeout is recorded but no timer runs.
void ScriptedAdmobAdapter::LoadAndShowInterstitial(const std::string& adName, int timeOutLoad, AdShowCallback onDone) {
    calls.push_back("LoadAndShowInterstitial(" + adName + "," + std::to_string(timeOutLoad) + ")");
    pendingInterstitial = std::move(onDone);
}
bool ScriptedAdmobAdapter::IsRewardedVideoLoaded(const std::string& adName) const {
    calls.push_back("IsRewardedVideoLoaded(" + adName + ")");
    return rewardedLoaded;
}
void ScriptedAdmobAdapter::LoadRewardedVideo(const std::string& adName) { calls.push_back("LoadRewardedVideo(" + adName + ")"); }
void ScriptedAdmobAdapter::ShowRewardedVideo(const std::string& adName, AdRewardCallback onDone) {
    calls.push_back("ShowRewardedVideo(" + adName + ")");
    pendingRewarded = std::move(onDone);
}
void ScriptedAdmobAdapter::LoadAndShowRewardedVideo(const std::string& adName, int timeOutLoad, AdRewardCallback onDone) {
    calls.push_back("LoadAndShowRewardedVideo(" + adName + "," + std::to_string(timeOutLoad) + ")");
    pendingRewarded = std::move(onDone);
}
// A null view is recorded as "none"; otherwise its name is used, and the Ref itself is not kept.
void ScriptedAdmobAdapter::RegisterNativeAdCustom(Platform::Ref<Platform::Component> view) {
    calls.push_back(std::string("RegisterNativeAdCustom(") + (view ? view->name() : "none") + ")");
}
void ScriptedAdmobAdapter::UnregisterNativeAdCustom(Platform::Ref<Platform::Component> view) {
    calls.push_back(std::string("UnregisterNativeAdCustom(") + (view ? view->name() : "none") + ")");
}
void ScriptedAdmobAdapter::LoadNative(const std::string& adName, bool isAutoShow) {
    calls.push_back("LoadNative(" + adName + "," + B(isAutoShow) + ")");
}
void ScriptedAdmobAdapter::ShowNative(const std::string& adName) { calls.push_back("ShowNative(" + adName + ")"); }
void ScriptedAdmobAdapter::HideNative(const std::string& adName) { calls.push_back("HideNative(" + adName + ")"); }
void ScriptedAdmobAdapter::HideAllNative() { calls.push_back("HideAllNative"); }

// --- AppLovin stand-in ------------------------------------------------------------------------

void ScriptedApplovinAdapter::FinishInit() {
    // Set before the answer, so a callback that reads isInitialized already sees true.
    isInitialized = true;
    Answer(pendingInit, dropAfterAnswer);
}
void ScriptedApplovinAdapter::AnswerInterstitial(AdShowStatus status) { Answer(pendingInterstitial, dropAfterAnswer, status); }
void ScriptedApplovinAdapter::GrantReward(AdRewarded reward) {
    Answer(pendingRewarded, dropAfterAnswer, AdShowStatus::ShowOK, std::optional<AdRewarded>(std::move(reward)));
}
void ScriptedApplovinAdapter::CloseRewarded() { Answer(pendingRewarded, dropAfterAnswer, AdShowStatus::ShowOK, std::nullopt); }
void ScriptedApplovinAdapter::FailRewarded(AdShowStatus status) { Answer(pendingRewarded, dropAfterAnswer, status, std::nullopt); }

void ScriptedApplovinAdapter::Init(std::function<void()> onInitialized) {
    calls.push_back("Init");
    pendingInit = std::move(onInitialized);
}
void ScriptedApplovinAdapter::LoadOpenAd(bool isAutoShow) { calls.push_back("LoadOpenAd(" + B(isAutoShow) + ")"); }
void ScriptedApplovinAdapter::ShowOpenAd() { calls.push_back("ShowOpenAd"); }
// One method serves both banner kinds, with isMRec recorded as the second argument, as in
// "LoadBannerMRec(home,false)".
void ScriptedApplovinAdapter::LoadBannerMRec(const std::string& adName, bool isMRec) {
    calls.push_back("LoadBannerMRec(" + adName + "," + B(isMRec) + ")");
}
void ScriptedApplovinAdapter::ShowBannerMRec(const std::string& adName, bool isMRec) {
    calls.push_back("ShowBannerMRec(" + adName + "," + B(isMRec) + ")");
}
void ScriptedApplovinAdapter::HideBannerMRec(const std::string& adName, bool isMRec) {
    calls.push_back("HideBannerMRec(" + adName + "," + B(isMRec) + ")");
}
void ScriptedApplovinAdapter::HideAllBannerMRec(bool isMRec) { calls.push_back("HideAllBannerMRec(" + B(isMRec) + ")"); }
void ScriptedApplovinAdapter::PauseBannerAllSize() { calls.push_back("PauseBannerAllSize"); }
void ScriptedApplovinAdapter::UnpauseBannerAllSize() { calls.push_back("UnpauseBannerAllSize"); }
bool ScriptedApplovinAdapter::IsInterstitialLoaded(const std::string& adName) const {
    calls.push_back("IsInterstitialLoaded(" + adName + ")");
    return interstitialLoaded;
}
// Answers from its own flag, so loaded and loading can be set in any combination, even both at
// once.
bool ScriptedApplovinAdapter::IsInterstitialLoading(const std::string& adName) const {
    calls.push_back("IsInterstitialLoading(" + adName + ")");
    return interstitialLoading;
}
void ScriptedApplovinAdapter::LoadInterstitial(const std::string& adName, bool isAutoShow, int timeOutLoad, AdShowCallback onDone) {
    // Recorded before onDone is moved away, since a moved-from function could no longer tell
    // "callback" from "none": ("main", true, 5) with a callback gives
    // "LoadInterstitial(main,true,5,callback)".
    calls.push_back("LoadInterstitial(" + adName + "," + B(isAutoShow) + "," + std::to_string(timeOutLoad) + "," +
                    (onDone ? "callback" : "none") + ")");
    // A load without a callback must not wipe the one a pending show waits on.
    if (onDone) pendingInterstitial = std::move(onDone);
}
void ScriptedApplovinAdapter::ShowInterstitial(const std::string& adName, AdShowCallback onDone) {
    calls.push_back("ShowInterstitial(" + adName + ")");
    pendingInterstitial = std::move(onDone);
}
bool ScriptedApplovinAdapter::IsRewardedVideoLoaded(const std::string& adName) const {
    calls.push_back("IsRewardedVideoLoaded(" + adName + ")");
    return rewardedLoaded;
}
void ScriptedApplovinAdapter::LoadRewardedVideo(const std::string& adName, bool isAutoShow, int timeOutLoad, AdRewardCallback onDone) {
    calls.push_back("LoadRewardedVideo(" + adName + "," + B(isAutoShow) + "," + std::to_string(timeOutLoad) + "," +
                    (onDone ? "callback" : "none") + ")");
    // The same guard as for interstitials: without it a load with no callback would lose an
    // unanswered rewarded show.
    if (onDone) pendingRewarded = std::move(onDone);
}
// Unlike the load above, this stores onDone even when empty, so the earlier callback is replaced.
void ScriptedApplovinAdapter::ShowRewardedVideo(const std::string& adName, AdRewardCallback onDone) {
    calls.push_back("ShowRewardedVideo(" + adName + ")");
    pendingRewarded = std::move(onDone);
}

}  // namespace Tevo
