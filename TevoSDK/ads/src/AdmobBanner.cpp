/*
 * Runs one AdMob banner unit: builds its view, then loads, shows, hides and reports on it. ShowAd
 * without a view goes on to LoadAd, which creates the view through CreateBannerView, has the
 * handlers attached and sends a numbered request. The view's events come back to OnLoaded or
 * OnLoadFailed, where Settle matches the number to its start time so that analytics can report a
 * duration. timeStartLoading_ marks the busy window that holds back repeated loads, and isShowing_
 * records whether the unit should be visible, so it has to be set before a load begins.
 */
#include "TevoSDK/ads/AdmobBanner.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "TevoSDK/DataSdkManager.h"
#include "TevoSDK/ScreenUtils.h"
#include "TevoSDK/SdkUtils.h"
#include "TevoSDK/TevoLogger.h"
#include "TevoSDK/ads/AdmobUnits.h"
#include "platform/engine/Device.h"

namespace Tevo {

namespace Admob = Platform::Sdk::Admob;
using Platform::DateTime;
using Platform::WallClock;

namespace {

// Stands for "no load running" in timeStartLoading_. It lies so far in the past that the timeout
// test in LoadAd lets the next request through without a special case.
constexpr DateTime kNever = DateTime::MinValue();

bool High() { return DataSdkManager::ANALYTICS_HIGH_MODE_ACTIVE(); }

// Called from the constructor's initializer list, so a null record throws before a unit exists and
// the methods can read adUnitValue_ without a check.
const AdUnitValue& Required(const AdUnitValue* record) {
    if (!record) throw std::invalid_argument("AdUnitValue cannot be null");
    return *record;
}

bool IsTopPosition(AdUnitPosition position) {
    return position == AdUnitPosition::Top || position == AdUnitPosition::TopLeft || position == AdUnitPosition::TopRight;
}

}  // namespace

// --- editor preview sizes ------------------------------------------------------------------------

namespace {
float ScreenWidth() { return static_cast<float>(Platform::Device::Get().screenWidth); }
float ScreenHeight() { return static_cast<float>(Platform::Device::Get().screenHeight); }
}  // namespace

// A negative width means the full screen width. Other values are scaled by the height ratio, not
// by a width ratio: with canvasHeight 1000 on a screen 2000 pixels high, a width of 300 gives 600
// pixels.
float AdmobManager::Banner::AdSizeEditor::WidthInPixel() const {
    return width < 0.f ? ScreenWidth() : width * ScreenHeight() / canvasHeight;
}
float AdmobManager::Banner::AdSizeEditor::HeightInPixel() const { return height * ScreenHeight() / canvasHeight; }
// The two conversions use the same ratio of screen height to canvasHeight, so each undoes the
// other apart from float rounding.
float AdmobManager::Banner::AdSizeEditor::ConvertDpToPixel(float v) const { return ScreenHeight() * v / canvasHeight; }
float AdmobManager::Banner::AdSizeEditor::ConvertPixelToDp(float v) const { return canvasHeight * v / ScreenHeight(); }

const AdmobManager::Banner::AdSizeEditor AdmobManager::Banner::AdSizeEditor::Banner{260, 40, 1280, 800};
const AdmobManager::Banner::AdSizeEditor AdmobManager::Banner::AdSizeEditor::MediumRectangle{322, 270, 2160, 1080};
const AdmobManager::Banner::AdSizeEditor AdmobManager::Banner::AdSizeEditor::IABBanner{675, 85, 2690, 1440};
const AdmobManager::Banner::AdSizeEditor AdmobManager::Banner::AdSizeEditor::Leaderboard{1050, 130, 2690, 1440};
const AdmobManager::Banner::AdSizeEditor AdmobManager::Banner::AdSizeEditor::Adaptive{0, 100, 2690, 1440};

// --- the unit ------------------------------------------------------------------------------------

AdmobManager::Banner::Banner(AdmobManager* context, const AdUnitValue* adUnitValue)
    : context_(context), adUnitValue_(Required(adUnitValue)), timeStartLoading_(kNever) {}

// By now the handlers can no longer lock their weak pointer to the unit, so an event raised during
// Destroy does nothing here.
AdmobManager::Banner::~Banner() {
    if (bannerView_) bannerView_->Destroy();
}

std::string AdmobManager::Banner::Prefix() const { return "AdmobManager:Banner:" + AdName(); }

int AdmobManager::Banner::ConvertPixelToDpInAdWorld(float pixels) { return ScreenUtils::ConvertPixelToDp(pixels); }
int AdmobManager::Banner::ConvertDpToPixelInAdWorld(float dp) { return ScreenUtils::ConvertDpToPixel(dp); }

// None shares the standard banner size with Banner, as both leave the switch for the last return.
Admob::AdSize AdmobManager::Banner::GetAdSize() const {
    switch (adUnitValue_.size) {
        case AdUnitSize::Adaptive:
            return Admob::AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(Admob::AdSize::FullWidth);
        case AdUnitSize::MREC: return Admob::AdSize::MediumRectangle();
        case AdUnitSize::IABBanner: return Admob::AdSize::IABBanner();
        case AdUnitSize::Leaderboard: return Admob::AdSize::Leaderboard();
        case AdUnitSize::None:
        case AdUnitSize::Banner: break;
    }
    return Admob::AdSize::Banner();
}

namespace {

// LeftCenter, RightCenter and Custom have no anchor and give nullopt, which makes PlaceView work
// out coordinates for them when the size is fixed.
std::optional<Admob::AdPosition> AnchorOf(AdUnitPosition position) {
    switch (position) {
        case AdUnitPosition::Top: return Admob::AdPosition::Top;
        case AdUnitPosition::Bottom: return Admob::AdPosition::Bottom;
        case AdUnitPosition::TopLeft: return Admob::AdPosition::TopLeft;
        case AdUnitPosition::TopRight: return Admob::AdPosition::TopRight;
        case AdUnitPosition::BottomLeft: return Admob::AdPosition::BottomLeft;
        case AdUnitPosition::BottomRight: return Admob::AdPosition::BottomRight;
        case AdUnitPosition::Center: return Admob::AdPosition::Center;
        case AdUnitPosition::LeftCenter:
        case AdUnitPosition::RightCenter:
        case AdUnitPosition::Custom: break;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Admob::AdPosition> AdmobManager::Banner::GetAdPosition() const { return AnchorOf(adUnitValue_.position); }

int AdmobManager::Banner::GetBannerHeightInPixel() const {
    return ScreenUtils::ConvertDpToPixel(static_cast<float>(GetAdSize().height));
}

// Returns either an anchor with both coordinates 0, or no anchor and a top-left corner in dp.
// CreateBannerView tests the anchor to pick the matching Create overload.
AdmobManager::Banner::Placement AdmobManager::Banner::PlaceView(const AdUnitValue& record, const Admob::AdSize& size) {
    const auto anchor = AnchorOf(record.position);
    // Without a fixed size the edges cannot be worked out, so the x and y offsets and the notch
    // setting are ignored. A position that has no anchor falls back to Bottom.
    if (size.adaptive || size.width < 1 || size.height < 1) return {anchor.value_or(Admob::AdPosition::Bottom), 0, 0};
    // With no offsets the SDK's own anchor is enough, and the notch clamp below is skipped too.
    // LeftCenter, RightCenter and Custom go on even with zero offsets, since they have no anchor.
    if (record.x == 0 && record.y == 0 && anchor) return {anchor, 0, 0};

    // The sums are done in long long so that adding an offset to a screen size cannot overflow an
    // int.
    const auto& device = Platform::Device::Get();
    // Pixels, origin at the top left, y downwards. The banner's own width counts as 0.
    const long long W = device.screenWidth;
    const long long H = device.screenHeight;
    const long long h = ScreenUtils::ConvertDpToPixel(static_cast<float>(size.height));
    const long long x0 = ScreenUtils::ConvertDpToPixel(static_cast<float>(record.x));
    const long long y0 = ScreenUtils::ConvertDpToPixel(static_cast<float>(record.y));
    // Offsets are added to the base edge, so a negative y moves a bottom banner up: with H 2000, h
    // 100 and y0 -20, bottom is 1880 and middle is 930.
    const long long bottom = H - h + y0;
    const long long middle = (H - h) / 2 + y0;
    long long left = x0;
    long long top = y0;
    switch (record.position) {
        case AdUnitPosition::Top: left = W / 2 + x0; break;
        case AdUnitPosition::Bottom: left = W / 2 + x0, top = bottom; break;
        case AdUnitPosition::TopLeft: break;
        case AdUnitPosition::TopRight: left = W + x0; break;
        case AdUnitPosition::BottomLeft: top = bottom; break;
        case AdUnitPosition::BottomRight: left = W + x0, top = bottom; break;
        case AdUnitPosition::Center: left = W / 2 + x0, top = middle; break;
        case AdUnitPosition::LeftCenter: top = middle; break;
        case AdUnitPosition::RightCenter: left = W + x0, top = middle; break;
        case AdUnitPosition::Custom: break;
    }
    if (record.isSupportNotch) {
        // The safe area's y grows upwards from the bottom edge.
        const Platform::Rect& safe = device.safeArea;
        const long long xMin = static_cast<long long>(safe.x);
        const long long xMax = static_cast<long long>(safe.x + safe.width);
        const long long yMin = static_cast<long long>(safe.y);
        const long long yMax = static_cast<long long>(safe.y + safe.height);
        // Sideways, just the left edge is held inside the safe area, because the banner's width is
        // taken as 0 here.
        if (left < xMin) left = xMin;
        if (left > xMax) left = xMax;
        // H minus a safe-area y turns it into a distance from the top. With H 2000 and a safe area
        // from 60 to 1900, top is at least 100, and for h 100 at most 1840. The bottom limit is
        // applied last, so it wins when the banner is taller than the safe area.
        if (top < H - yMax) top = H - yMax;
        if (top + h > H - yMin) top = H - yMin - h;
    }
    return {std::nullopt, ScreenUtils::ConvertPixelToDp(static_cast<float>(left)),
            ScreenUtils::ConvertPixelToDp(static_cast<float>(top))};
}

// Resetting bannerView_ also cuts off the old view's handlers, since they compare the view that
// raised the event with this field. The showing flag is cleared even when there is no view.
void AdmobManager::Banner::DestroyAd() {
    isShowing_ = false;
    if (!bannerView_) return;
    bannerView_->Destroy();
    bannerView_.reset();
    // The destroyed view's loads will never answer: their busy window ends with them.
    pending_.clear();
    timeStartLoading_ = kNever;
}

void AdmobManager::Banner::CreateBannerView() {
    TevoLogger::Log(Prefix() + ": Creating banner view");
    // DestroyAd also clears isShowing_. LoadAd calls this method just when there is no view, so a
    // ShowAd that is under way keeps its flag.
    if (bannerView_) DestroyAd();
    const Admob::AdSize size = GetAdSize();
    const Placement placement = PlaceView(adUnitValue_, size);
    bannerView_ = placement.anchor ? Admob::BannerView::Create(adUnitValue_.adUnitId, size, *placement.anchor)
                                   : Admob::BannerView::Create(adUnitValue_.adUnitId, size, placement.xDp, placement.yDp);
    // The handlers are attached before a load is requested on the new view, so its first answer
    // already finds them.
    RegisterEventHandlers(bannerView_);
    TevoLogger::Log(Prefix() + ": Banner view created");
}

// The request is dropped silently when banners are removed or when another load began less than
// TIMEOUT_LOAD seconds ago. After that time a new load may start while the old one is still
// unanswered, which is why pending_ can hold several entries.
void AdmobManager::Banner::LoadAd() {
    if (DataSdkManager::IsRemoveBanner()) return;
    if (WallClock::Now().TotalSecondsSince(timeStartLoading_) < TIMEOUT_LOAD) return;
    const DateTime start = WallClock::Now();
    timeStartLoading_ = start;
    if (High()) AdmobManager::LogAdEvent("ad_banner_load", "name", AdName());
    if (!bannerView_) CreateBannerView();
    timeStartLoading_ = start;  // a view created just now may have replaced one with its loads
    Admob::AdRequest request;
    // The value names the screen edge: Top, TopLeft and TopRight give "top", and the other
    // positions, Center and Custom included, give "bottom".
    if (adUnitValue_.isCollapsible && adUnitValue_.size != AdUnitSize::MREC) {
        request.extras.emplace_back("collapsible", IsTopPosition(adUnitValue_.position) ? "top" : "bottom");
    }
    const std::uint64_t number = bannerView_->LoadAd(request);
    // Settle needs the newest number to tell a late answer from the current one. Each entry keeps
    // its own start because timeStartLoading_ is overwritten by the next load.
    current_ = number;
    pending_.push_back({number, start});
    // A load made ahead of time must leave the view hidden until ShowAd.
    if (!isShowing_) HideAd();
    TevoLogger::Log(Prefix() + ": Loading banner ad");
}

void AdmobManager::Banner::ShowAd() {
    if (DataSdkManager::IsRemoveBanner()) return;
    TevoLogger::Log(Prefix() + ": Show banner ad");
    // The flag goes up before LoadAd, which would otherwise hide the new view again. A view that
    // already exists is shown as it is, without a new request.
    isShowing_ = true;
    if (bannerView_) {
        bannerView_->Show();
    } else {
        LoadAd();
    }
}

// Useful without a view too: the cleared flag makes a later LoadAd keep its view hidden.
void AdmobManager::Banner::HideAd() {
    isShowing_ = false;
    TevoLogger::Log(Prefix() + ": Hide banner ad");
    if (bannerView_) bannerView_->Hide();
}

// Takes a load out of pending_ and returns its start, or nullopt if the number is unknown or was
// already answered. If load 1 times out and load 2 starts, a late answer to 1 returns the start of
// 1 but leaves the busy window of 2 open.
std::optional<DateTime> AdmobManager::Banner::Settle(std::uint64_t number) {
    const auto it = std::find_if(pending_.begin(), pending_.end(), [&](const PendingLoad& p) { return p.number == number; });
    if (it == pending_.end()) return std::nullopt;
    const DateTime start = it->start;
    pending_.erase(it);
    // Only the newest load's answer ends the busy window.
    if (number == current_) timeStartLoading_ = kNever;
    return start;
}

// Reached through own(), which has checked that bannerView_ is the live view that raised the
// event, so no null test is needed.
void AdmobManager::Banner::OnLoaded(std::uint64_t number) {
    const Admob::ResponseInfo* response = bannerView_->GetResponseInfo();
    TevoLogger::Log(Prefix() + ": Banner view loaded an ad with response : " +
                    (response ? Admob::ToString(*response) : std::string("null")));
    // Settling comes before the High() test so that the busy window closes even when no event is
    // sent. A load without an entry reports duration 0.
    const auto start = Settle(number);
    const std::int32_t duration = start ? AdmobDetail::DurationSince(*start) : 0;
    if (!High()) return;
    const auto info = AdmobManager::GetLoadAdInfo(response, true, true, AdmobManager::kDefaultAdSource);
    EventParams params{{"name", AdName()}, {"ad_source", info.adSource}, {"duration", duration}};
    params.Set("status", info.responses ? EventValue(*info.responses) : EventValue(std::monostate{}));
    AdmobManager::LogAdEvent("ad_banner_load_success", std::move(params));
}

// Unlike a successful load, a failure is reported whatever High() says.
void AdmobManager::Banner::OnLoadFailed(std::uint64_t number, const Admob::LoadAdError& error) {
    TevoLogger::Log(Prefix() + ": Banner view failed to load an ad with error : " + Admob::ToString(error));
    const auto start = Settle(number);
    const std::int32_t duration = start ? AdmobDetail::DurationSince(*start) : 0;
    const auto info = AdmobManager::GetLoadAdInfo(error.responseInfo ? &*error.responseInfo : nullptr, false, true,
                                                  AdmobManager::kDefaultAdSource);
    // Code 3 with the text "No fill" gives the message "[Error 3] No fill". When there are no
    // adapter responses, the second bracket of the status stays empty.
    AdmobManager::LogAdEvent("ad_banner_load_failed",
                             EventParams{{"name", AdName()},
                                         {"message", fmt::format("[Error {0}] {1}", error.code, error.message)},
                                         {"duration", duration},
                                         {"ad_source", info.adSource},
                                         {"status", "[" + SdkUtils::GetInternetString() + "] [" + info.responses.value_or("") + "]"}});
}

// The unit must already be owned by a shared_ptr, as it is when InitAdUnit builds it, or the weak
// pointer is empty and no handler acts. Strong pointers would form a cycle, because the unit owns
// the view and the view holds the handlers.
void AdmobManager::Banner::RegisterEventHandlers(const std::shared_ptr<Admob::BannerView>& view) {
    const std::weak_ptr<Banner> weak = weak_from_this();
    const std::weak_ptr<Admob::BannerView> weakView = view;
    // Each handler acts only while the unit lives and the view is still the unit's own.
    const auto own = [weak, weakView]() -> std::shared_ptr<Banner> {
        // The returned shared_ptr keeps the unit alive until the handler has finished.
        auto self = weak.lock();
        const auto raised = weakView.lock();
        if (!self || !raised || raised != self->bannerView_) return nullptr;
        return self;
    };
    view->OnBannerAdLoaded.AddListener([own](std::uint64_t number) {
        if (const auto self = own()) self->OnLoaded(number);
    });
    view->OnBannerAdLoadFailed.AddListener([own](std::uint64_t number, const Admob::LoadAdError& error) {
        if (const auto self = own()) self->OnLoadFailed(number, error);
    });
    view->OnAdPaid.AddListener([own](std::optional<Admob::AdValue> value) {
        const auto self = own();
        if (!self) return;
        TevoLogger::Log(value ? fmt::format("AdmobManager:Banner:{0}: Banner view paid {1} {2}", self->AdName(),
                                            value->valueMicros, value->currencyCode)
                              : self->Prefix() + ": Banner view paid none");
        AdmobManager::LogRevenue(value, self->adUnitValue_.adUnitId, self->adUnitValue_.type, self->bannerView_->GetResponseInfo());
    });
    view->OnAdImpressionRecorded.AddListener([own] {
        const auto self = own();
        if (!self) return;
        TevoLogger::Log(self->Prefix() + ": Banner view recorded an impression");
        if (High()) {
            AdmobManager::LogAdEvent("ad_banner_show_success",
                                     EventParams{{"name", self->AdName()},
                                                 {"ad_source", AdmobManager::GetAdSource(self->bannerView_->GetResponseInfo(),
                                                                                         AdmobManager::kDefaultAdSource)}});
        }
    });
    view->OnAdClicked.AddListener([own] {
        if (const auto self = own()) TevoLogger::Log(self->Prefix() + ": Banner view was clicked");
    });
    view->OnAdFullScreenContentOpened.AddListener([own] {
        const auto self = own();
        if (!self) return;
        TevoLogger::Log(self->Prefix() + ": Banner view full screen content opened");
        // From here on PauseBannerAllSize counts the unit as visible, and a later LoadAd no longer
        // hides the view.
        self->isShowing_ = true;
    });
    view->OnAdFullScreenContentClosed.AddListener([own] {
        if (const auto self = own()) TevoLogger::Log(self->Prefix() + ": Banner view full screen content closed");
    });
}

}  // namespace Tevo
