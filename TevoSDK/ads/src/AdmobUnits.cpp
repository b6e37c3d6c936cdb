/*
 * Runs the life of the full-screen ad units: app-open, interstitial and rewarded video each load
 * an ad, show it, report its events and reload. For the last two, a load is tracked by a request
 * that a time-out and the SDK's answer compete to settle, and a show by a session that owns the ad
 * until it ends. Event handlers are attached at load time, before a session exists, so they reach
 * it through a slot that ShowAd fills and EndShow empties. Callbacks are taken out before they are
 * called, so an ended show can't answer its caller again. Handlers and timers hold units weakly,
 * so a pending answer doesn't keep a unit alive.
 */
#include "TevoSDK/ads/AdmobUnits.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "TevoSDK/DataSdkManager.h"
#include "TevoSDK/SdkUtils.h"
#include "TevoSDK/TevoLogger.h"
#include "TevoSDK/Timer.h"
#include "TevoSDK/ads/AdsManager.h"
#include "LateReward.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace Tevo {

namespace Admob = Platform::Sdk::Admob;
using Platform::DateTime;
using Platform::WallClock;

namespace AdmobDetail {

// Whole seconds for the load events, cut toward zero: 3.9 becomes 3. The wall clock can be set
// back during a load, so the result may be negative.
std::int32_t DurationSince(const DateTime& start) {
    const double seconds = std::trunc(WallClock::Now().TotalSecondsSince(start));
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    // The limits are tested before the cast, because converting a double that doesn't fit the
    // integer is undefined.
    if (seconds <= lo) return std::numeric_limits<std::int32_t>::min();
    if (seconds >= hi) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(seconds);
}

}  // namespace AdmobDetail

