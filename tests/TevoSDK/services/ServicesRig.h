#pragma once
// The services managers as the first scene places them, on a fresh engine, with ways to read
// what the user and the back ends would see: the services layer's log lines and the records of
// the simulated back ends.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TevoSDK/ATTrackingManager.h"
#include "TevoSDK/AnalyticsManager.h"
#include "TevoSDK/AppsflyerManager.h"
#include "TevoSDK/DataSdkManager.h"
#include "TevoSDK/FacebookManager.h"
#include "TevoSDK/FirebaseManager.h"
#include "TevoSDK/GoogleCMPManager.h"
#include "TevoSDK/RemoteConfig.h"
#include "TevoSDK/TevoSDK.h"
#include "TevoSDK/Timer.h"
#include "platform/sdk/Recorder.h"
#include "support/EngineFixture.h"

namespace Testing {

struct RigOptions {
    bool autoInit = true;
    bool autoATT = true;
    bool autoCMP = true;
    // Replaces the built-in settings asset when set.
    std::optional<Tevo::SdkSettings> settings;
};

// The bootstrap placed but not started (autoInit off), optionally with other settings.
RigOptions Manual(std::optional<Tevo::SdkSettings> settings = std::nullopt);
RigOptions WithSettings(Tevo::SdkSettings settings);

class ServicesTest : public EngineFixture {
protected:
    // Loads a one-scene build list whose scene holds every services manager, wired as the
    // editor wires them. The managers wake at once; their Start runs in the next frame.
    void StartServices(RigOptions options = {});

    // Log lines written through TevoLogger, without the tag, in order.
    std::vector<std::string> TaggedLines() const;
    bool HasLine(std::string_view exact) const;
    std::size_t CountLine(std::string_view exact) const;
    // Lines that start with `prefix`, in order.
    std::vector<std::string> LinesStartingWith(std::string_view prefix) const;

    // Events one back end received ("firebase" or "appsflyer"), in order.
    std::vector<Platform::Sdk::BackendRecord> Received(std::string_view backend, std::string_view kind = "event") const;
    std::vector<std::string> ReceivedNames(std::string_view backend) const;

    int adsStarts = 0;

    Platform::Ref<Tevo::TevoSDK> sdk;
    Platform::Ref<Tevo::DataSdkManager> data;
    Platform::Ref<Tevo::FirebaseManager> firebase;
    Platform::Ref<Tevo::AppsflyerManager> appsflyer;
    Platform::Ref<Tevo::AnalyticsManager> analytics;
    Platform::Ref<Tevo::RemoteConfig> remote;
    Platform::Ref<Tevo::GoogleCMPManager> cmp;
    Platform::Ref<Tevo::ATTrackingManager> att;
    Platform::Ref<Tevo::FacebookManager> facebook;
};

// The value of a recorded parameter, or nullopt when the record has no such parameter.
std::optional<Platform::Sdk::RecordValue> Param(const Platform::Sdk::BackendRecord& record, std::string_view name);
// The same as text, or "<none>" when the record has no such parameter.
std::string ParamText(const Platform::Sdk::BackendRecord& record, std::string_view name);

}  // namespace Testing
