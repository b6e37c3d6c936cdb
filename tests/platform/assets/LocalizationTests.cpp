/*
 * Checks text lookup by locale, table and entry. The fixture loads a small "Items" table for two
 * locales, and tests then switch locale, change entries or reload a table. Find reports a missing
 * text as an empty optional, while Get falls back to the entry key so there is something to show.
 * Listeners are told when the texts of the current locale may have changed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/assets/Localization.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

class LocalizationTest : public Testing::EngineFixture {
protected:
    void SetUp() override {
        Localization::LoadTable("en", "Items", {{"item_name_1", "Banana"}, {"item_name_2", "Pepper"}});
        // This table leaves out item_name_2 on purpose for the lookup cases: a text that exists in
        // English must not stand in for one missing here.
        Localization::LoadTable("vi", "Items", {{"item_name_1", "Chuoi"}});
    }
    std::size_t ErrorLines() {
        std::size_t n = 0;
        // The comparison yields a bool, which adds 1 for an error line and 0 for others.
        for (const auto& line : engine().log().Lines()) n += line.level == LogLevel::Error;
        return n;
    }
};

struct LookupCase {
    const char* name;
    friend void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }
    std::string locale;
    std::string table;
    std::string entry;
    std::optional<std::string> found;
    std::string shown;
};

class LocalizationLookup : public LocalizationTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(LocalizationLookup, FindsTheTextOrShowsTheKey) {
    const LookupCase& c = GetParam();
    Localization::SetCurrentLocale(c.locale);
    EXPECT_EQ(Localization::Find(c.table, c.entry), c.found);
    EXPECT_EQ(Localization::Get(c.table, c.entry), c.shown);
}

// The unknown_locale row shows that a locale without tables can still be selected; its lookups
// just find nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocalizationLookup,
    ::testing::Values(LookupCase{"found", "en", "Items", "item_name_1", "Banana", "Banana"},
                      LookupCase{"other_locale", "vi", "Items", "item_name_1", "Chuoi", "Chuoi"},
                      LookupCase{"missing_in_this_locale", "vi", "Items", "item_name_2", std::nullopt, "item_name_2"},
                      LookupCase{"missing_entry", "en", "Items", "item_name_9", std::nullopt, "item_name_9"},
                      LookupCase{"missing_table", "en", "Menus", "item_name_1", std::nullopt, "item_name_1"},
                      LookupCase{"unknown_locale", "fr", "Items", "item_name_1", std::nullopt, "item_name_1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalizationTest, StartsInEnglish) { EXPECT_EQ(Localization::CurrentLocale(), "en"); }

TEST_F(LocalizationTest, ListenersHearOfChangesToTheTextsShown) {
    int told = 0;
    Localization::OnChanged().Add([&] { ++told; });
    Localization::SetCurrentLocale("en");  // no change
    EXPECT_EQ(told, 0);
    Localization::SetCurrentLocale("vi");
    EXPECT_EQ(told, 1);
    Localization::SetEntry("en", "Items", "item_name_3", "Candy");  // not the current locale
    EXPECT_EQ(told, 1);
    Localization::SetEntry("vi", "Items", "item_name_3", "Keo");
    EXPECT_EQ(told, 2);
    EXPECT_EQ(Localization::Get("Items", "item_name_3"), "Keo");
    // An empty locale is refused: the current one stays, listeners are not told, and one error
    // line is logged.
    Localization::SetCurrentLocale("");
    EXPECT_EQ(told, 2);
    EXPECT_EQ(Localization::CurrentLocale(), "vi");
    EXPECT_EQ(ErrorLines(), 1u);
}

TEST_F(LocalizationTest, LoadingATableReplacesItAndSkipsEntriesThatAreNotTexts) {
    // The number and the bool are skipped but do not fail the load, which still returns true. Both
    // are reported in a single line that gives their count, 2.
    EXPECT_TRUE(Localization::LoadTable("en", "Items", {{"item_name_2", "Chili"}, {"count", 3}, {"flag", true}}));
    EXPECT_EQ(Localization::Get("Items", "item_name_2"), "Chili");
    EXPECT_EQ(Localization::Find("Items", "item_name_1"), std::nullopt) << "the old table is replaced";
    EXPECT_EQ(Localization::Find("Items", "count"), std::nullopt);
    EXPECT_EQ(ErrorLines(), 1u);
    EXPECT_TRUE(LogContains("2 entries are not texts"));
}

TEST_F(LocalizationTest, DataThatIsNotAnObjectLoadsNothing) {
    EXPECT_FALSE(Localization::LoadTable("en", "Items", nlohmann::json::array({"Banana"})));
    // The rejected array must leave the earlier table in place, so the old text is still found.
    EXPECT_EQ(Localization::Get("Items", "item_name_1"), "Banana");
    EXPECT_EQ(ErrorLines(), 1u);
}

}  // namespace
