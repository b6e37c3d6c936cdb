/*
 * Checks how SkeletonCatalog reads skeleton lists, both from the shipped content and from small
 * faulty inputs. The content tests load the real file, compare it with a separate plain JSON
 * reading, and then look up the names that other content files refer to. The table tests pass one
 * faulty text at a time to Parse and expect exactly one error line, with the sound part of the
 * input kept. They all read the engine's log through the fixture, so an unexpected extra line can
 * fail a test too.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/skeleton/SkeletonData.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

// The build has to define this macro as the content directory; file names are joined to it with a
// slash.
const std::string kContent = PLUMVALE_CONTENT_DATA;

// The parser throws on a missing or malformed file, so a test that uses such a file fails instead
// of comparing against nothing.
nlohmann::json ReadJson(const std::string& file) {
    std::ifstream in(kContent + "/" + file);
    return nlohmann::json::parse(in);
}

// Adds nothing to the engine fixture but a name of its own, which the table fixture below builds
// on.
class CatalogTest : public Testing::EngineFixture {};

TEST_F(CatalogTest, TheContentFileLoadsWholeAndWithoutAnErrorLine) {
    const auto catalog = SkeletonCatalog::LoadFile(kContent + "/skeletons.json");
    ASSERT_TRUE(catalog);
    // The message after the check is evaluated only when the check fails, so front() is not called
    // on an empty log.
    EXPECT_TRUE(engine().log().Lines().empty()) << engine().log().Lines().front().text;

    // Everything the file holds, read independently, is in the catalog.
    const auto raw = ReadJson("skeletons.json")["skeletons"];
    // Equal counts together with the lookups by name below show that nothing was lost and nothing
    // was added. The counts are asserted so that a mismatch stops the test before the details.
    ASSERT_EQ(catalog->all().size(), raw.size());
    for (const auto& entry : raw) {
        const auto data = catalog->Find(entry["name"].get<std::string>());
        ASSERT_TRUE(data) << entry["name"];
        EXPECT_EQ(data->slots().size(), entry["slots"].size());
        ASSERT_EQ(data->skins().size(), entry["skins"].size()) << data->name();
        for (const auto& skin : entry["skins"]) {
            const Skin* found = data->FindSkin(skin["name"].get<std::string>());
            ASSERT_TRUE(found) << skin["name"];
            for (const auto& [slot, attachment] : skin["attachments"].items()) {
                // The JSON maps a slot to an attachment name, and the skin has to answer with the
                // same name for that slot.
                EXPECT_EQ(found->GetAttachment(slot), attachment.get<std::string>());
            }
        }
        ASSERT_EQ(data->animations().size(), entry["animations"].size()) << data->name();
        for (const auto& animation : entry["animations"]) {
            const auto* found = data->FindAnimation(animation["name"].get<std::string>());
            ASSERT_TRUE(found) << animation["name"];
            EXPECT_FLOAT_EQ(found->duration, animation["duration"].get<float>());
        }
    }

    const auto monster = catalog->Find("monster");
    ASSERT_TRUE(monster);
    // The comparison above would also pass if the content file itself lost entries. These fixed
    // numbers catch that, and have to be changed along with the monster in the file.
    EXPECT_EQ(monster->slots().size(), 8u);
    EXPECT_EQ(monster->skins().size(), 99u);
    EXPECT_EQ(monster->animations().size(), 17u);
    EXPECT_TRUE(catalog->Find("gift_box")->FindAnimation("open"));
    EXPECT_EQ(catalog->Find("gift_box")->DefaultSkin()->attachments().size(), 3u);
}

TEST_F(CatalogTest, TheMonsterHoldsWhatTheScreensPlayAndWear) {
    const auto catalog = SkeletonCatalog::LoadFile(kContent + "/skeletons.json");
    ASSERT_TRUE(catalog);
    const auto monster = catalog->Find("monster");
    ASSERT_TRUE(monster);
    // The slot dances and the fixed names the screens ask for.
    for (const char* name : {"idle", "Wing", "win", "win3", "win4", "win5", "dance", "dance_2", "dance_4", "dance_5",
                             "dance_6", "dance_8", "dance_9", "dance_10"}) {
        EXPECT_TRUE(monster->FindAnimation(name)) << name;
    }
    // Every base look of the roster, and the heads that also cover the hat slot.
    const auto roster = ReadJson("data_character_item_ui.json");
    for (const auto& entry : roster["characterItemUIConfig"]) {
        const std::string skin = entry["skinName"].get<std::string>();
        // A roster entry with an empty skin name has no look to find, so it is passed over.
        if (!skin.empty()) {
            EXPECT_TRUE(monster->FindSkin(skin)) << skin;
        }
    }
    EXPECT_FALSE(monster->FindSkin("head/head_16")->GetAttachment("hat").empty());
    // Every theme decoration names a skeleton of the file.
    const auto themes = ReadJson("party_theme_collection.json");
    for (const auto& theme : themes["partyThemes"]) {
        // The value need not be a string, and get<std::string>() would throw on anything else, so
        // only strings are looked up.
        if (theme["themeAnim"].is_string()) {
            EXPECT_TRUE(catalog->Find(theme["themeAnim"].get<std::string>())) << theme["themeAnim"];
        }
    }
}

// One faulty input and what Parse has to make of it.
struct BadInput {
    const char* name;
    // A std::string and not a plain pointer, because one row joins its text from several pieces.
    std::string json;
    bool readable;            // a catalog comes back
    // Compared only when a catalog comes back; in the unreadable rows the 0 is just a filler.
    std::size_t skeletons;    // skeletons kept
    const char* line;         // the error line expected (one)
};

class BadInputs : public CatalogTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(BadInputs, GiveOneLineAndKeepTheRest) {
    const BadInput& c = GetParam();
    const auto catalog = SkeletonCatalog::Parse(c.json, "test.json");
    ASSERT_EQ(catalog.has_value(), c.readable);
    if (catalog) {
        EXPECT_EQ(catalog->all().size(), c.skeletons);
    }
    // Asserted, since the checks below index the first line. It also holds the rule that one fault
    // gives one line and not a chain of them.
    ASSERT_EQ(engine().log().Lines().size(), 1u);
    // The expected text may be any part of the line, so most rows leave out the prefix with the
    // file name.
    EXPECT_NE(engine().log().Lines()[0].text.find(c.line), std::string::npos) << engine().log().Lines()[0].text;
    EXPECT_EQ(engine().log().Lines()[0].level, LogLevel::Error);
}

// A skeleton without a fault. The duplicate row lists it twice, so that the repeated name is the
// only thing wrong there.
constexpr const char* kGood = R"({"name": "ok", "slots": ["a"], "skins": [], "animations": []})";

// A text that is not JSON or has no skeleton list gives no catalog at all. A nameless or repeated
// skeleton is dropped alone: both rows list two and keep 1. A fault inside a skeleton, such as a
// repeated skin, an unknown slot, a zero duration or a missing list, costs only that piece, so the
// skeleton still counts as 1.
INSTANTIATE_TEST_SUITE_P(
    Table, BadInputs,
    ::testing::Values(
        BadInput{"NotJson", "{skeletons: ", false, 0, "Skeletons test.json: file: not valid JSON"},
        BadInput{"NoList", R"({"skins": []})", false, 0, "no \"skeletons\" list"},
        BadInput{"NamelessSkeleton", R"({"skeletons": [{"slots": []}, {"name": "ok", "slots": [], "skins": [], "animations": []}]})",
                 true, 1, "skeleton 0: no name; skipped"},
        BadInput{"DuplicateSkeleton", std::string(R"({"skeletons": [)") + kGood + "," + kGood + "]}", true, 1,
                 "skeleton \"ok\": listed twice; the second skipped"},
        BadInput{"DuplicateSkin",
                 R"({"skeletons": [{"name": "s", "slots": ["a"], "animations": [],
                     "skins": [{"name": "x", "attachments": {}}, {"name": "x", "attachments": {}}]}]})",
                 true, 1, "skin \"x\" is listed twice"},
        BadInput{"UnknownSlot",
                 R"({"skeletons": [{"name": "s", "slots": ["a"], "animations": [],
                     "skins": [{"name": "x", "attachments": {"b": "y"}}]}]})",
                 true, 1, "slot \"b\" is not a slot of the skeleton"},
        BadInput{"ZeroDuration",
                 R"({"skeletons": [{"name": "s", "slots": [], "skins": [],
                     "animations": [{"name": "idle", "duration": 0}]}]})",
                 true, 1, "animation \"idle\" has no positive duration; skipped"},
        BadInput{"MissingAnimations", R"({"skeletons": [{"name": "s", "slots": [], "skins": []}]})", true, 1,
                 "\"animations\" is missing or not a list; read as empty"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CatalogTest, AMissingFileGivesNothingWithOneLine) {
    // A file that cannot be opened gives an empty result and one log line, and no exception.
    EXPECT_FALSE(SkeletonCatalog::LoadFile(kContent + "/no_such_file.json"));
    EXPECT_EQ(engine().log().Count("cannot open the file; no skeletons read"), 1u);
}

}  // namespace
