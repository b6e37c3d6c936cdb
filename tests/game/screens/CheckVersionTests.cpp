/*
 * Tests the version gate on two levels: the comparison of two version texts, run from a table, and
 * the component that waits a second in a scene and then shows its update popup. The scene tests
 * begin with Place, which stores the remote value, starts the services and only then builds the
 * check. After that they move the clock on or call the check directly, and read the outcome from
 * the popup's active flag, the log or the opened addresses.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "ServicesRig.h"
#include "framework/UIElement.h"
#include "game/screens/CheckVersion.h"
#include "game/screens/PopupTemplates.h"
#include "game/screens/StorePage.h"
#include "platform/engine/Device.h"
#include "platform/engine/Resources.h"
#include "platform/sdk/Firebase.h"
#include "platform/ui/UI.h"

namespace {

using namespace Platform;
using Plumvale::CheckVersion;

// --- the comparison -----------------------------------------------------------------------------

struct VersionCase {
    const char* current;
    const char* required;
    bool update;
};

// GoogleTest finds this overload by argument-dependent lookup; without it a failing row would be
// printed as raw bytes.
void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.current << " vs " << c.required; }

class VersionTable : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionTable, DecidesWhetherAnUpdateIsRequired) {
    const auto& c = GetParam();
    EXPECT_EQ(CheckVersion::IsUpdateRequired(c.current, c.required), c.update);
}

// In the row with 01.0.0 the first parts are both 1 but differ as text, and that is enough to ask
// for an update, though 1.0.5 is numerically above 1.0.0. In the last two rows x counts as 0: 5
// against 0 needs no update, 0 against 1 does.
INSTANTIATE_TEST_SUITE_P(
    CheckVersion, VersionTable,
    ::testing::Values(
        VersionCase{"1.0.5", "1.0.6", true},
        VersionCase{"1.0.5", "1.0.5", false},
        VersionCase{"1.0.5", "0.9.9", false},
        // Equal as numbers but not as texts.
        VersionCase{"1.0.5", "01.0.0", true},
        VersionCase{"1.0.5", "1.00.9", true},
        // Anything but three parts, on either side.
        VersionCase{"1.0.5", "1.1", true},
        VersionCase{"1.0.5", "2.0", true},
        VersionCase{"2.0", "1.0.0", true},
        VersionCase{"1.0.5", "", true},
        VersionCase{"1.0.5", "1.0.5.1", true},
        // Parts are ordered as numbers, not as texts.
        VersionCase{"1.0.9", "1.0.10", true},
        VersionCase{"1.0.10", "1.0.9", false},
        VersionCase{"1.2.0", "1.1.9", false},
        VersionCase{"2.0.0", "1.9.9", false},
        VersionCase{"1.0.5", "1.1.0", true},
        // A part that is not a number counts as 0.
        VersionCase{"1.0.5", "1.0.x", false},
        VersionCase{"1.0.x", "1.0.1", true}));

// --- the check in a scene -------------------------------------------------------------------------

class CheckVersionScene : public Testing::ServicesTest {
protected:
    // Services ready (the remote values fetched), then the check and its popup under a canvas.
    void Place(std::optional<std::string> remote) {
        // No value leaves the key out altogether, which is a different case from storing an empty
        // text.
        if (remote) Sdk::Firebase::Simulation().remoteValues[CheckVersion::kRequiredVersionKey] = *remote;
        StartServices();
        // Lets the fetch finish before the check is built, so the check's own second starts with
        // the values known.
        Seconds(1);
        auto canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        check = Plumvale::BuildCheckVersion(canvas)->GetComponent<CheckVersion>();
        popup = canvas->FindChild("PopupUpdate");
    }
    Ref<CheckVersion> check;
    Ref<GameObject> popup;
};

struct RemoteCase {
    const char* name;
    std::optional<std::string> remote;
    bool shown;
};

void PrintTo(const RemoteCase& c, std::ostream* os) { *os << c.name; }

// The scene fixture already brings in the test base, so only the parameter interface is added;
// TestWithParam would bring a second one.
class RemoteVersion : public CheckVersionScene, public ::testing::WithParamInterface<RemoteCase> {};

TEST_P(RemoteVersion, OneSecondAfterItStartsTheCheckShowsThePopupOnlyWhenTheAppIsOlder) {
    const auto& c = GetParam();
    Place(c.remote);
    Frames(1);
    EXPECT_EQ(check->_currentVersion, "1.0.5");
    EXPECT_TRUE(LogContains("1.0.5"));
    // 0.9 s stays below the one-second mark, and the further 0.2 s passes it.
    Seconds(0.9);
    EXPECT_FALSE(popup->activeSelf()) << "not before a second has passed";
    Seconds(0.2);
    EXPECT_EQ(popup->activeSelf(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    CheckVersion, RemoteVersion,
    ::testing::Values(RemoteCase{"NewerRemote", "1.0.6", true}, RemoteCase{"SameRemote", "1.0.5", false},
                      RemoteCase{"OlderRemote", "0.9.9", false}, RemoteCase{"EmptyRemoteFallsBackTo108", "", true},
                      RemoteCase{"NoRemoteUsesTheDefaultsAsset", std::nullopt, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CheckVersionScene, TheCheckOutlivesItsObjectBeingSwitchedOffButNotItsDestruction) {
    Place("9.9.9");
    Frames(1);
    check->GetGameObject().SetActive(false);
    Seconds(1.2);
    EXPECT_TRUE(popup->activeSelf()) << "a switched-off check still answers";

    popup->SetActive(false);
    auto canvas = GameObject::Create("Canvas2");
    auto again = Plumvale::BuildCheckVersion(canvas);
    auto second = again->GetComponent<CheckVersion>();
    auto secondPopup = canvas->FindChild("PopupUpdate");
    Frames(1);
    Destroy(again);
    Seconds(1.2);
    EXPECT_FALSE(second);
    // The popup hangs under the canvas, not under the destroyed object, so it has to exist still;
    // only then does its hidden state prove anything.
    ASSERT_TRUE(secondPopup);
    EXPECT_FALSE(secondPopup->activeSelf()) << "a destroyed check shows nothing";
}

TEST_F(CheckVersionScene, TheUpdateButtonOpensTheStorePageAndAMissingPopupIsReported) {
    // With equal versions the check has no reason to open the popup, so the direct call is what
    // shows it.
    Place("1.0.5");
    check->ShowErrorPopup();
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_TRUE(popup->FindChild("BtnUpdate")->GetComponent<Button>()->Press());
    ASSERT_EQ(Device::Get().openedUrls.size(), 1u);
    EXPECT_EQ(Device::Get().openedUrls[0], Plumvale::StorePage::Url());

    check->_uiElement = nullptr;
    check->ShowErrorPopup();
    EXPECT_TRUE(LogContains("CheckVersion: no update popup to show"));
}

}  // namespace
