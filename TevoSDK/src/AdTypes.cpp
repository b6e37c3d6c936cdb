/*
 * Converts the ad enums to text and back through one constant table per enum. ToString and the
 * Parse functions for an enum share its table, so a name written by one is read back by the other.
 * The two directions treat a miss differently: a value without a row gets the first row's name,
 * while an unknown name yields nullopt.
 */
#include "TevoSDK/AdTypes.h"

#include <array>
#include <utility>

namespace Tevo {

namespace {

// Scans the table in order and never returns null. The first row doubles as the fallback, so
// moving rows changes what an unlisted value prints: for kNetworks it is "None", for kTypes
// "Banner".
template <class E, std::size_t N>
const char* NameOf(const std::array<std::pair<E, const char*>, N>& names, E value) {
    for (const auto& [v, n] : names) {
        if (v == value) return n;
    }
    return names[0].second;
}

// Matches the whole name and its case: in kTypes "Banner" gives AdUnitType::Banner, while "banner"
// or an empty name gives nullopt.
template <class E, std::size_t N>
std::optional<E> ValueOf(const std::array<std::pair<E, const char*>, N>& names, std::string_view name) {
    for (const auto& [v, n] : names) {
        if (name == n) return v;
    }
    return std::nullopt;
}

constexpr std::array<std::pair<AdNetwork, const char*>, 4> kNetworks{{
    {AdNetwork::None, "None"}, {AdNetwork::Admob, "Admob"}, {AdNetwork::Ironsource, "Ironsource"}, {AdNetwork::Applovin, "Applovin"},
}};

constexpr std::array<std::pair<AdUnitType, const char*>, 6> kTypes{{
    {AdUnitType::Banner, "Banner"}, {AdUnitType::Interstitial, "Interstitial"}, {AdUnitType::Video, "Video"},
    {AdUnitType::Native, "Native"}, {AdUnitType::OpenAd, "OpenAd"}, {AdUnitType::NativeCustom, "NativeCustom"},
}};

// "Banner" is also a name in kTypes, so text must be parsed with the function for the enum it came
// from.
constexpr std::array<std::pair<AdUnitSize, const char*>, 6> kSizes{{
    {AdUnitSize::None, "None"}, {AdUnitSize::Adaptive, "Adaptive"}, {AdUnitSize::MREC, "MREC"},
    {AdUnitSize::Banner, "Banner"}, {AdUnitSize::IABBanner, "IABBanner"}, {AdUnitSize::Leaderboard, "Leaderboard"},
}};

constexpr std::array<std::pair<AdUnitPosition, const char*>, 10> kPositions{{
    {AdUnitPosition::Top, "Top"}, {AdUnitPosition::Bottom, "Bottom"}, {AdUnitPosition::TopLeft, "TopLeft"},
    {AdUnitPosition::TopRight, "TopRight"}, {AdUnitPosition::BottomLeft, "BottomLeft"},
    {AdUnitPosition::BottomRight, "BottomRight"}, {AdUnitPosition::Center, "Center"},
    {AdUnitPosition::LeftCenter, "LeftCenter"}, {AdUnitPosition::RightCenter, "RightCenter"},
    {AdUnitPosition::Custom, "Custom"},
}};

// The declared size must equal the number of rows. Too small fails to compile; too large leaves
// trailing pairs with a null name, which ValueOf would then compare as a string.
constexpr std::array<std::pair<AdShowStatus, const char*>, 13> kStatuses{{
    {AdShowStatus::ShowOK, "ShowOK"}, {AdShowStatus::LoadFailed, "LoadFailed"}, {AdShowStatus::ShowFailed, "ShowFailed"},
    {AdShowStatus::NoInternet, "NoInternet"}, {AdShowStatus::AdNotAvailable, "AdNotAvailable"},
    {AdShowStatus::RemoveAd, "RemoveAd"}, {AdShowStatus::AdUnitNotInit, "AdUnitNotInit"},
    {AdShowStatus::AdUnitNotExists, "AdUnitNotExists"}, {AdShowStatus::NoMediation, "NoMediation"},
    {AdShowStatus::AdBusyLoading, "AdBusyLoading"}, {AdShowStatus::AdBusyShowing, "AdBusyShowing"},
    {AdShowStatus::LoadTimeOut, "LoadTimeOut"}, {AdShowStatus::SDKNotInit, "SDKNotInit"},
}};

}  // namespace

// The returned pointers refer to string literals, so callers may keep them and must not free them.
const char* ToString(AdNetwork value) { return NameOf(kNetworks, value); }
const char* ToString(AdUnitType value) { return NameOf(kTypes, value); }
const char* ToString(AdUnitSize value) { return NameOf(kSizes, value); }
const char* ToString(AdUnitPosition value) { return NameOf(kPositions, value); }
const char* ToString(AdShowStatus value) { return NameOf(kStatuses, value); }

// An unknown name gives nullopt and not AdNetwork::None, so callers can tell a bad name from a
// configured "None".
std::optional<AdNetwork> ParseAdNetwork(std::string_view name) { return ValueOf(kNetworks, name); }
std::optional<AdUnitType> ParseAdUnitType(std::string_view name) { return ValueOf(kTypes, name); }
std::optional<AdUnitSize> ParseAdUnitSize(std::string_view name) { return ValueOf(kSizes, name); }
std::optional<AdUnitPosition> ParseAdUnitPosition(std::string_view name) { return ValueOf(kPositions, name); }
std::optional<AdShowStatus> ParseAdShowStatus(std::string_view name) { return ValueOf(kStatuses, name); }

}  // namespace Tevo