namespace {

using AdmobDetail::DurationSince;

// A stamp so far in the past that its age exceeds any of the busy windows. Setting a start time to
// it ends the window, with no separate flag to keep in step.
constexpr DateTime kNever = DateTime::MinValue();

double SecondsSince(const DateTime& stamp) { return WallClock::Now().TotalSecondsSince(stamp); }
// Same clock as the one the manager subtracts from for the time since the last show, so
// lastTimeShown_ has to be stamped with it and not with WallClock.
float RealNow() { return static_cast<float>(Platform::Time::realtimeSinceStartup()); }
bool Offline() { return Platform::Application::internetReachability() == Platform::NetworkReachability::NotReachable; }
// Switches the request, load success and impression events on. Failure events are sent whatever
// this says.
bool High() { return DataSdkManager::ANALYTICS_HIGH_MODE_ACTIVE(); }

std::string Message(const Admob::AdError& error) { return fmt::format("[Error {0}] {1}", error.code, error.message); }
constexpr const char* kNullMessage = "[Error] Ad null error";

// The pointer leads into the caller's optional, so it must not be kept beyond the call that
// received the error.
const Admob::ResponseInfo* ResponseOf(const std::optional<Admob::LoadAdError>& error) {
    return error && error->responseInfo ? &*error->responseInfo : nullptr;
}

// --- the funnel ---

void RequestEvent(const char* event, const std::string& name) {
    if (High()) AdmobManager::LogAdEvent(event, "name", name);
}

void LoadSuccessEvent(const char* event, const std::string& name, std::int32_t duration, const Admob::ResponseInfo* response) {
    if (!High()) return;
    const auto info = AdmobManager::GetLoadAdInfo(response, true, true, AdmobManager::kDefaultAdSource);
    EventParams params{{"name", name}, {"duration", duration}, {"ad_source", info.adSource}};
    // Without adapter entries the status is sent as an explicit empty value, so the key is present
    // in every event of this kind.
    params.Set("status", info.responses ? EventValue(*info.responses) : EventValue(std::monostate{}));
    AdmobManager::LogAdEvent(event, std::move(params));
}

void LoadFailedEvent(const char* event, const std::string& name, const std::string& message, std::int32_t duration,
                     const Admob::ResponseInfo* response) {
    // Nothing was loaded, so the source comes from the response's mediation class name, or from
    // the default when there is no response.
    const auto info = AdmobManager::GetLoadAdInfo(response, false, true, AdmobManager::kDefaultAdSource);
    AdmobManager::LogAdEvent(event, EventParams{{"name", name},
                                                {"message", message},
                                                {"duration", duration},
                                                {"ad_source", info.adSource},
                                                {"status", "[" + SdkUtils::GetInternetString() + "] [" + info.responses.value_or("") + "]"}});
}

void ImpressionEvent(const char* event, const std::string& name, const Admob::ResponseInfo* response) {
    if (!High()) return;
    // The source is read from the ad that raised the event, not from the unit's current ad, which
    // may already be another one.
    AdmobManager::LogAdEvent(event, EventParams{{"name", name}, {"ad_source", AdmobManager::GetAdSource(response, AdmobManager::kDefaultAdSource)}});
}

void ShowFailedEvent(const char* event, const std::string& name, const std::string& message, const Admob::ResponseInfo* response) {
    AdmobManager::LogAdEvent(event, EventParams{{"name", name},
                                                {"message", message},
                                                {"ad_source", AdmobManager::GetAdSource(response, AdmobManager::kDefaultAdSource)}});
}

// For log lines only: the amount stays in micros as received, while LogRevenue does the conversion
// for analytics.
std::string PaidText(const std::optional<Admob::AdValue>& value) {
    return value ? fmt::format("{} {}", value->valueMicros, value->currencyCode) : std::string("none");
}

const AdUnitValue& Required(const AdUnitValue* record) {
    // The constructors call this from their initializer lists, so a null record stops construction
    // before any member reads it.
    if (!record) throw std::invalid_argument("AdUnitValue cannot be null");
    return *record;
}

// The SDK's answer reaches a unit only while it lives; an ad nobody takes is destroyed.
template <class Unit, class F>
Admob::FullScreenAd::LoadCallback ToUnit(const std::shared_ptr<Unit>& unit, F f) {
    // Only a weak pointer goes into the callback, so a load in flight doesn't keep its unit alive.
    // Once locked, the unit lives at least until f returns.
    return [weak = std::weak_ptr<Unit>(unit), f = std::move(f)](std::shared_ptr<Admob::FullScreenAd> ad,
                                                               std::optional<Admob::LoadAdError> error) {
        if (const auto self = weak.lock()) {
            f(*self, std::move(ad), error);
        } else if (ad) {
            ad->Destroy();
        }
    };
}

// A new load request of a unit, with its time-out armed on scaled game time when it has one.
template <class Request, class OnTimeOut>
std::shared_ptr<Request> NewRequest(bool autoShow, int timeOut, typename Request::CallbackType callback, std::mutex& lock,
                                    OnTimeOut onTimeOut) {
    // Shared, because the unit, the load callback and the timer each hold the request and may let
    // go of it in any order.
    auto request = std::make_shared<Request>();
    request->autoShow = autoShow;
    request->timeOut = timeOut;
    request->callback = std::move(callback);
    request->start = WallClock::Now();
    if (timeOut > 0) {
        // Armed before the timer exists, so a timer that fires finds the request in the armed
        // state. With a time-out of 0 or less neither is set up.
        request->ArmTimeOut(lock);
        request->timeOutHandle = Timer::Delay(static_cast<float>(timeOut), [request, onTimeOut] { onTimeOut(request); });
    }
    return request;
}

// The first steps of a load result: a second result of one request is logged and its ad
// destroyed (nullopt). Otherwise the request's time-out stops, the unit's busy window ends when
// the request is its latest, and the answer says whether the caller may still hear the result.
template <class Request>
std::optional<bool> Settle(const std::shared_ptr<Request>& request, std::shared_ptr<Request>& latest,
                           DateTime& timeStartLoading, std::mutex& lock, const std::string& prefix,
                           const std::shared_ptr<Admob::FullScreenAd>& ad) {
    // One request may be settled once. A second answer must not replace the ad or call the caller
    // again.
    if (request->settled) {
        TevoLogger::LogWarning(prefix + ": a second load result of one request is ignored");
        if (ad) ad->Destroy();
        return std::nullopt;
    }
    request->settled = true;
    // Disarming decides the race between result and timer: whoever finds the time-out still armed
    // may answer, and the other gets false. It goes through the unit's lock so that both can't
    // win.
    const bool timeOutStillArmed = request->DisarmTimeOut(lock);
    // The stop is posted to the main thread instead of being made here. The handle is copied into
    // the task, so it doesn't depend on the request living on.
    if (timeOutStillArmed) Platform::MainThread::Post([handle = request->timeOutHandle] { Timer::Stop(handle); });
    // Only this request's own result ends its busy window.
    if (request == latest) {
        // latest refers to the unit's own request_, so this clears the member. An answer to an
        // older request leaves the newer load marked as busy.
        latest.reset();
        timeStartLoading = kNever;
    }
    // With no time-out the result may be passed on. With a limit of 5, a result after 3 seconds
    // may be passed on, but one after 8 may not, as the caller was already told that no ad is
    // available.
    return request->timeOut <= 0 || timeOutStillArmed;
}

// A load that brought no ad: its line (the error, or neither ad nor error) and its funnel event.
void LogLoadFailure(const std::string& prefix, const char* format, const char* event, const std::string& name,
                    std::int32_t duration, const std::shared_ptr<Admob::FullScreenAd>& ad,
                    const std::optional<Admob::LoadAdError>& error) {
    // Kept as the event's message when the SDK gives neither an ad nor an error, so that the event
    // still carries a text.
    std::string message = kNullMessage;
    if (error) {
        TevoLogger::Log(prefix + ": " + format + " ad failed to load an ad with error : " + Admob::ToString(*error));
        message = Message(*error);
    } else {
        TevoLogger::Log(prefix + ": Unexpected error: " + format + " load event fired with null ad and null error");
    }
    // An ad that came together with an error counts as a failure and is released here, since no
    // unit takes it over.
    if (ad) ad->Destroy();
    LoadFailedEvent(event, name, message, duration, ResponseOf(error));
}

}  // namespace

// ===== app-open ===================================================================================

AdmobManager::OpenAd::OpenAd(AdmobManager* context, const AdUnitValue* adUnitValue)
    : context_(context), adUnitValue_(Required(adUnitValue)), timeStartLoading_(kNever),
      expireTime_(WallClock::Now().AddSeconds(TIME_EXPIRED)) {}

AdmobManager::OpenAd::~OpenAd() {
    if (appOpenAd_) appOpenAd_->Destroy();
}

// Derived from the start stamp. A load whose answer never comes stops counting as busy after
// TIMEOUT_LOAD seconds, so it can't block later loads for good.
bool AdmobManager::OpenAd::IsLoading() const { return SecondsSince(timeStartLoading_) < TIMEOUT_LOAD; }

// An app-open ad also ages: past expireTime_ it counts as not loaded even if the SDK would still
// show it.
bool AdmobManager::OpenAd::IsLoaded() const {
    return appOpenAd_ && appOpenAd_->CanShowAd() && WallClock::Now() < expireTime_;
}

