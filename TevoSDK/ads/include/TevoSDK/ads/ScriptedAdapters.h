/*
 * Lets code written against AdmobAdapter and ApplovinAdapter run with no ad SDK behind it. A test
 * sets the public fields to choose what the queries report, runs the caller, answers the callbacks
 * the caller handed in, and then checks the recorded calls. A request has to come before its
 * answer, because the answer goes to the callback that request left behind. Each class keeps its
 * own log and callbacks, so the order of calls between the two networks cannot be read from either
 * log. No lock guards this state, and even const queries write to it, so use each object from one
 * thread.
 */
#pragma once
// Stand-ins for the two network adapters, driven by a test: each call is recorded as
// "Operation(arg, ...)" in order, queries answer the public fields, and the callbacks handed in
// are kept until the test answers them. The rewarded stand-in keeps the reward contract
// (reward, then close answers nothing) unless told to misbehave.

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TevoSDK/ads/AdAdapters.h"

namespace Tevo {

// The largest finite float, so an "elapsed less than a window" test fails until a test sets a real
// value: with a 30 second window, kNoShow < 30 is false, while an elapsed time of 5 passes.
inline constexpr float kNoShow = std::numeric_limits<float>::max();

class ScriptedAdmobAdapter : public AdmobAdapter {
public:
    // Mutable because the const queries below append to it.
    mutable std::vector<std::string> calls;  // queries are recorded too
    // Compares whole entries, so "OpenAd" does not match "OpenAdLoading". The queries written
    // inline here record their bare name without parentheses. A match says nothing about position
    // or count; inspect `calls` directly for those.
    bool Called(std::string_view call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
    // Independent flags returned as they stand, so a test can also set up combinations such as
    // loading and loaded together.
    bool openAdLoading = false, openAdLoaded = false;
    bool interstitialLoaded = false, rewardedLoaded = false;
    float interstitialElapsed = kNoShow, rewardedElapsed = kNoShow;
    bool dropAfterAnswer = true;  // false: answers keep the callback, so an answer may come twice

    std::function<void()> pendingInit;
    // One slot for each format, so two callers of the same format cannot both be waiting here.
    AdShowCallback pendingInterstitial;
    AdRewardCallback pendingRewarded;

    // Answers the kept callbacks (nothing when none is kept).
    void FinishInit();
    void AnswerInterstitial(AdShowStatus status);
    void GrantReward(AdRewarded reward);       // (ShowOK, reward)
    void CloseRewarded();                      // (ShowOK, none)
    void FailRewarded(AdShowStatus status);    // (status, none)

    void Init(std::function<void()> onInitialized) override;
    void WatingBeforeAutoLoadAdUnit(int seconds) override;
    void AutoLoadAdUnit() override;
    bool OpenAdLoading() const override { calls.push_back("OpenAdLoading"); return openAdLoading; }
    bool OpenAdLoaded() const override { calls.push_back("OpenAdLoaded"); return openAdLoaded; }
    void LoadOpenAd(bool isAutoShow) override;
    void ShowOpenAd() override;
    void LoadBanner(const std::string& adName) override;
    void ShowBanner(const std::string& adName) override;
    void HideBanner(const std::string& adName) override;
    void HideAllBanner() override;
    void LoadMREC(const std::string& adName, bool isAutoShow) override;
    void ShowMREC(const std::string& adName) override;
    void HideMREC(const std::string& adName) override;
    void HideAllMREC() override;
    void PauseBannerAllSize() override;
    void UnpauseBannerAllSize() override;
    float adaptiveBannerHeight = 50.f;
    // Ignores the width and leaves no entry in `calls`, unlike the inline queries that do record
    // themselves.
    float GetAdaptiveBannerHeight(float) const override { return adaptiveBannerHeight; }
    bool IsInterstitialLoaded(const std::string& adName) const override;
    // Brings no callback, so this load gives AnswerInterstitial nothing to answer; the show and
    // the load-and-show calls do bring one.
    void LoadInterstitial(const std::string& adName) override;
    void ShowInterstitial(const std::string& adName, AdShowCallback onDone) override;
    void LoadAndShowInterstitial(const std::string& adName, int timeOutLoad, AdShowCallback onDone) override;
    float GetInterstitialShowTimeElapsed() const override { calls.push_back("GetInterstitialShowTimeElapsed"); return interstitialElapsed; }
    bool IsRewardedVideoLoaded(const std::string& adName) const override;
    void LoadRewardedVideo(const std::string& adName) override;
    void ShowRewardedVideo(const std::string& adName, AdRewardCallback onDone) override;
    void LoadAndShowRewardedVideo(const std::string& adName, int timeOutLoad, AdRewardCallback onDone) override;
    float GetRewardedVideoShowTimeElapsed() const override { calls.push_back("GetRewardedVideoShowTimeElapsed"); return rewardedElapsed; }
    void RegisterNativeAdCustom(Platform::Ref<Platform::Component> view) override;
    void UnregisterNativeAdCustom(Platform::Ref<Platform::Component> view) override;
    void LoadNative(const std::string& adName, bool isAutoShow) override;
    void ShowNative(const std::string& adName) override;
    void HideNative(const std::string& adName) override;
    void HideAllNative() override;

};

// Same scheme for the other interface, where banners and MRECs share one set of methods told apart
// by isMRec, and loading with automatic show is a flag on the load instead of a separate method.
class ScriptedApplovinAdapter : public ApplovinAdapter {
public:
    mutable std::vector<std::string> calls;  // queries are recorded too
    bool Called(std::string_view call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
    // Reported directly by IsInitialized, so a test can present a ready SDK without going through
    // Init.
    bool isInitialized = false;
    bool openAdLoading = false, openAdLoaded = false;
    bool interstitialLoaded = false, interstitialLoading = false, rewardedLoaded = false;
    float interstitialElapsed = kNoShow;
    float rewardedElapsed = kNoShow;
    bool dropAfterAnswer = true;

    std::function<void()> pendingInit;
    AdShowCallback pendingInterstitial;
    AdRewardCallback pendingRewarded;

    void FinishInit();
    void AnswerInterstitial(AdShowStatus status);
    void GrantReward(AdRewarded reward);
    void CloseRewarded();
    void FailRewarded(AdShowStatus status);

    void Init(std::function<void()> onInitialized) override;
    // Not recorded, so polling for readiness does not add entries to `calls`.
    bool IsInitialized() const override { return isInitialized; }
    float adaptiveBannerHeight = 50.f;
    float GetAdaptiveBannerHeight(float) const override { return adaptiveBannerHeight; }
    bool OpenAdLoading() const override { calls.push_back("OpenAdLoading"); return openAdLoading; }
    bool OpenAdLoaded() const override { calls.push_back("OpenAdLoaded"); return openAdLoaded; }
    void LoadOpenAd(bool isAutoShow) override;
    void ShowOpenAd() override;
    void LoadBannerMRec(const std::string& adName, bool isMRec) override;
    void ShowBannerMRec(const std::string& adName, bool isMRec) override;
    void HideBannerMRec(const std::string& adName, bool isMRec) override;
    void HideAllBannerMRec(bool isMRec) override;
    void PauseBannerAllSize() override;
    void UnpauseBannerAllSize() override;
    bool IsInterstitialLoaded(const std::string& adName) const override;
    bool IsInterstitialLoading(const std::string& adName) const override;
    // Takes a callback even when isAutoShow is false, so the single interstitial slot serves
    // callers of a plain load as well as callers of a show.
    void LoadInterstitial(const std::string& adName, bool isAutoShow, int timeOutLoad, AdShowCallback onDone) override;
    void ShowInterstitial(const std::string& adName, AdShowCallback onDone) override;
    float GetInterstitialShowTimeElapsed() const override { calls.push_back("GetInterstitialShowTimeElapsed"); return interstitialElapsed; }
    bool IsRewardedVideoLoaded(const std::string& adName) const override;
    void LoadRewardedVideo(const std::string& adName, bool isAutoShow, int timeOutLoad, AdRewardCallback onDone) override;
    void ShowRewardedVideo(const std::string& adName, AdRewardCallback onDone) override;
    float GetRewardedVideoShowTimeElapsed() const override { calls.push_back("GetRewardedVideoShowTimeElapsed"); return rewardedElapsed; }
};

}  // namespace Tevo
