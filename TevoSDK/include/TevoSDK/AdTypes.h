#pragma once
// The ad records that the settings asset holds and the whole ad layer exchanges: networks, ad
// unit formats, sizes and placements, show results, and one configured ad unit. Every enum's
// name is output (events, settings files), so each has one ToString and one parser.

#include <optional>
#include <string>
#include <string_view>

namespace Tevo {

enum class AdNetwork { None = 0, Admob = 1, Ironsource = 2, Applovin = 3 };

enum class AdUnitType { Banner = 0, Interstitial = 1, Video = 2, Native = 3, OpenAd = 4, NativeCustom = 5 };

enum class AdUnitSize { None = 0, Adaptive = 1, MREC = 2, Banner = 3, IABBanner = 4, Leaderboard = 5 };

enum class AdUnitPosition {
    Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5,
    Center = 6, LeftCenter = 7, RightCenter = 8, Custom = 9,
};

enum class AdShowStatus {
    ShowOK = 0, LoadFailed = 1, ShowFailed = 2, NoInternet = 3, AdNotAvailable = 4, RemoveAd = 5,
    AdUnitNotInit = 6, AdUnitNotExists = 7, NoMediation = 8, AdBusyLoading = 9, AdBusyShowing = 10,
    LoadTimeOut = 11, SDKNotInit = 12,
};

const char* ToString(AdNetwork value);
const char* ToString(AdUnitType value);
const char* ToString(AdUnitSize value);
const char* ToString(AdUnitPosition value);
const char* ToString(AdShowStatus value);

// Exact, case-sensitive names; nullopt for anything else.
std::optional<AdNetwork> ParseAdNetwork(std::string_view name);
std::optional<AdUnitType> ParseAdUnitType(std::string_view name);
std::optional<AdUnitSize> ParseAdUnitSize(std::string_view name);
std::optional<AdUnitPosition> ParseAdUnitPosition(std::string_view name);
std::optional<AdShowStatus> ParseAdShowStatus(std::string_view name);

// One configured ad unit. A new record shows after loading and is otherwise zero, false or empty.
struct AdUnitValue {
    std::string name;
    std::string adUnitId;
    AdUnitType type = AdUnitType::Banner;
    AdUnitSize size = AdUnitSize::None;
    bool isManualLoad = false;
    bool isShowAfterLoaded = true;
    AdUnitPosition position = AdUnitPosition::Top;
    int x = 0;
    int y = 0;
    bool isCollapsible = false;
    int timeRefresh = 0;
    bool isSupportNotch = false;

    // The native refresh period, never below 10 s.
    int TimeRefresh() const { return timeRefresh < 10 ? 10 : timeRefresh; }
    AdUnitValue Clone() const { return *this; }
    friend bool operator==(const AdUnitValue&, const AdUnitValue&) = default;
};

}  // namespace Tevo
