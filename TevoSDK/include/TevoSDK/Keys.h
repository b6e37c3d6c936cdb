/*
 * Gives the services and ad layers one spelling for each text they share with remote
 * configuration, the preference store and the analytics reports. A remote key or user-property
 * name is used bare towards its service and gets a prefix when it becomes a preference-store key,
 * so the two uses cannot collide. The texts are a contract with data outside the program: changing
 * one leaves stored values unread, or splits a report into an old and a new name, without any
 * compile error.
 */
#pragma once
// The fixed texts of the services layer: remote keys, preference-store keys, user-property names
// and the analytics event and parameter names of the services and ad layers.

#include <string>
#include <string_view>

namespace Tevo {

struct Keys {
    struct RemoteConfig {
        // These are the bare names; the stored copy of the first one sits under
        // "tv_rc_ad_banner_active".
        static constexpr const char* AdBannerActive = "ad_banner_active";
        static constexpr const char* AdIntersActive = "ad_inters_active";
        static constexpr const char* AdOpenadActive = "ad_openad_active";
        static constexpr const char* AdNativeActive = "ad_native_active";
        static constexpr const char* AdOpenAdShowInFirstOpen = "ad_openad_show_in_first_open";
        // Names a number, not a switch: the divisor for paid values in micros, so with 1000000 a
        // paid 2500000 becomes 2.5.
        static constexpr const char* AdmobAdValueDivide = "ad_admob_value_divide";
        static constexpr const char* AppUnloadUnusedAssetsOnLowMemory = "app_unload_unused_assets_on_low_memory";
    };

    struct Prefs {
        // The stored copy of a remote value.
        static std::string ConvertKeyRemote(std::string_view remoteKey) { return "tv_rc_" + std::string(remoteKey); }
        // "ad_total" gives "tv_prop_ad_total", the same text as UserPropAdTotal. The first-open
        // pair does not match this way: passing "first_open_date" yields the key that holds the
        // version.
        static std::string ConvertKeyUserProp(std::string_view userProperty) { return "tv_prop_" + std::string(userProperty); }

        // The two first-open keys are crossed on purpose: installed games already hold the
        // version under "..._date" and the date under "..._version". Always go through these.
        static constexpr const char* UserPropFirstOpenVersion = "tv_prop_first_open_date";
        static constexpr const char* UserPropFirstOpenDate = "tv_prop_first_open_version";
        // The counters' keys must stay equal to the prefix plus the property name, or code that
        // builds the key and code that uses the constant would count in different places.
        static constexpr const char* UserPropAdInterstitial = "tv_prop_ad_interstitial";
        static constexpr const char* UserPropAdReward = "tv_prop_ad_reward";
        static constexpr const char* UserPropAdTotal = "tv_prop_ad_total";
    };

    struct UserProperty {
        // Reported names, without the store prefix; unlike the store keys, the first-open pair is
        // not crossed here.
        static constexpr const char* FirstOpenDate = "first_open_date";
        static constexpr const char* FirstOpenVersion = "first_open_version";
        // The property spells the format out, while events and the remote switch shorten it to
        // "inters"; one cannot be derived from the other.
        static constexpr const char* AdInterstitial = "ad_interstitial";
        static constexpr const char* AdReward = "ad_reward";
        static constexpr const char* AdTotal = "ad_total";
    };

    struct Event {
        static constexpr const char* EventOtherGameClick = "other_game_click";
        // FirebaseManager sends this one with the revenue as a floating parameter.
        static constexpr const char* AdImpression = "ad_impression";

        // Ad events are built as "ad_", the format, then the step; load and show each have a plain
        // name for the attempt and a suffixed one for its outcome.
        static constexpr const char* AdOpenAdLoad = "ad_openad_load";
        static constexpr const char* AdOpenAdLoadSuccess = "ad_openad_load_success";
        static constexpr const char* AdOpenAdLoadFailed = "ad_openad_load_failed";
        static constexpr const char* AdOpenAdShow = "ad_openad_show";
        static constexpr const char* AdOpenAdShowSuccess = "ad_openad_show_success";
        static constexpr const char* AdOpenAdShowFailed = "ad_openad_show_failed";

        // Banners have no show or show-failed event.
        static constexpr const char* AdBannerLoad = "ad_banner_load";
        static constexpr const char* AdBannerLoadSuccess = "ad_banner_load_success";
        static constexpr const char* AdBannerLoadFailed = "ad_banner_load_failed";
        static constexpr const char* AdBannerShowSuccess = "ad_banner_show_success";

        static constexpr const char* AdIntersLoad = "ad_inters_load";
        static constexpr const char* AdIntersLoadSuccess = "ad_inters_load_success";
        static constexpr const char* AdIntersLoadFailed = "ad_inters_load_failed";
        static constexpr const char* AdIntersShow = "ad_inters_show";
        static constexpr const char* AdIntersShowSuccess = "ad_inters_show_success";
        static constexpr const char* AdIntersShowFailed = "ad_inters_show_failed";

        // Rewarded ads are "reward" here, although their ad unit type is called Video.
        static constexpr const char* AdRewardLoad = "ad_reward_load";
        static constexpr const char* AdRewardLoadSuccess = "ad_reward_load_success";
        static constexpr const char* AdRewardLoadFailed = "ad_reward_load_failed";
        static constexpr const char* AdRewardShow = "ad_reward_show";
        static constexpr const char* AdRewardShowSuccess = "ad_reward_show_success";
        static constexpr const char* AdRewardShowFailed = "ad_reward_show_failed";

        static constexpr const char* AdNativeLoad = "ad_native_load";
        static constexpr const char* AdNativeLoadSuccess = "ad_native_load_success";
        static constexpr const char* AdNativeLoadFailed = "ad_native_load_failed";
        static constexpr const char* AdNativeShow = "ad_native_show";
        static constexpr const char* AdNativeShowSuccess = "ad_native_show_success";
        static constexpr const char* AdNativeShowFailed = "ad_native_show_failed";

        static constexpr const char* AppLowMemory = "app_low_memory";
        static constexpr const char* AppSessionStart = "app_sesion_start";  // spelled so in every report

        // Parameter names are keys of EventParams, so setting one twice in an event keeps only the
        // last value.
        static constexpr const char* ParamName = "name";
        // Text sent to Firebase is cut when longer than 100 code units: a message of 150 without
        // surrounding white space arrives as its first 99.
        static constexpr const char* ParamMessage = "message";
        static constexpr const char* ParamDuration = "duration";
        static constexpr const char* ParamStatus = "status";
        static constexpr const char* ParamAdPlatform = "ad_platform";
        static constexpr const char* ParamAdSource = "ad_source";
        static constexpr const char* ParamAdUnitName = "ad_unit_name";
        static constexpr const char* ParamAdFormat = "ad_format";
        static constexpr const char* ParamCurrency = "currency";
        // Through LogEvent a number stays a number in Firebase only with isParamHasNumber;
        // otherwise it is sent as text.
        static constexpr const char* ParamValue = "value";
    };
};

}  // namespace Tevo
