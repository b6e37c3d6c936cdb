/*
 * Loads a small asset from JSON, both as parsed data and as raw text, and checks what is read,
 * kept or refused. The asset's two overrides write their names to a journal owned by the fixture,
 * so a test can see which steps ran and in which order. One suite feeds text that has to be
 * refused as a whole; another offers single field values that may or may not fit. Both count
 * error-level log lines, so a refusal must be reported exactly once. The journal pointer has to be
 * set before the load, or nothing is recorded.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/assets/SerializableAsset.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

// An asset whose dictionary is stored as a list of pairs and rebuilt by the after-load step.
class FoodTabs : public SerializableAsset {
public:
    int gold = 0;
    float rate = 1.f;
    bool spicy = false;
    std::string title;
    std::vector<int> slots;
    // Kept between loads, so data without "pairs" rebuilds the map from the list read earlier.
    std::vector<std::pair<int, int>> stored;
    std::map<int, int> amountByPart;
    // Not owned. Null turns recording off, which the field tests rely on.
    std::vector<std::string>* journal = nullptr;

    void ReadFields(const nlohmann::json& data) override {
        Note("ReadFields");
        ReadField(data, "gold", gold);
        ReadField(data, "rate", rate);
        ReadField(data, "spicy", spicy);
        ReadField(data, "title", title);
        ReadField(data, "slots", slots);
        // Goes straight to the JSON library instead of through ReadField, so a value of the wrong
        // shape throws out of ReadFields and fails the whole load. The "five" case depends on
        // that.
        if (data.contains("pairs")) stored = data.at("pairs").get<std::vector<std::pair<int, int>>>();
    }
    void OnAfterDeserialize() override {
        Note("OnAfterDeserialize");
        // Without the clear, parts from an earlier load would linger: after {5:8, 2:9}, loading
        // [[1, 3]] has to leave just {1:3}. A part listed twice ends with its last amount, because
        // the assignment overwrites.
        amountByPart.clear();
        for (const auto& [part, amount] : stored) amountByPart[part] = amount;
    }

private:
    void Note(const char* what) {
        if (journal) journal->push_back(what);
    }
};

class SerializableAssetTest : public Testing::EngineFixture {
protected:
    std::size_t ErrorLines() {
        std::size_t n = 0;
        // The comparison adds 1 or 0, so lines of other levels leave the count alone.
        for (const auto& line : engine().log().Lines()) n += line.level == LogLevel::Error;
        return n;
    }
    std::vector<std::string> j;
};

TEST_F(SerializableAssetTest, EveryLoadReadsTheFieldsAndThenRunsTheAfterLoadStep) {
    FoodTabs tabs;
    tabs.journal = &j;
    // The JSON library makes an object from a braced list when each inner pair starts with a
    // string. The outer list therefore becomes an object, while {{5, 8}, {2, 9}} stays an array of
    // arrays.
    ASSERT_TRUE(LoadFromJson(tabs, nlohmann::json{{"gold", 20}, {"pairs", {{5, 8}, {2, 9}}}}));
    EXPECT_EQ(tabs.amountByPart, (std::map<int, int>{{2, 9}, {5, 8}}));
    ASSERT_TRUE(LoadFromJsonText(tabs, R"({"pairs": [[1, 3]]})"));
    EXPECT_EQ(tabs.gold, 20) << "a missing field keeps its value";
    EXPECT_EQ(tabs.amountByPart, (std::map<int, int>{{1, 3}}));
    EXPECT_EQ(j, (std::vector<std::string>{"ReadFields", "OnAfterDeserialize", "ReadFields", "OnAfterDeserialize"}));
}

struct BadDataCase {
    const char* name;
    // gtest finds this when it prints a parameter, so a failure shows the case name instead of a
    // dump of the struct.
    friend void PrintTo(const BadDataCase& c, std::ostream* os) { *os << c.name; }
    std::string text;
    std::string fragment;
};

class SerializableAssetBadData : public SerializableAssetTest, public ::testing::WithParamInterface<BadDataCase> {};

TEST_P(SerializableAssetBadData, LoadsNothingAndSkipsTheAfterLoadStep) {
    FoodTabs tabs;
    tabs.SetName("DataFoodItem");
    tabs.journal = &j;
    // Seeded by hand to expose a wrongly run after-load step: stored is empty, so a rebuild would
    // wipe this entry.
    tabs.amountByPart = {{4, 4}};
    EXPECT_FALSE(LoadFromJsonText(tabs, GetParam().text));
    EXPECT_EQ(tabs.amountByPart, (std::map<int, int>{{4, 4}}));
    // Only the second step is counted, since "ReadFields" may rightly be in the journal: the
    // throwing case notes it before it throws.
    EXPECT_EQ(std::count(j.begin(), j.end(), "OnAfterDeserialize"), 0);
    EXPECT_EQ(ErrorLines(), 1u);
    EXPECT_TRUE(LogContains("asset \"DataFoodItem\": " + GetParam().fragment));
}

// The cases fail at different points: parsing, the kind of the top-level value, inside ReadFields,
// and the nesting limit.
INSTANTIATE_TEST_SUITE_P(Cases, SerializableAssetBadData,
                         ::testing::Values(BadDataCase{"not_json", "{\"gold\": ", "the text is not valid JSON"},
                                           BadDataCase{"not_an_object", "[1, 2]", "the data is not a JSON object"},
                                           BadDataCase{"a_field_that_throws", R"({"pairs": "five"})", "reading the fields failed"},
                                           BadDataCase{"nested_too_deep",
                                                       "{\"pairs\": " + std::string(60'000, '[') + std::string(60'000, ']') + "}",
                                                       "the text nests deeper than 64 levels"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FieldCase {
    const char* name;
    friend void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }
    nlohmann::json data;
    // True if the value must be taken; false if the old one stays and one error line is logged.
    bool fits;
};

class SerializableAssetField : public SerializableAssetTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(SerializableAssetField, AValueThatDoesNotFitItsFieldKeepsTheOldOne) {
    FoodTabs tabs;
    // These differ both from the defaults and from the values that fit, so a field that was
    // written can be told from one left alone.
    tabs.gold = 7;
    tabs.rate = 2.f;
    tabs.spicy = true;
    tabs.title = "old";
    tabs.slots = {1};
    // A misfit in one field does not fail the load, unlike the bad data above.
    ASSERT_TRUE(LoadFromJson(tabs, GetParam().data));
    const bool unchanged =
        tabs.gold == 7 && tabs.rate == 2.f && tabs.spicy && tabs.title == "old" && tabs.slots == std::vector<int>{1};
    EXPECT_EQ(unchanged, !GetParam().fits);
    EXPECT_EQ(ErrorLines(), GetParam().fits ? 0u : 1u);
}

// 4294967296 is 2^32, which would wrap to 0 in a 32-bit int. 3.4e38 lies just below the largest
// float, about 3.4028e38, while 1e300 needs a double.
INSTANTIATE_TEST_SUITE_P(Cases, SerializableAssetField,
                         ::testing::Values(FieldCase{"int", {{"gold", 40}}, true}, FieldCase{"int_from_fraction", {{"gold", 1.5}}, false},
                                           FieldCase{"int_from_text", {{"gold", "40"}}, false},
                                           FieldCase{"int_out_of_range", {{"gold", 4294967296LL}}, false},
                                           FieldCase{"float_from_int", {{"rate", 3}}, true},
                                           FieldCase{"float_largest", {{"rate", 3.4e38}}, true},
                                           FieldCase{"float_past_its_range", {{"rate", 1e300}}, false},
                                           FieldCase{"bool_from_number", {{"spicy", 0}}, false},
                                           FieldCase{"text_from_number", {{"title", 3}}, false},
                                           FieldCase{"text", {{"title", "Tab"}}, true},
                                           FieldCase{"int_list", {{"slots", {2, 5}}}, true},
                                           // One element that does not fit refuses the whole list.
                                           FieldCase{"int_list_with_a_fraction", {{"slots", {2, 5.5}}}, false},
                                           FieldCase{"int_list_with_a_huge_number", {{"slots", {3e24}}}, false},
                                           FieldCase{"int_list_out_of_range", {{"slots", {2, 4294967296LL}}}, false},
                                           FieldCase{"int_list_from_text", {{"slots", "2"}}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
