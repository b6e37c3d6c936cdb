#pragma once
// The AdMob adapter's banner unit: one per Banner-type settings record, an MREC being a banner unit
// of size MREC. A unit owns at most one SDK banner view, created at its first load and then
// reused: placed by anchor or by coordinates, loaded, kept hidden while the game does not want it,
// and shown and hidden on request. It logs the banner funnel and the revenue.
//
// Every load carries its own start: an older answer is logged with its own duration and never
// ends the busy window of a newer load. A view that was destroyed, or a unit that is gone, hears
// nothing more.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TevoSDK/ads/AdmobManager.h"
#include "platform/engine/DateTime.h"

namespace Tevo {

class AdmobManager::Banner : public std::enable_shared_from_this<Banner> {
public:
    static constexpr double TIMEOUT_LOAD = 60.0;

    // Where the view goes: at an anchor, or at dp coordinates from the top left.
    struct Placement {
        std::optional<Platform::Sdk::Admob::AdPosition> anchor;
        int xDp = 0;
        int yDp = 0;
        friend bool operator==(const Placement&, const Placement&) = default;
    };

    // Editor preview of banner sizes; nothing in the running game uses it.
    struct AdSizeEditor {
        float width = 0.f;
        float height = 0.f;
        float canvasWidth = 0.f;
        float canvasHeight = 0.f;
        float WidthInPixel() const;
        float HeightInPixel() const;
        float ConvertDpToPixel(float v) const;
        float ConvertPixelToDp(float v) const;
        static const AdSizeEditor Banner;
        static const AdSizeEditor MediumRectangle;
        static const AdSizeEditor IABBanner;
        static const AdSizeEditor Leaderboard;
        static const AdSizeEditor Adaptive;
    };

    // Refuses a missing record with std::invalid_argument("AdUnitValue cannot be null").
    Banner(AdmobManager* context, const AdUnitValue* adUnitValue);
    ~Banner();
    Banner(const Banner&) = delete;
    Banner& operator=(const Banner&) = delete;

    const std::string& AdName() const { return adUnitValue_.name; }
    AdUnitSize BannerSize() const { return adUnitValue_.size; }
    bool IsShowing() const { return isShowing_; }
    bool IsAutoLoad() const { return !adUnitValue_.isManualLoad; }
    bool IsShowAfterLoaded() const { return adUnitValue_.isShowAfterLoaded; }

    void LoadAd();
    void ShowAd();
    void HideAd();

    void CreateBannerView();
    void DestroyAd();

    Platform::Sdk::Admob::AdSize GetAdSize() const;
    // The anchor of the record's position; none for LeftCenter, RightCenter and Custom.
    std::optional<Platform::Sdk::Admob::AdPosition> GetAdPosition() const;
    // Where a view of `size` goes for `record` on the current screen and safe area.
    static Placement PlaceView(const AdUnitValue& record, const Platform::Sdk::Admob::AdSize& size);

    int GetBannerHeightInPixel() const;
    // The placement by coordinates takes this as the banner's width.
    static int GetBannerWidthInPixel() { return 0; }
    static int ConvertPixelToDpInAdWorld(float pixels);
    static int ConvertDpToPixelInAdWorld(float dp);

    const std::shared_ptr<Platform::Sdk::Admob::BannerView>& View() const { return bannerView_; }

private:
    struct PendingLoad {
        std::uint64_t number = 0;
        Platform::DateTime start;
    };

    void RegisterEventHandlers(const std::shared_ptr<Platform::Sdk::Admob::BannerView>& view);
    // The start of this answer's own load (taken off the list), or none for an answer nobody asked.
    std::optional<Platform::DateTime> Settle(std::uint64_t number);
    void OnLoaded(std::uint64_t number);
    void OnLoadFailed(std::uint64_t number, const Platform::Sdk::Admob::LoadAdError& error);
    std::string Prefix() const;

    Platform::Ref<AdmobManager> context_;
    AdUnitValue adUnitValue_;
    std::shared_ptr<Platform::Sdk::Admob::BannerView> bannerView_;
    Platform::DateTime timeStartLoading_;  // never: MinValue
    bool isShowing_ = false;
    std::uint64_t current_ = 0;           // the newest load of the view
    std::vector<PendingLoad> pending_;    // loads of the view not answered yet
};

}  // namespace Tevo
