/*
 * Drives the cross-promotion button through simulated HTTP, remote configuration and a simulated
 * device, and checks what it shows, fetches, logs and opens. A test calls Begin to publish the
 * remote list and start the services, then BuildButton to create the component, then moves
 * simulated time on with Seconds or Frames. Results are read from the button's own fields, the
 * recorded backend traffic, the log lines and the live texture count. Tests that loop over cases
 * call Restart before each pass, because they expect exact counts that earlier passes would
 * inflate.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ServicesRig.h"
#include "TevoSDK/OtherGames.h"
#include "platform/engine/Device.h"
#include "platform/engine/Resources.h"
#include "platform/net/SimulatedHttp.h"
#include "platform/sdk/Firebase.h"
#include "platform/ui/Texture.h"
#include "platform/ui/UI.h"

namespace {

using namespace Platform;
using namespace Tevo;

// The PNG signature plus four filler bytes, with no image data behind it. Tests that expect a
// texture therefore depend on the loader accepting this short body.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "icon";
constexpr const char* kTwoGames =
    R"([{"name": "Cake Rush", "image_url": "https://cdn.example.com/cake.png", "link": "https://example.com/cake"},
        {"name": "Fish Town", "image_url": "https://cdn.example.com/fish.png", "link": "market://details?id=fish"}])";

// withTexture counts only when present is set: {false, true} builds a button with no default at
// all.
struct Default {
    bool present = false;
    bool withTexture = false;
};

// The button as a scene places it: the holder carrying the component stays active, the button
// object it shows and hides is a child.
class OtherGamesTest : public Testing::ServicesTest {
protected:
    // nullopt leaves the remote key untouched, which is different from storing an empty string
    // under it. Call this before BuildButton, since the button may ask for an icon in its first
    // frame and the answers must be in place by then.
    void Begin(std::optional<std::string> remote, bool waitForRemote = true) {
        if (remote) Sdk::Firebase::Simulation().remoteValues["cf_other_games"] = *remote;
        Net::SimulatedHttp().answers["https://cdn.example.com/cake.png"] = {200, kPng, 0.2, false};
        Net::SimulatedHttp().answers["https://cdn.example.com/fish.png"] = {200, kPng, 0.2, false};
        StartServices();
        // Gives remote configuration time to become ready, so a button built afterwards finds the
        // list waiting.
        if (waitForRemote) Seconds(1);
    }
    void BuildButton(Default def = {}, float timeRefresh = 15.f) {
        Engine::BuildScope scope;
        auto holder = GameObject::Create("OtherGames");
        button = holder->AddComponent<OtherGames>();
        auto object = GameObject::Create("BtnOtherGame", holder);
        button->objOtherGame = object;
        button->btnGame = object->AddComponent<Button>();
        button->gameIcon = GameObject::Create("Icon", object)->AddComponent<RawImage>();
        button->txtName = GameObject::Create("Name", object)->AddComponent<Text>();
        button->timeRefresh = timeRefresh;
        if (def.present) {
            button->defaultName = "Plum Party";
            button->defaultLink = "https://example.com/plum";
            if (def.withTexture) {
                defaultTexture = Texture2D::LoadImage(kPng, "default_icon");
                // The fixture keeps its own reference so that a test can still check the texture
                // once the button has been destroyed.
                button->defaultTexture = defaultTexture;
            }
        }
    }
    bool Shown() const { return button->objOtherGame->activeSelf(); }
    std::string ShownName() const { return button->txtName->text; }
    // URLs in the order they were requested, so comparing the whole vector checks sequence and
    // duplicates as well as presence.
    std::vector<std::string> Requests() const {
        std::vector<std::string> out;
        for (const auto& r : Received("http", "request")) out.push_back(r.name);
        return out;
    }
    std::vector<Sdk::BackendRecord> Clicks(std::string_view backend) const {
        std::vector<Sdk::BackendRecord> out;
        for (const auto& r : Received(backend)) {
            if (r.name == "other_game_click") out.push_back(r);
        }
        return out;
    }

    Ref<OtherGames> button;
    Ref<Texture2D> defaultTexture;
};

TEST_F(OtherGamesTest, WithNoGameTheButtonStaysOffAndTheRotationDoesNothing) {
    Begin(std::string());
    BuildButton();
    // Long enough for two 15 s rotation periods to pass with an empty list.
    Seconds(40);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(button->currentGameIndex(), -1);
    // Calls the handler directly, so it has to cope by itself with an index of -1.
    button->OnClickBtnGame();
    EXPECT_TRUE(Clicks("firebase").empty());
    EXPECT_TRUE(Requests().empty());
}

TEST_F(OtherGamesTest, TheRemoteGamesJoinTheDefaultAndTheirIconsAreFetchedOneAtATime) {
    Begin(kTwoGames);
    BuildButton({true, true});
    Frames(1);
    EXPECT_TRUE(Shown()) << "the default game shows at once";
    EXPECT_EQ(ShownName(), "Plum Party");
    // Each icon takes 0.2 s to arrive. After one frame only the first request exists; 0.5 s later
    // both downloads, about 0.4 s in sequence, have ended.
    EXPECT_EQ(Requests(), std::vector<std::string>{"https://cdn.example.com/cake.png"}) << "one download at a time";
    Seconds(0.5);
    // The default takes index 0 and the remote games follow in list order, hence the checks on
    // indices 1 and 2.
    ASSERT_EQ(button->games().size(), 3u);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"https://cdn.example.com/cake.png", "https://cdn.example.com/fish.png"}));
    EXPECT_TRUE(button->games()[1].texture);
    EXPECT_TRUE(button->games()[2].texture);
    EXPECT_EQ(button->games()[2].link, "market://details?id=fish");
}

TEST_F(OtherGamesTest, TheButtonShowsOnlyWhileSomeGameHasAnIcon) {
    const std::string failing =
        R"([{"name": "Gone", "image_url": "https://cdn.example.com/gone.png", "link": "https://example.com/gone"},
            {"name": "Local", "image_url": "file:///etc/hosts", "link": "https://example.com/local"}])";
    struct Case {
        const char* what;
        Default def;
        std::string remote;
        bool shownAfter;
    };
    // After one frame only a default game is visible, with or without an icon. One second later
    // the downloads have settled: the first case stays shown, the second goes from shown to hidden
    // because no game got an icon, and the third goes from hidden to shown.
    const Case cases[] = {
        {"default with an icon, remote icons all fail", {true, true}, failing, true},
        {"default without an icon, remote icons all fail", {true, false}, failing, false},
        {"no default, one remote icon arrives", {false, false}, kTwoGames, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        // Begin registers answers for the cake and fish icons only, so the failing address needs
        // its own.
        Net::SimulatedHttp().answers["https://cdn.example.com/gone.png"] = {404, {}, 0.2, false};
        Begin(c.remote);
        BuildButton(c.def);
        Frames(1);
        EXPECT_EQ(Shown(), c.def.present);
        Seconds(1);
        EXPECT_EQ(Shown(), c.shownAfter);
        if (c.remote == failing) {
            EXPECT_EQ(CountLine("HTTP/1.1 404 Not Found, URL:https://cdn.example.com/gone.png"), 1u);
            EXPECT_EQ(CountLine("Refused: only http and https addresses are fetched, URL:file:///etc/hosts"), 1u);
        }
    }
}

TEST_F(OtherGamesTest, TheGamesRotateEveryFifteenSecondsAtLeast) {
    Begin(kTwoGames);
    BuildButton({}, /*timeRefresh=*/10.f);
    Seconds(1);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(button->timeRefresh, 15.f);
    EXPECT_EQ(ShownName(), "Cake Rush");
    // 14.5 s after the build: a 10 s period would already show Fish Town. The next step reaches
    // 15.5 s, past the first switch, and the last one 30.6 s, past the second, which returns to
    // index 0.
    Seconds(13.5);
    EXPECT_EQ(ShownName(), "Cake Rush") << "not after 10 s";
    Seconds(1);
    EXPECT_EQ(ShownName(), "Fish Town");
    EXPECT_EQ(button->gameIcon->textureObject, button->games()[1].texture);
    Seconds(15.1);
    EXPECT_EQ(ShownName(), "Cake Rush") << "wraps around";
}