void AdmobManager::OpenAd::DestroyAd() {
    if (!appOpenAd_) return;
    appOpenAd_->Destroy();
    appOpenAd_.reset();
}

void AdmobManager::OpenAd::LoadAd(bool isAutoShow) {
    // Returns without a word when app-open ads are removed or a load is running; this format has
    // no caller callback to answer.
    if (DataSdkManager::IsRemoveOpenAd() || IsLoading()) return;
    const DateTime start = WallClock::Now();
    // Set before the load is started. If the answer came during the Load call, a later assignment
    // would undo its reset and leave the unit looking busy.
    timeStartLoading_ = start;
    DestroyAd();
    TevoLogger::Log("AdmobManager:OpenAds: Loading app open ad");
    RequestEvent("ad_openad_load", AdName());
    // Numbers the loads so that an answer can be told from that of a newer one. If load 1 outlasts
    // its window and load 2 starts, the answer to 1 doesn't end the busy window of 2.
    const std::uint64_t id = ++request_;
    Admob::FullScreenAd::Load(Admob::AdFormat::AppOpen, adUnitValue_.adUnitId, Admob::AdRequest{},
                              ToUnit(shared_from_this(), [id, start, isAutoShow](OpenAd& unit, auto ad, const auto& error) {
                                  unit.OnLoaded(id, start, isAutoShow, std::move(ad), error);
                              }));
}

void AdmobManager::OpenAd::OnLoaded(std::uint64_t request, const DateTime& start, bool autoShow,
                                    std::shared_ptr<Admob::FullScreenAd> ad, const std::optional<Admob::LoadAdError>& error) {
    // Measured from the start handed along with this load, because the member may already hold the
    // stamp of a newer one.
    const std::int32_t duration = DurationSince(start);
    // An older load's result leaves the newer load's busy window alone.
    if (request == request_) timeStartLoading_ = kNever;
    if (!ad || error) {
        std::string message = kNullMessage;
        if (error) {
            TevoLogger::Log("AdmobManager:OpenAds: App open ad failed to load an ad with error: " + Admob::ToString(*error));
            message = Message(*error);
        } else {
            TevoLogger::Log("AdmobManager:OpenAds: Unexpected error: App open ad load event fired with  null ad and null error");
        }
        if (ad) ad->Destroy();
        LoadFailedEvent("ad_openad_load_failed", AdName(), message, duration, ResponseOf(error));
        return;
    }
    LoadSuccessEvent("ad_openad_load_success", AdName(), duration, &ad->GetResponseInfo());
    TevoLogger::Log("AdmobManager:OpenAds: App open ad loaded with response : " + Admob::ToString(ad->GetResponseInfo()));
    // An ad from another overlapping load may already be stored; it is destroyed before the new
    // one takes its place.
    DestroyAd();
    appOpenAd_ = std::move(ad);
    // The lifetime counts from the arrival of the ad, not from the moment it was requested.
    expireTime_ = WallClock::Now().AddSeconds(TIME_EXPIRED);
    RegisterEventHandlers(appOpenAd_);
    // Comes last, after the ad, its expiry and its handlers are in place: IsLoaded reads the first
    // two, and the show's events need the third.
    if (autoShow) ShowAd();
}

void AdmobManager::OpenAd::ShowAd() {
    if (DataSdkManager::IsRemoveOpenAd()) return;
    if (!IsLoaded()) {
        TevoLogger::Log("AdmobManager:OpenAds: App open ad is not ready yet");
        return;
    }
    TevoLogger::Log("AdmobManager:OpenAds: Showing app open ad");
    RequestEvent("ad_openad_show", AdName());
    // Marks a full-screen ad as running for the rest of the ads layer. The closed and failed
    // handlers set it back to kNever, so a new way of ending a show has to do so too.
    AdsManager::SetLastTimeCallShowFullScreenAd(RealNow());
    appOpenAd_->Show();
}

void AdmobManager::OpenAd::RegisterEventHandlers(const std::shared_ptr<Admob::FullScreenAd>& ad) {
    const std::weak_ptr<OpenAd> weak = weak_from_this();
    // The ad holds its listeners, so a listener holding the ad strongly would form a ring and keep
    // it from being freed. Each handler locks the weak pointers and gives up if one has expired.
    const std::weak_ptr<Admob::FullScreenAd> weakAd = ad;
    ad->OnAdPaid.AddListener([weak, weakAd](std::optional<Admob::AdValue> value) {
        const auto self = weak.lock();
        const auto raised = weakAd.lock();
        if (!self || !raised) return;
        TevoLogger::Log("AdmobManager:OpenAds: App open ad paid " + PaidText(value));
        AdmobManager::LogRevenue(value, self->adUnitValue_.adUnitId, self->adUnitValue_.type, &raised->GetResponseInfo());
    });
    ad->OnAdImpressionRecorded.AddListener([weak, weakAd] {
        const auto self = weak.lock();
        const auto raised = weakAd.lock();
        if (!self || !raised) return;
        TevoLogger::Log("AdmobManager:OpenAds: App open ad recorded an impression");
        ImpressionEvent("ad_openad_show_success", self->AdName(), &raised->GetResponseInfo());
        // Reported on the recorded impression, not on opening or closing, so a show that fails to
        // open doesn't count as a success.
        AdsManager::OnFullAdShowSuccess();
    });
    ad->OnAdClicked.AddListener([weak] {
        if (weak.lock()) TevoLogger::Log("AdmobManager:OpenAds: App open ad was clicked");
    });
    ad->OnAdFullScreenContentOpened.AddListener([weak] {
        if (weak.lock()) TevoLogger::Log("AdmobManager:OpenAds: App open ad full screen content opened");
    });
    ad->OnAdFullScreenContentClosed.AddListener([weak] {
        const auto self = weak.lock();
        if (!self) return;
        TevoLogger::Log("AdmobManager:OpenAds: App open ad full screen content closed");
        AdsManager::SetLastTimeCallShowFullScreenAd(AdsManager::kNever);
        // The shown ad is still stored in appOpenAd_ here; the next load that goes ahead destroys
        // it before asking for a new one.
        if (self->IsAutoLoad()) self->LoadAd(false);
    });
    ad->OnAdFullScreenContentFailed.AddListener([weak, weakAd](Admob::AdError error) {
        const auto self = weak.lock();
        const auto raised = weakAd.lock();
        if (!self || !raised) return;
        TevoLogger::Log("AdmobManager:OpenAds: App open ad failed to open full screen content with error: " + Admob::ToString(error));
        ShowFailedEvent("ad_openad_show_failed", self->AdName(), Message(error), &raised->GetResponseInfo());
        AdsManager::SetLastTimeCallShowFullScreenAd(AdsManager::kNever);
        if (self->IsAutoLoad()) self->LoadAd(false);
    });
}

