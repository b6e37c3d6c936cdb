/*
 * Drives an OtherGame tile against a simulated remote list, HTTP layer and device, and checks when
 * the tile shows, what it downloads and which links it opens. Begin comes before BuildTile in each
 * test, because it plants the list and the picture answers and starts the services that the tile
 * then uses. After that a test lets simulated time pass and reads the tile, the log, the request
 * records and the opened addresses. Tests that loop over cases call Restart first in each pass, so
 * that their exact counts apply to one case alone.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ServicesRig.h"
#include "game/screens/OtherGame.h"
#include "platform/engine/Device.h"
#include "platform/engine/Resources.h"
#include "platform/net/ImageDownload.h"
#include "platform/net/SimulatedHttp.h"
#include "platform/sdk/Firebase.h"
#include "platform/ui/Texture.h"
#include "platform/ui/UI.h"

namespace {

using namespace Platform;
using namespace Plumvale;

// The PNG signature followed by plain text: enough for a download to count as an image here, while
// the HTML body used further down is refused.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "icon";
constexpr const char* kTwoGames =
    R"([{"name": "Cake Rush", "image_url": "https://cdn.example.com/cake.png", "link": "https://play.google.com/store/apps/details?id=com.example.cake"},
        {"name": "Fish Town", "image_url": "https://cdn.example.com/fish.png", "link": "market://details?id=com.example.fish"}])";

// Both arguments are pasted into the JSON unescaped, so neither may contain a double quote or a
// backslash.
std::string OneGame(const std::string& imageUrl, const std::string& link) {
    return R"([{"name": "Cake Rush", "image_url": ")" + imageUrl + R"(", "link": ")" + link + R"("}])";
}

// The tile as the home scene places it: the tile object (hidden in the scene) beside the holder
// that carries the component, so the tile can be switched without stopping its owner.
class OtherGameTest : public Testing::ServicesTest {
protected:
    // An empty optional leaves the remote value unset; an empty string sets it to an empty text.
    // The icon answers are in place before the services start.
    void Begin(std::optional<std::string> list) {
        if (list) Sdk::Firebase::Simulation().remoteValues["other_games"] = *list;
        Net::SimulatedHttp().answers["https://cdn.example.com/cake.png"] = {200, kPng, 0.3, false};
        Net::SimulatedHttp().answers["https://cdn.example.com/fish.png"] = {200, kPng, 0.3, false};
        StartServices();
        Seconds(1);
    }
    // The tile object is made hidden, so a test that later finds it active knows that something
    // switched it on.
    void BuildTile() {
        Engine::BuildScope scope;
        auto canvas = GameObject::Create("Canvas");
        tileObject = GameObject::Create("Tile", canvas);
        tileObject->SetActive(false);
        auto icon = GameObject::Create("Icon", tileObject)->AddComponent<RawImage>();
        auto button = tileObject->AddComponent<Button>();
        auto name = GameObject::Create("Name", tileObject)->AddComponent<Text>();
        tile = GameObject::Create("OtherGame", canvas)->AddComponent<OtherGame>();
        tile->ObjOtherGame = tileObject;
        tile->gameIcon = icon;
        tile->btnGame = button;
        tile->txtName = name;
    }
    void Tap() {
        // The tile's button cannot be pressed while the tile is hidden; the handler is offered
        // for binding too, so the taps go through it.
        tile->OnClickBtnGame();
    }
    // Keeps the record names, which for HTTP requests are the addresses, in the order they were
    // received.
    std::vector<std::string> Requests() const {
        std::vector<std::string> out;
        for (const auto& r : Received("http", "request")) out.push_back(r.name);
        return out;
    }
    // Counts lines and not occurrences: a line that holds the fragment twice still adds one.
    std::size_t LinesWith(const std::string& fragment) const {
        std::size_t n = 0;
        for (const auto& line : Engine::Current().log().Lines()) n += line.text.find(fragment) != std::string::npos ? 1 : 0;
        return n;
    }
    const std::vector<std::string>& Opened() const { return Device::Get().openedUrls; }

    Ref<GameObject> tileObject;
    Ref<OtherGame> tile;
};

TEST_F(OtherGameTest, TheFirstGameOfTheListShowsOnceItsIconHasArrived) {
    Begin(kTwoGames);
    BuildTile();
    // One frame is enough for the tile to read the list and fill in the name, but not for the icon
    // to arrive, so the hidden state in between can be checked.
    Frames(1);
    EXPECT_TRUE(LogContains(std::string("check_") + kTwoGames));
    EXPECT_EQ(tile->txtName->text, "Cake Rush");
    EXPECT_FALSE(tileObject->activeSelf()) << "hidden until the icon arrives";
    Tap();
    EXPECT_TRUE(Opened().empty()) << "a tap before the icon does nothing";

    Seconds(0.5);
    ASSERT_TRUE(tile->initDone());
    EXPECT_TRUE(tileObject->activeSelf());
    EXPECT_EQ(tile->gameIcon->textureObject, tile->texture());
    EXPECT_EQ(tile->gameIcon->Describe(), "raw image https://cdn.example.com/cake.png");
    EXPECT_EQ(Requests(), std::vector<std::string>{"https://cdn.example.com/cake.png"}) << "only the first game";

    // This goes through the button itself, which proves that the handler is bound to it; Tap would
    // pass even without the binding.
    ASSERT_TRUE(tile->btnGame->Press());
    EXPECT_EQ(Opened(), std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.example.cake"});
}

TEST_F(OtherGameTest, WithoutAListTheTileKeepsItsSceneStateAndTapsDoNothing) {
    for (const char* list : {"", "[]"}) {
        SCOPED_TRACE(list);
        Restart();
        Begin(std::string(list));
        BuildTile();
        // BuildTile leaves the tile hidden, so it is switched on by hand here. Otherwise an
        // untouched tile could not be told from one that the component had hidden.
        tileObject->SetActive(true);
        Seconds(1);
        EXPECT_TRUE(LogContains(std::string("check_") + list));
        EXPECT_TRUE(tileObject->activeSelf());
        EXPECT_TRUE(Requests().empty()) << "no download";
        Tap();
        EXPECT_TRUE(Opened().empty());
    }
}

TEST_F(OtherGameTest, AMalformedListGetsOneLineAndNoTile) {
    // The 200 brackets on each side balance, so the syntax is complete, but the only element of
    // the outer array is another array and not a game.
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    for (const std::string& list : {std::string("not json"), std::string(R"({"name": "x"})"), std::string("[1, 2]"),
                                   std::string(R"([{"name": 5}])"), std::string(R"([{"name": "a", "link": ["x"]}])"),
                                   std::string(R"([{"name": "a"})"), deep}) {
        SCOPED_TRACE(list);
        Restart();
        Begin(list);
        BuildTile();
        Seconds(1);
        // The text is the same for all the lists, so a count of one holds only because Restart
        // begins each pass with a fresh log.
        EXPECT_EQ(LinesWith("OtherGame: other_games is not a list of games"), 1u);
        EXPECT_FALSE(tileObject->activeSelf());
        EXPECT_FALSE(tile->initDone());
        EXPECT_TRUE(Requests().empty());
    }
}

TEST_F(OtherGameTest, AFailedDownloadLeavesTheTileHiddenWithOneLine) {
    struct Case {
        std::string icon;
        std::string line;
    };
    // No answer is planted for missing.png, and that alone produces the 404; the file address is
    // refused for its scheme.
    const Case cases[] = {
        {"https://cdn.example.com/missing.png", "HTTP/1.1 404 Not Found, URL:https://cdn.example.com/missing.png"},
        {"https://cdn.example.com/page.html", "Downloaded data is not an image, URL:https://cdn.example.com/page.html"},
        {"https://cdn.example.com/never.png", "Request timeout, URL:https://cdn.example.com/never.png"},
        {"file:///data/data/com.plumvale.monster/shared_prefs/prefs.xml",
         "Refused: only http and https addresses are fetched, URL:file:///data/data/com.plumvale.monster/shared_prefs/prefs.xml"},
        {"https://cdn.example.com/huge.png",
         "Answer refused: it announces 5000000 bytes, over the limit of 4194304 bytes, "
         "URL:https://cdn.example.com/huge.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.icon);
        Restart();
        Net::SimulatedHttp().answers["https://cdn.example.com/page.html"] = {200, "<html></html>", 0.0, false};
        // Status and body would make a good icon; the last flag is what turns this answer into the
        // expected timeout.
        Net::SimulatedHttp().answers["https://cdn.example.com/never.png"] = {200, kPng, 0.0, true};
        // kPng is 12 bytes, so 4,999,988 zero bytes bring the body to exactly the 5,000,000 named
        // in the expected line. It starts with a good signature, so size is the only ground for
        // refusal.
        const std::string huge = kPng + std::string(5'000'000 - kPng.size(), '\0');
        Net::SimulatedHttp().answers["https://cdn.example.com/huge.png"] = {200, huge, 0.0, false};
        Begin(OneGame(c.icon, "https://example.com/cake"));
        BuildTile();
        // One second past the image timeout, so that the answer that never comes has been given up
        // as well.
        Seconds(Net::kImageTimeoutSeconds + 1);
        EXPECT_EQ(LinesWith(c.line), 1u);
        EXPECT_FALSE(tileObject->activeSelf());
        EXPECT_FALSE(tile->initDone());
        EXPECT_EQ(Texture2D::LiveCount(), 0u);
        Tap();
        EXPECT_TRUE(Opened().empty());
    }
}

TEST_F(OtherGameTest, OnlyWebAndStoreLinksAreOpened) {
    struct Case {
        std::string link;
        bool opens;
    };
    // The icon is good in all five cases, so the tile always finishes loading: a link is judged at
    // the tap and does not keep the tile from showing.
    for (const Case& c : {Case{"https://example.com/cake", true}, Case{"market://details?id=com.example.cake", true},
                          Case{"file:///sdcard/cake.apk", false}, Case{"intent://cake#Intent;end", false},
                          Case{"javascript:alert(1)", false}}) {
        SCOPED_TRACE(c.link);
        Restart();
        Begin(OneGame("https://cdn.example.com/cake.png", c.link));
        BuildTile();
        Seconds(1);
        ASSERT_TRUE(tile->initDone());
        Tap();
        EXPECT_EQ(Opened(), c.opens ? std::vector<std::string>{c.link} : std::vector<std::string>{});
        EXPECT_EQ(LinesWith("OtherGame: refused to open " + c.link), c.opens ? 0u : 1u);
    }
}

TEST_F(OtherGameTest, ADownloadThatEndsAfterTheTileIsGoneTouchesNothing) {
    Begin(kTwoGames);
    BuildTile();
    // Long enough for the download to be under way and too short for the icon to arrive.
    Seconds(0.1);
    Destroy(tile->gameObject());
    Seconds(1);
    EXPECT_FALSE(tileObject->activeSelf()) << "the tile object outside the holder stays as it was";
    EXPECT_EQ(Texture2D::LiveCount(), 0u) << "no icon is made for a tile that is gone";
    // Each failure line expected in the failed download test contains "URL:", so zero means that
    // the abandoned download is not reported as a failure either.
    EXPECT_EQ(LinesWith("URL:"), 0u);
}

TEST_F(OtherGameTest, DestroyingTheTileDestroysItsIcon) {
    Begin(kTwoGames);
    BuildTile();
    Seconds(1);
    // Makes sure there is a texture to lose; without this the final zero would prove nothing.
    ASSERT_EQ(Texture2D::LiveCount(), 1u);
    Destroy(tile->gameObject());
    Frames(1);
    EXPECT_EQ(Texture2D::LiveCount(), 0u);
}

}  // namespace