// The rotation shows the first game at once, before a real download of its icon can end.
TEST_F(OtherGamesTest, TheShownGameGetsItsIconWhenItArrives) {
    const std::string oneGame =
        R"([{"name": "Cake Rush", "image_url": "https://cdn.example.com/cake.png", "link": "https://example.com/cake"}])";
    struct Case {
        const char* what;
        Default def;
        std::string remote;
        std::string shownName;
        bool iconAfter;  // the shown game's icon, once the download has ended
    };
    const Case cases[] = {
        {"a one-game list", {}, oneGame, "Cake Rush", true},
        {"the first of two games", {}, kTwoGames, "Cake Rush", true},
        {"another game's icon while the default without one shows", {true, false}, oneGame, "Plum Party", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        Begin(c.remote);
        // Has to come after Begin, which overwrites the whole answer with a 0.2 s delay, and
        // before BuildButton, which leads to the request.
        Net::SimulatedHttp().answers["https://cdn.example.com/cake.png"].delaySeconds = 3.0;
        BuildButton(c.def);
        Seconds(1);
        ASSERT_EQ(ShownName(), c.shownName);
        EXPECT_FALSE(button->gameIcon->textureObject) << "not there yet";
        // Now 4 s after the build: the slow icon ended at about 3 s and the second one, where
        // there is one, at about 3.2 s, while the first rotation at 15 s is still far off.
        Seconds(3);
        ASSERT_TRUE(button->games().back().texture);
        EXPECT_TRUE(Shown());
        const auto& shown = button->games()[static_cast<std::size_t>(button->currentGameIndex())];
        EXPECT_EQ(ShownName(), c.shownName) << "no rotation yet";
        EXPECT_EQ(button->gameIcon->textureObject, shown.texture);
        // The comparison above would also pass with both sides empty; this tells the cases apart.
        // In the last one Cake Rush has its icon, which keeps the button visible, but Plum Party
        // is shown and must not borrow it.
        EXPECT_EQ(static_cast<bool>(button->gameIcon->textureObject), c.iconAfter);
    }
}

// A null member becomes an empty string and its entry stays in the list. The game without an image
// address causes no request, and the nameless one still gets its icon.
TEST_F(OtherGamesTest, ANullMemberReadsAsMissing) {
    Begin(R"([{"name": "Cake Rush", "image_url": null, "link": "https://example.com/cake"},
              {"name": null, "image_url": "https://cdn.example.com/fish.png", "link": null}])");
    BuildButton();
    Seconds(1);
    EXPECT_TRUE(LinesStartingWith("OtherGames: Init failed, details: ").empty());
    ASSERT_EQ(button->games().size(), 2u);
    EXPECT_EQ(button->games()[0].name, "Cake Rush");
    EXPECT_EQ(button->games()[0].image_url, "");
    EXPECT_EQ(button->games()[1].name, "");
    EXPECT_EQ(button->games()[1].link, "");
    EXPECT_EQ(Requests(), std::vector<std::string>{"https://cdn.example.com/fish.png"});
    EXPECT_TRUE(Shown());
}