// ===== interstitial ===============================================================================

AdmobManager::Interstitial::Interstitial(AdmobManager* context, const AdUnitValue* adUnitValue)
    : context_(context), adUnitValue_(Required(adUnitValue)), timeStartLoading_(kNever) {}

// Ends the waiting ad as well as the shows still running. No caller is answered from here; the
// callbacks go away with their sessions.
AdmobManager::Interstitial::~Interstitial() {
    DestroyAd();
    // Shows still running end with the unit; their ads and event handlers go with them.
    for (const auto& slot : slots_) {
        if (slot->session && slot->session->ad) slot->session->ad->Destroy();
        // Breaks a ring: the ad holds its listeners, these hold the slot, the slot holds the
        // session and the session holds the ad. Without the reset, none of them would be freed.
        if (slot->session) slot->session->ad.reset();
        slot->session.reset();
    }
}

std::string AdmobManager::Interstitial::Prefix() const { return "AdmobManager:Interstitial:" + AdName(); }

// Unlike the app-open unit there is no expiry of its own here; the SDK's CanShowAd decides alone.
bool AdmobManager::Interstitial::IsLoaded() const { return interstitialAd_ && interstitialAd_->CanShowAd(); }

// Affects only the ad waiting to be shown. One on screen has moved to its session, so a load or a
// new result doesn't cut it short.
void AdmobManager::Interstitial::DestroyAd() {
    if (!interstitialAd_) return;
    TevoLogger::Log(Prefix() + ": Destroying interstitial ad");
    interstitialAd_->Destroy();
    interstitialAd_.reset();
    // The slot belongs to the ad just dropped; the next ad gets its own, so old handlers can't
    // reach a new show.
    slot_.reset();
}

void AdmobManager::Interstitial::LoadAd(bool isAutoShow, int timeOut, AdShowCallback callback) {
    if (DataSdkManager::IsRemoveInters()) {
        if (callback) callback(AdShowStatus::RemoveAd);
        return;
    }
    // A second load isn't queued or joined to the first: its caller hears AdBusyLoading at once,
    // and the running load keeps its own callback.
    if (SecondsSince(timeStartLoading_) < TIMEOUT_LOAD) {
        if (callback) callback(AdShowStatus::AdBusyLoading);
        return;
    }
    auto request = NewRequest<Request>(isAutoShow, timeOut, std::move(callback), lockObject_,
                                       [weak = weak_from_this()](const std::shared_ptr<Request>& r) {
                                           if (const auto self = weak.lock()) self->OnTimeOut(r);
                                       });
    // Stamp and request are stored before Load is called, so that an answer given during the call
    // finds them and can clear them in Settle.
    timeStartLoading_ = request->start;
    request_ = request;
    DestroyAd();
    TevoLogger::Log(Prefix() + ": Loading interstitial ad");
    RequestEvent("ad_inters_load", AdName());
    // The callback carries its own request, so a late answer is judged by that request's time-out
    // and callback and not by those of a newer load.
    Admob::FullScreenAd::Load(Admob::AdFormat::Interstitial, adUnitValue_.adUnitId, Admob::AdRequest{},
                              ToUnit(shared_from_this(), [request](Interstitial& unit, auto ad, const auto& error) {
                                  unit.OnLoaded(request, std::move(ad), error);
                              }));
}

void AdmobManager::Interstitial::OnTimeOut(const std::shared_ptr<Request>& request) {
    // Answers the caller but doesn't stop the load. With a limit of 5, the caller hears
    // AdNotAvailable after 5 seconds; an ad that arrives after 8 is still stored for a later show,
    // but not shown by itself.
    if (request->DisarmTimeOut(lockObject_) && request->callback) request->callback(AdShowStatus::AdNotAvailable);
}

