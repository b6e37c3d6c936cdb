/*
 * Builds the SDK's service objects in a one-scene engine and gives tests filtered views of what
 * those services logged and sent. StartServices creates the components, links them to each other
 * and keeps references in the fixture for tests to use. The log helpers all build on TaggedLines,
 * which strips the SDK tag, so expected texts are written without it. The record helpers copy
 * matching entries from the shared recorder in the order it holds them.
 */
#include "ServicesRig.h"

#include "TevoSDK/RemoteConfigDefaultSettings.h"
#include "TevoSDK/SdkSettings.h"
#include "platform/engine/Engine.h"

namespace Testing {

using namespace Platform;
using namespace Tevo;

namespace {
constexpr std::string_view kTag = "[TevoSDK] ";
}

// Only autoInit is turned off, so the test has to start the SDK itself. Passing nullopt keeps the
// settings that SdkSettings::Load supplies.
RigOptions Manual(std::optional<SdkSettings> settings) {
    RigOptions o;
    o.autoInit = false;
    o.settings = std::move(settings);
    return o;
}

RigOptions WithSettings(SdkSettings settings) {
    RigOptions o;
    o.settings = std::move(settings);
    return o;
}

void ServicesTest::StartServices(RigOptions options) {
    // The hook goes in before the engine starts, so it is ready however early initialization asks
    // for ads. It captures the fixture, which must therefore outlive any call to it; adsStarts
    // lets a test detect a repeated start.
    TevoSDK::SetAdsInit([this] {
        ++adsStarts;
        Debug::Log("test: ads start");
    });
    // Settings given by the test replace the loaded ones completely; the two are not merged.
    auto settings = options.settings ? std::make_shared<const SdkSettings>(*options.settings) : SdkSettings::Load();
    // Replaces the build list, making this scene index 0, the one started below. The builder holds
    // settings and options by value because it can run after the local variables are gone, but it
    // writes the components through the captured fixture.
    engine().buildList = {{"Loading", [this, settings, options] {
                               auto go = GameObject::Create("TevoSDK");
                               go->AddComponent<Timer>();
                               data = go->AddComponent<DataSdkManager>();
                               data->sdkSettings = settings;
                               firebase = go->AddComponent<FirebaseManager>();
                               appsflyer = go->AddComponent<AppsflyerManager>();
                               analytics = go->AddComponent<AnalyticsManager>();
                               // Links are plain assignments from fields filled just above, so a
                               // component has to be added before another one can refer to it.
                               // Moving this line above the firebase assignment would store an old
                               // or empty reference.
                               analytics->firebaseManager = firebase;
                               analytics->appsflyerManager = appsflyer;
                               remote = go->AddComponent<RemoteConfig>();
                               remote->firebaseManager = firebase;
                               remote->defaultValues = RemoteConfigDefaultSettings::Load();
                               cmp = go->AddComponent<GoogleCMPManager>();
                               att = go->AddComponent<ATTrackingManager>();
                               facebook = go->AddComponent<FacebookManager>();
                               sdk = go->AddComponent<TevoSDK>();
                               sdk->autoInit = options.autoInit;
                               sdk->autoATT = options.autoATT;
                               sdk->autoCMP = options.autoCMP;
                               sdk->analyticsManager = analytics;
                               sdk->atTrackingManager = att;
                               sdk->googleCMPManager = cmp;
                               sdk->remoteConfig = remote;
                               sdk->facebookManager = facebook;
                           }}};
    engine().Start(0);
}

std::vector<std::string> ServicesTest::TaggedLines() const {
    std::vector<std::string> out;
    for (const auto& line : Engine::Current().log().Lines()) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. A line with the tag further in is left out, and "[TevoSDK] ready" comes back as
        // "ready".
        if (line.text.rfind(kTag, 0) == 0) out.push_back(line.text.substr(kTag.size()));
    }
    return out;
}

bool ServicesTest::HasLine(std::string_view exact) const { return CountLine(exact) > 0; }

// Compares whole lines, so a text that is merely part of a longer line counts as 0. Use
// LinesStartingWith when the end of a message varies.
std::size_t ServicesTest::CountLine(std::string_view exact) const {
    std::size_t n = 0;
    for (const auto& line : TaggedLines()) n += line == exact ? 1 : 0;
    return n;
}

std::vector<std::string> ServicesTest::LinesStartingWith(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const auto& line : TaggedLines()) {
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    }
    return out;
}

std::vector<Sdk::BackendRecord> ServicesTest::Received(std::string_view backend, std::string_view kind) const {
    std::vector<Sdk::BackendRecord> out;
    for (const auto& r : Sdk::Recorder::Get().Records()) {
        // Both backend and kind must match exactly; an unknown name gives an empty list, not an
        // error.
        if (r.backend == backend && r.kind == kind) out.push_back(r);
    }
    return out;
}

std::vector<std::string> ServicesTest::ReceivedNames(std::string_view backend) const {
    std::vector<std::string> out;
    for (const auto& r : Received(backend)) out.push_back(r.name);
    return out;
}

// Returns a copy of the first parameter with that name, or nullopt, so a missing parameter differs
// from one holding an empty value.
std::optional<Sdk::RecordValue> Param(const Sdk::BackendRecord& record, std::string_view name) {
    for (const auto& [key, value] : record.params) {
        if (key == name) return value;
    }
    return std::nullopt;
}

std::string ParamText(const Sdk::BackendRecord& record, std::string_view name) {
    const auto value = Param(record, name);
    return value ? Sdk::ToText(*value) : "<none>";
}

}  // namespace Testing