TEST_F(OtherGamesTest, ATapLogsTheShownGameToTheAnalyticsBackEndOnlyAndOpensItsLink) {
    Begin(kTwoGames);
    BuildButton();
    // Past the first switch at 15 s, so the tap must report the game now shown and not the first
    // in the list.
    Seconds(16.5);
    ASSERT_EQ(ShownName(), "Fish Town");
    ASSERT_TRUE(button->btnGame->Press());
    const auto clicks = Clicks("firebase");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].params, (Sdk::RecordParams{{"name", std::string("Fish Town")}}));
    EXPECT_TRUE(Clicks("appsflyer").empty());
    EXPECT_EQ(Device::Get().openedUrls, std::vector<std::string>{"market://details?id=fish"});
}

TEST_F(OtherGamesTest, ATapOnAGameWithoutAnOpenableLinkDoesNothing) {
    struct Case {
        const char* link;
        bool refusedLine;
    };
    // An empty link is ignored silently, while a link with another scheme leaves one refusal line.
    // In neither case is a click logged, so analytics counts only taps that open something.
    for (const Case& c : {Case{"", false}, Case{"file:///sdcard/game.apk", true}, Case{"intent://x#Intent;end", true}}) {
        SCOPED_TRACE(c.link);
        Restart();
        Begin(std::string(R"([{"name": "Cake Rush", "image_url": "https://cdn.example.com/cake.png", "link": ")") + c.link + R"("}])");
        BuildButton();
        Seconds(1);
        ASSERT_EQ(ShownName(), "Cake Rush");
        button->OnClickBtnGame();
        EXPECT_TRUE(Clicks("firebase").empty());
        EXPECT_TRUE(Device::Get().openedUrls.empty());
        EXPECT_EQ(CountLine(std::string("OtherGames: refused to open ") + c.link +
                            " (only http, https and market links are opened)"),
                  c.refusedLine ? 1u : 0u);
    }
}

TEST_F(OtherGamesTest, AMalformedRemoteListGetsOneLineAndKeepsTheDefault) {
    // In turn: text that is not JSON, an object instead of an array, an element that is not an
    // object, a name of the wrong type, and arrays nested 300 deep. Unlike a null member, each of
    // these discards the remote list as a whole, leaving one game and no requests.
    for (const std::string& remote : {std::string("not json"), std::string(R"({"name": "x"})"), std::string("[3]"),
                                      std::string(R"([{"name": 5}])"), std::string(300, '[') + std::string(300, ']')}) {
        SCOPED_TRACE(remote);
        Restart();
        Begin(remote);
        BuildButton({true, true});
        Seconds(1);
        EXPECT_EQ(LinesStartingWith("OtherGames: Init failed, details: ").size(), 1u);
        EXPECT_EQ(button->games().size(), 1u);
        EXPECT_TRUE(Shown());
        EXPECT_TRUE(Requests().empty());
    }
}

TEST_F(OtherGamesTest, TheRemoteStepWaitsForRemoteConfiguration) {
    Begin(kTwoGames, /*waitForRemote=*/false);
    BuildButton();
    Frames(1);
    // Guards the premise: if configuration were ready by the first frame, the empty request list
    // below would prove nothing about waiting.
    ASSERT_FALSE(RemoteConfig::IsInitialized());
    EXPECT_TRUE(Requests().empty());
    Seconds(2);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(button->games().size(), 2u);
}

TEST_F(OtherGamesTest, IconsThatArriveAfterTheButtonIsGoneTouchNothing) {
    Begin(kTwoGames);
    BuildButton();
    // Half of the first icon's 0.2 s delay, so the button is destroyed with that download still
    // under way and the second not yet requested.
    Seconds(0.1);
    Destroy(button->gameObject());
    Seconds(1);
    EXPECT_EQ(Texture2D::LiveCount(), 0u);
    EXPECT_EQ(Requests().size(), 1u) << "the second download never starts";
}

TEST_F(OtherGamesTest, DestroyingTheButtonFreesTheIconsItDownloadedOnly) {
    Begin(kTwoGames);
    BuildButton({true, true});
    Seconds(1);
    // The default texture plus two downloaded icons; destroying the button must bring this down to
    // the default alone.
    ASSERT_EQ(Texture2D::LiveCount(), 3u);
    Destroy(button->gameObject());
    Frames(1);
    EXPECT_EQ(Texture2D::LiveCount(), 1u);
    EXPECT_TRUE(defaultTexture) << "the editor's texture is not the button's to free";
}

}  // namespace