void AdmobManager::Interstitial::OnLoaded(const std::shared_ptr<Request>& request, std::shared_ptr<Admob::FullScreenAd> ad,
                                          const std::optional<Admob::LoadAdError>& error) {
    const auto mayAnswer = Settle(request, request_, timeStartLoading_, lockObject_, Prefix(), ad);
    // Empty means a second answer to the same request, already logged and cleaned up by Settle.
    if (!mayAnswer) return;
    const std::int32_t duration = DurationSince(request->start);

    if (ad && !error) {
        TevoLogger::Log(Prefix() + ": Interstitial ad loaded with response : " + Admob::ToString(ad->GetResponseInfo()));
        LoadSuccessEvent("ad_inters_load_success", AdName(), duration, &ad->GetResponseInfo());
        // A result of another load may have been stored in the meantime. Destroying it first also
        // drops its slot, before the new pair is set.
        DestroyAd();
        interstitialAd_ = std::move(ad);
        slot_ = std::make_shared<Slot>();
        RegisterEventHandlers(interstitialAd_, slot_);
        // Shown only while the caller is still waiting. After a time-out it has been told there is
        // no ad, and one appearing then would take it by surprise. From here ShowAd answers the
        // callback.
        if (request->autoShow && *mayAnswer) ShowAd(request->callback);
        return;
    }
    LogLoadFailure(Prefix(), "Interstitial", "ad_inters_load_failed", AdName(), duration, ad, error);
    if (*mayAnswer && request->callback) request->callback(AdShowStatus::LoadFailed);
}

void AdmobManager::Interstitial::ShowAd(AdShowCallback callback) {
    if (DataSdkManager::IsRemoveInters()) {
        if (callback) callback(AdShowStatus::RemoveAd);
        return;
    }
    // Tested before the running show. A shown ad has left interstitialAd_, so a call during a show
    // hears AdNotAvailable unless another ad was loaded meanwhile; only then does it reach the
    // AdBusyShowing answer.
    if (!IsLoaded()) {
        TevoLogger::Log(Prefix() + ": Interstitial ad is not ready yet");
        if (callback) callback(AdShowStatus::AdNotAvailable);
        return;
    }
    if (showing_) {
        // The running show keeps its caller; this one is answered at once.
        TevoLogger::Log(Prefix() + ": Interstitial ad is showing previously");
        if (callback) callback(AdShowStatus::AdBusyShowing);
        return;
    }
    TevoLogger::Log(Prefix() + ": Showing interstitial ad");
    RequestEvent("ad_inters_show", AdName());
    auto session = std::make_shared<Session>();
    session->callback = std::move(callback);
    // The ad is used up by the show; the show keeps it until it ends.
    session->ad = std::exchange(interstitialAd_, nullptr);
    // Connects the handlers to this show. They were registered when the ad loaded and know only
    // the slot, which was empty until now.
    slot_->session = session;
    // The list keeps the slot of a running show within the destructor's reach, while slot_ becomes
    // free for the next loaded ad.
    slots_.push_back(std::exchange(slot_, nullptr));
    showing_ = session;
    lastTimeShown_ = RealNow();
    AdsManager::SetLastTimeCallShowFullScreenAd(RealNow());
    // Last step, because events may follow at once and need the session, the slot and the time
    // stamps in place.
    session->ad->Show();
}

void AdmobManager::Interstitial::LoadAndShow(int timeOut, AdShowCallback callback) {
    // With interstitials removed, ShowAd is called only for its RemoveAd answer; nothing is loaded
    // or shown.
    if (DataSdkManager::IsRemoveInters()) return ShowAd(std::move(callback));
    // Comes before the look at a loaded ad, so without a connection this route doesn't show even
    // an ad that is ready. A direct ShowAd makes no such check.
    if (Offline()) {
        if (callback) callback(AdShowStatus::NoInternet);
        return;
    }
    if (IsLoaded()) return ShowAd(std::move(callback));
    LoadAd(true, timeOut, std::move(callback));
}

void AdmobManager::Interstitial::RegisterEventHandlers(const std::shared_ptr<Admob::FullScreenAd>& ad, const std::shared_ptr<Slot>& slot) {
    const std::weak_ptr<Interstitial> weak = weak_from_this();
    const std::weak_ptr<Admob::FullScreenAd> weakAd = ad;
    ad->OnAdPaid.AddListener([weak, weakAd](std::optional<Admob::AdValue> value) {
        const auto self = weak.lock();
        const auto raised = weakAd.lock();
        if (!self || !raised) return;
        TevoLogger::Log(fmt::format("AdmobManager:Interstitial:{0}: Interstitial ad paid {1}", self->AdName(), PaidText(value)));
        AdmobManager::LogRevenue(value, self->adUnitValue_.adUnitId, self->adUnitValue_.type, &raised->GetResponseInfo());
    });
    ad->OnAdImpressionRecorded.AddListener([weak, weakAd] {
        const auto self = weak.lock();
        const auto raised = weakAd.lock();
        if (!self || !raised) return;
        TevoLogger::Log(self->Prefix() + ": Interstitial ad recorded an impression");
        ImpressionEvent("ad_inters_show_success", self->AdName(), &raised->GetResponseInfo());
        AdsManager::OnFullAdShowSuccess();
    });
    ad->OnAdClicked.AddListener([weak] {
        if (const auto self = weak.lock()) TevoLogger::Log(self->Prefix() + ": Interstitial ad was clicked");
    });
    ad->OnAdFullScreenContentOpened.AddListener([weak] {
        if (const auto self = weak.lock()) TevoLogger::Log(self->Prefix() + ": Interstitial ad full screen content opened");
    });
    // Holds the slot strongly and the unit weakly: the event can still be matched to its show
    // after the slot has left slots_, and it is dropped when the unit is gone.
    ad->OnAdFullScreenContentClosed.AddListener([weak, slot] {
        if (const auto self = weak.lock()) self->OnClosed(*slot);
    });
    ad->OnAdFullScreenContentFailed.AddListener([weak, weakAd, slot](Admob::AdError error) {
        const auto self = weak.lock();
        const auto raised = weakAd.lock();
        if (!self || !raised) return;
        TevoLogger::Log(self->Prefix() + ": Interstitial ad failed to open full screen content with error : " + Admob::ToString(error));
        // An empty slot means EndShow has already run for this ad. Going on would send a second
        // outcome for the same show.
        if (!slot->session) {
            TevoLogger::LogWarning(self->Prefix() + ": a show failure after the show ended is ignored");
            return;
        }
        ShowFailedEvent("ad_inters_show_failed", self->AdName(), Message(error), &raised->GetResponseInfo());
        self->EndShow(*slot, AdShowStatus::ShowFailed);
    });
}

