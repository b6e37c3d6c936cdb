#pragma once
// Static access to the settings asset, the remote per-format ad switches and the ad impression
// counters. Every read goes to the asset, remote configuration or the preference store at the
// moment of the call; nothing is cached. Without an instance or a settings reference the reads
// answer the values of a fresh asset.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TevoSDK/AdTypes.h"
#include "TevoSDK/SdkSettings.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"

namespace Tevo {

class DataSdkManager : public Platform::Behaviour {
public:
    static constexpr float MIN_REAL_TIME_FROM_START = -99999.f;  // "never" of every ad time stamp
    static constexpr std::int64_t kDefaultAdmobAdValueDivide = 1000000;

    std::shared_ptr<const SdkSettings> sdkSettings;  // editor reference

    void Awake() override;
    static Platform::Ref<DataSdkManager> Instance();

    // Seconds away after which a resume is a new session; below 10 reads as 1800.
    static int SESSION_TIME_OUT();
    static bool ANALYTICS_LOW_MODE_ACTIVE();
    static bool ANALYTICS_HIGH_MODE_ACTIVE();
    static std::string APPSFLYER_DEV_KEY();
    static std::string APPSFLYER_APP_ID();
    static bool APPSFLYER_IS_DEBUG();
    static bool APPSFLYER_GET_CONVERSATION_DATA();
    static GoogleCmpDebugGeography CMP_DEBUG_GEO();
    static std::vector<std::string> CMP_TEST_DEVICES();
    static Platform::Ref<Platform::Component> CMP_PRIVACY_BUTTON();
    static AdNetwork MEDIATION();
    static AdNetwork OPEN_AD_NETWORK();
    static AdNetwork NATIVE_AD_NETWORK();
    static int WAIT_REMOTE_BEFORE_AUTO_INIT_ADUNIT();
    static bool IS_OPENAD_SHOW_IN_FIRST_OPEN();
    // An empty template when the asset names none or nothing is registered at its path.
    static Platform::Template PLAY_LOADING_TEMPLATE();
    static bool IS_CAN_SHOW_BANNER_DEFAULT();
    static AdShowStatus INTERS_SHOW_EDITOR_STATUS();
    static AdShowStatus REWARD_SHOW_EDITOR_STATUS();

    // New lists in settings order. An empty name takes every unit of the type.
    static std::vector<AdUnitValue> GetAdmobAdUnit(AdUnitType type, const std::string& name);
    static std::vector<AdUnitValue> ADMOB_BANNER_UNIT();  // MREC-sized units included
    static std::vector<AdUnitValue> ADMOB_INTERS_UNIT();
    static std::vector<AdUnitValue> ADMOB_REWARD_UNIT();
    static std::vector<AdUnitValue> ADMOB_NATIVE_UNIT();
    static std::optional<AdUnitValue> ADMOB_OPENAD_UNIT();  // the first OpenAd unit
    static std::vector<AdUnitValue> APPLOVIN_AD_UNITS();

    // Remote switches, read fresh each time; a missing remote value reads as switched on.
    static bool IsRemoveBanner();
    static bool IsRemoveInters();
    static bool IsRemoveOpenAd();
    static bool IsRemoveNative();
    static bool IsOpenAdShowInFirstOpen();
    // Divisor of AdMob paid values given in micros. A remote value below 1 cannot divide: it
    // logs one error line and reads as 1000000.
    static std::int64_t AdmobAdValueDivide();

    // Impression counters in the preference store; each write is stored at once.
    static int UserPropAdInterstitial();
    static void SetUserPropAdInterstitial(int value);
    static int UserPropAdReward();
    static void SetUserPropAdReward(int value);
    static int UserPropAdTotal();
    static void SetUserPropAdTotal(int value);

private:
    static const SdkSettings& Settings();
};

}  // namespace Tevo