void AdmobManager::Interstitial::OnClosed(Slot& slot) {
    TevoLogger::Log(Prefix() + ": Interstitial ad full screen content closed");
    if (!slot.session) {
        TevoLogger::LogWarning(Prefix() + ": a close after the show ended is ignored");
        return;
    }
    // For an interstitial a normal close is the success; ShowOK says that the ad was shown, not
    // what the user did with it.
    EndShow(slot, AdShowStatus::ShowOK);
}

void AdmobManager::Interstitial::EndShow(Slot& slot, AdShowStatus status) {
    // Emptying the slot first makes the end happen once: a close followed by a failure, or the
    // reverse, finds no session and is ignored by its handler.
    const auto session = std::exchange(slot.session, nullptr);
    session->ended = true;
    const AdShowCallback callback = std::exchange(session->callback, nullptr);
    // Compared first, so that the end of one show can't clear the mark of another.
    if (showing_ == session) showing_.reset();
    std::erase_if(slots_, [&](const std::shared_ptr<Slot>& s) { return s.get() == &slot; });
    // The ad that raised this event stays alive until its step returns.
    if (session->ad) session->ad->Destroy();
    session->ad.reset();
    // Called after the show's state is cleared, so a caller that asks for another ad from inside
    // the callback isn't told that one is still showing.
    if (callback) callback(status);
    // Stamped again after the one in ShowAd, so the time between ads counts from the end of the
    // show. An ad on screen for 30 seconds doesn't use up 30 seconds of the gap.
    lastTimeShown_ = RealNow();
    AdsManager::SetLastTimeCallShowFullScreenAd(AdsManager::kNever);
    if (IsAutoLoad()) PostReload();
}

// Posted instead of called, so the new load begins after the event that ended the show has
// returned. The unit may be gone by then, hence the weak pointer.
void AdmobManager::Interstitial::PostReload() {
    Platform::MainThread::Post([weak = weak_from_this()] {
        if (const auto self = weak.lock()) self->LoadAd(false, 0, nullptr);
    });
}

// ===== rewarded video =============================================================================

AdmobManager::RewardedVideo::RewardedVideo(AdmobManager* context, const AdUnitValue* adUnitValue)
    : context_(context), adUnitValue_(Required(adUnitValue)), timeStartLoading_(kNever), timeStartShowing_(kNever) {}

// Same clean-up as for interstitials, including the break of the ring between ad, slot and
// session.
AdmobManager::RewardedVideo::~RewardedVideo() {
    DestroyAd();
    for (const auto& slot : slots_) {
        if (slot->session && slot->session->ad) slot->session->ad->Destroy();
        if (slot->session) slot->session->ad.reset();
        slot->session.reset();
    }
}

std::string AdmobManager::RewardedVideo::Prefix() const { return "AdmobManager:Video:" + AdName(); }

bool AdmobManager::RewardedVideo::IsLoaded() const { return rewardedAd_ && rewardedAd_->CanShowAd(); }

void AdmobManager::RewardedVideo::DestroyAd() {
    if (!rewardedAd_) return;
    TevoLogger::Log(Prefix() + ": Destroying rewarded ad");
    rewardedAd_->Destroy();
    rewardedAd_.reset();
    slot_.reset();
}

void AdmobManager::RewardedVideo::LoadAd(bool isAutoShow, int timeOut, AdRewardCallback callback) {
    if (SecondsSince(timeStartLoading_) < TIMEOUT_LOAD) {
        if (callback) callback(AdShowStatus::AdBusyLoading, std::nullopt);
        return;
    }
    // No load while a show is running: the caller hears AdBusyShowing. The interstitial unit has
    // no such test and may load its next ad during a show.
    if (SecondsSince(timeStartShowing_) < TIMEOUT_SHOW) {
        if (callback) callback(AdShowStatus::AdBusyShowing, std::nullopt);
        return;
    }
    // Same order as in the interstitial unit: request, stamp, removal of the old ad, then the
    // load, so that an immediate answer finds everything set.
    auto request = NewRequest<Request>(isAutoShow, timeOut, std::move(callback), lockObject_,
                                       [weak = weak_from_this()](const std::shared_ptr<Request>& r) {
                                           if (const auto self = weak.lock()) self->OnTimeOut(r);
                                       });
    timeStartLoading_ = request->start;
    request_ = request;
    DestroyAd();
    TevoLogger::Log(Prefix() + ": Loading rewarded ad");
    RequestEvent("ad_reward_load", AdName());
    Admob::FullScreenAd::Load(Admob::AdFormat::Rewarded, adUnitValue_.adUnitId, Admob::AdRequest{},
                              ToUnit(shared_from_this(), [request](RewardedVideo& unit, auto ad, const auto& error) {
                                  unit.OnLoaded(request, std::move(ad), error);
                              }));
}

void AdmobManager::RewardedVideo::OnTimeOut(const std::shared_ptr<Request>& request) {
    // Answers without a reward and lets the load go on; an ad that arrives later stays ready for
    // the next show.
    if (request->DisarmTimeOut(lockObject_) && request->callback) request->callback(AdShowStatus::AdNotAvailable, std::nullopt);
}

void AdmobManager::RewardedVideo::OnLoaded(const std::shared_ptr<Request>& request, std::shared_ptr<Admob::FullScreenAd> ad,
                                           const std::optional<Admob::LoadAdError>& error) {
    const auto mayAnswer = Settle(request, request_, timeStartLoading_, lockObject_, Prefix(), ad);
    if (!mayAnswer) return;
    const std::int32_t duration = DurationSince(request->start);

    if (ad && !error) {
        TevoLogger::Log(Prefix() + ": Rewarded ad loaded with response : " + Admob::ToString(ad->GetResponseInfo()));
        LoadSuccessEvent("ad_reward_load_success", AdName(), duration, &ad->GetResponseInfo());
        DestroyAd();
        rewardedAd_ = std::move(ad);
        slot_ = std::make_shared<Slot>();
        RegisterEventHandlers(rewardedAd_, slot_);
        // A result that came after the time-out is stored but not shown, because its caller has
        // already been answered.
        if (request->autoShow && *mayAnswer) ShowAd(request->callback);
        return;
    }
    LogLoadFailure(Prefix(), "Rewarded", "ad_reward_load_failed", AdName(), duration, ad, error);
    if (*mayAnswer && request->callback) request->callback(AdShowStatus::LoadFailed, std::nullopt);
}

void AdmobManager::RewardedVideo::ShowAd(AdRewardCallback callback) {
    // A rewarded show needs a connection even when its ad is already loaded, unlike an
    // interstitial shown through ShowAd.
    if (Offline()) {
        if (callback) callback(AdShowStatus::NoInternet, std::nullopt);
        return;
    }
    if (!IsLoaded()) {
        TevoLogger::Log(Prefix() + ": Rewarded ad is not ready yet");
        if (callback) callback(AdShowStatus::AdNotAvailable, std::nullopt);
        return;
    }
    TevoLogger::Log(Prefix() + ": Showing rewarded ad");
    // The busy test goes by the time since the show began and not by showing_, so a show whose end
    // is never reported blocks new ones for at most TIMEOUT_SHOW seconds.
    if (SecondsSince(timeStartShowing_) < TIMEOUT_SHOW) {
        TevoLogger::Log(Prefix() + ": Video showing previously");
        if (callback) callback(AdShowStatus::AdBusyShowing, std::nullopt);
        return;
    }
    RequestEvent("ad_reward_show", AdName());
    auto session = std::make_shared<Session>();
    session->callback = std::move(callback);
    session->ad = std::exchange(rewardedAd_, nullptr);
    // Gives the handlers registered at load time their session, and the lines below hand over the
    // slot so that slot_ can serve the next ad.
    slot_->session = session;
    slots_.push_back(std::exchange(slot_, nullptr));
    showing_ = session;
    timeStartShowing_ = WallClock::Now();
    lastTimeShown_ = RealNow();
    AdsManager::SetLastTimeCallShowFullScreenAd(RealNow());
    // The reward callback is tied to this session directly and not to the slot, which is emptied
    // on close. A reward that comes after the close still finds the right caller.
    session->ad->Show([weak = weak_from_this(), session](Admob::Reward reward) {
        if (const auto self = weak.lock()) self->OnReward(session, reward);
    });
}

void AdmobManager::RewardedVideo::LoadAndShow(int timeOut, AdRewardCallback callback) {
    if (Offline()) {
        if (callback) callback(AdShowStatus::NoInternet, std::nullopt);
        return;
    }
    // The callback goes to exactly one of the two paths; whichever takes it becomes responsible
    // for the answer.
    if (IsLoaded()) return ShowAd(std::move(callback));
    LoadAd(true, timeOut, std::move(callback));
}

void AdmobManager::RewardedVideo::OnReward(const std::shared_ptr<Session>& session, const Admob::Reward& reward) {
    TevoLogger::Log(fmt::format("AdmobManager:Video:{0}: Rewarded ad granted a reward: {1} {2}", AdName(), reward.amount, reward.type));
    // Recorded before anything else, because OnClosed reads it to decide whether it still has to
    // wait for a reward.
    session->rewardGranted = AdRewarded{reward.type, reward.amount};
    // The busy window ends with the grant, before the ad is closed, but only if this is still the
    // current show; a late grant leaves a newer one alone.
    if (showing_ == session) timeStartShowing_ = kNever;
    // A second grant, or one after the close's grace, finds the callback gone: the caller hears
    // of the show once.
    const AdRewardCallback callback = std::exchange(session->callback, nullptr);
    // The good news goes out at the grant, not at the close, so the ad may still be on screen when
    // the caller hears it.
    if (callback) callback(AdShowStatus::ShowOK, session->rewardGranted);
}

void AdmobManager::RewardedVideo::RegisterEventHandlers(const std::shared_ptr<Admob::FullScreenAd>& ad, const std::shared_ptr<Slot>& slot) {
    const std::weak_ptr<RewardedVideo> weak = weak_from_this();
    const std::weak_ptr<Admob::FullScreenAd> weakAd = ad;
    ad->OnAdPaid.AddListener([weak, weakAd](std::optional<Admob::AdValue> value) {
        const auto self = weak.lock();
        const auto raised = weakAd.lock();
        if (!self || !raised) return;
        // This one line goes to the engine's logger without the tag.
        Platform::Debug::Log(fmt::format("AdmobManager:Video:{0}: Rewarded ad paid {1}", self->AdName(), PaidText(value)));
        AdmobManager::LogRevenue(value, self->adUnitValue_.adUnitId, self->adUnitValue_.type, &raised->GetResponseInfo());
    });
    ad->OnAdImpressionRecorded.AddListener([weak, weakAd] {
        const auto self = weak.lock();
        const auto raised = weakAd.lock();
        if (!self || !raised) return;
        TevoLogger::Log(self->Prefix() + ": Rewarded ad recorded an impression");
        ImpressionEvent("ad_reward_show_success", self->AdName(), &raised->GetResponseInfo());
        // Rewarded shows are reported through their own AdsManager call, apart from the one that
        // app-open and interstitial ads use.
        AdsManager::OnRewardAdShowSuccess();
    });
    ad->OnAdClicked.AddListener([weak] {
        if (const auto self = weak.lock()) TevoLogger::Log(self->Prefix() + ": Rewarded ad was clicked");
    });
    ad->OnAdFullScreenContentOpened.AddListener([weak] {
        if (const auto self = weak.lock()) TevoLogger::Log(self->Prefix() + ": Rewarded ad full screen content opened");
    });
    ad->OnAdFullScreenContentClosed.AddListener([weak, slot] {
        if (const auto self = weak.lock()) self->OnClosed(*slot);
    });
    ad->OnAdFullScreenContentFailed.AddListener([weak, weakAd, slot](Admob::AdError error) {
        const auto self = weak.lock();
        const auto raised = weakAd.lock();
        if (!self || !raised) return;
        TevoLogger::Log(self->Prefix() + ": Rewarded ad failed to open full screen content with error : " + Admob::ToString(error));
        if (!slot->session) {
            TevoLogger::LogWarning(self->Prefix() + ": a show failure after the show ended is ignored");
            return;
        }
        ShowFailedEvent("ad_reward_show_failed", self->AdName(), Message(error), &raised->GetResponseInfo());
        // Taken out and answered before EndShow, which clears the callback without calling it. In
        // the other order the caller would hear nothing of the failure.
        const AdRewardCallback callback = std::exchange(slot->session->callback, nullptr);
        if (callback) callback(AdShowStatus::ShowFailed, std::nullopt);
        self->EndShow(*slot);
    });
}

void AdmobManager::RewardedVideo::OnClosed(Slot& slot) {
    TevoLogger::Log(Prefix() + ": Rewarded ad full screen content closed");
    if (!slot.session) {
        TevoLogger::LogWarning(Prefix() + ": a close after the show ended is ignored");
        return;
    }
    // Two cases skip the wait: the reward has already come, or nobody is left to tell. Then the
    // show ends at once and its ad is destroyed.
    if (!slot.session->rewardGranted && slot.session->callback) {
        // The reward may still come: the ad stays alive to grant it, and the caller hears "no
        // reward" only when the grace passes without one.
        const auto session = slot.session;
        EndShow(slot, /*awaitLateReward=*/true);
        // The timer holds the session but not the unit, so the caller is answered even if the unit
        // is gone by then. If the reward comes first, OnReward has taken the callback, and only
        // the release of the ad is left to do here.
        AdsDetail::AfterRealSeconds(AdsDetail::kLateRewardSeconds, [session] {
            const AdRewardCallback callback = std::exchange(session->callback, nullptr);
            if (callback) callback(AdShowStatus::ShowOK, std::nullopt);
            if (session->ad) session->ad->Destroy();
            session->ad.reset();
        });
        return;
    }
    EndShow(slot);
}

// awaitLateReward decides who finishes the session. When true, callback and ad stay with it for
// the timer in OnClosed; when false, both are dropped here, so a caller must have been answered
// beforehand.
void AdmobManager::RewardedVideo::EndShow(Slot& slot, bool awaitLateReward) {
    const auto session = std::exchange(slot.session, nullptr);
    session->ended = true;
    if (!awaitLateReward) session->callback = nullptr;
    AdsManager::SetLastTimeCallShowFullScreenAd(AdsManager::kNever);
    // Only the current show clears these marks; the end of an older one must not make a newer one
    // look finished.
    if (showing_ == session) {
        showing_.reset();
        timeStartShowing_ = kNever;
    }
    lastTimeShown_ = RealNow();
    std::erase_if(slots_, [&](const std::shared_ptr<Slot>& s) { return s.get() == &slot; });
    if (!awaitLateReward) {
        if (session->ad) session->ad->Destroy();
        session->ad.reset();
    }
    // Posted whatever IsAutoLoad says, unlike in the interstitial unit, because the posted step
    // also runs the hook for a finished show.
    PostReload();
}

void AdmobManager::RewardedVideo::PostReload() {
    Platform::MainThread::Post([weak = weak_from_this()] {
        const auto self = weak.lock();
        if (!self) return;
        // The reload is started before the hook, so code in the hook that asks for a load may find
        // one already running.
        if (self->IsAutoLoad()) self->LoadAd(false, 0, nullptr);
        if (const auto hook = AdsManager::OnRewardShowDone()) hook();
    });
}

}  // namespace Tevo
