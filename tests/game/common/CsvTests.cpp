/*
 * Follows CSV data from text to rows, from rows to typed records, and from one record to another.
 * The parsing tests compare plain rows of strings. The record tests use Item, whose field table
 * links column names to members and is used for conversion, for id and value tables and for
 * copying. Bad cells must raise an error that names the field and the cell, while missing cells
 * leave the member at its default.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "game/common/CSVParser.h"
#include "game/common/StringUtils.h"
#include "support/EngineFixture.h"

using namespace Plumvale;

namespace {

// --- text to rows ---------------------------------------------------------------------------------

struct ParseCase {
    // One text with its separator and the exact rows expected from it. The name appears in
    // failures.
    const char* name;
    std::string text;
    char separator;
    CsvRows rows;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class CsvParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CsvParse, SplitsTextIntoRowsOfFields) {
    const auto& c = GetParam();
    EXPECT_EQ(CSVParser::ParseCSV(c.text, c.separator), c.rows);
}

// An empty cell counts when a separator follows it, but an unquoted one right before a line break
// does not. A quote may open in the middle of a field: in a"b,c"d,e the quoted part joins the a to
// give ab,c, and the closing quote ends the field, so d starts the next one.
INSTANTIATE_TEST_SUITE_P(
    CSVParser, CsvParse,
    ::testing::Values(
        ParseCase{"empty middle cell", "a,,b\n", ',', {{"a", "", "b"}}},
        ParseCase{"empty last cell before a break is dropped", "a,b,\n", ',', {{"a", "b"}}},
        ParseCase{"no break at the end", "a,b\nc", ',', {{"a", "b"}, {"c"}}},
        ParseCase{"empty lines give no row", "a\n\n\nb\n\n", ',', {{"a"}, {"b"}}},
        ParseCase{"CRLF line ends", "h1,h2\r\n1,2\r\n\r\n3,4", ',', {{"h1", "h2"}, {"1", "2"}, {"3", "4"}}},
        ParseCase{"quoted separator", "\"x,y\",z", ',', {{"x,y", "z"}}},
        ParseCase{"doubled quotes", "\"say \"\"hi\"\"\",b", ',', {{"say \"hi\"", "b"}}},
        ParseCase{"backslash quote", "\"a\\\"b\"", ',', {{"a\"b"}}},
        ParseCase{"backslash n is a line break", "\"a\\nb\"", ',', {{"a\nb"}}},
        ParseCase{"line breaks inside quotes are kept", "\"a\r\nb\",c\n", ',', {{"a\r\nb", "c"}}},
        ParseCase{"a closing quote ends its field", "a\"b,c\"d,e", ',', {{"ab,c", "d", "e"}}},
        ParseCase{"quoted empty cell", "\"\",x", ',', {{"", "x"}}},
        ParseCase{"another separator", "a;b,c", ';', {{"a", "b,c"}}},
        ParseCase{"a lone backslash inside quotes", "\"a\\b\"", ',', {{"a\\b"}}},
        // The text ends right after a backslash or a quote inside quotes: nothing is read past it.
        ParseCase{"backslash ends the text inside quotes", "a,\"abc\\", ',', {{"a", "abc\\"}}},
        ParseCase{"unclosed quote ends the text", "a,\"abc", ',', {{"a", "abc"}}},
        ParseCase{"closing quote ends the text", "\"abc\"", ',', {{"abc"}}},
        ParseCase{"empty text", "", ',', {}}));

TEST(CsvParseEnd, ABackslashEndingTheTextInsideQuotesIsNotReadPast) {
    // The text is a view that stops at the backslash; what lies behind it must not count.
    const std::string buffer = "a,\"abc\\n\"";
    // The first 7 characters end at the backslash, and the n behind it lies outside the view.
    // Reading on would turn the pair into a line break.
    EXPECT_EQ(CSVParser::ParseCSV(std::string_view(buffer).substr(0, 7), ','), (CsvRows{{"a", "abc\\"}}));
    const std::string quoted = "\"abc\\\"";
    // Here the character outside the view is a quote, which would make an escaped quote if it were
    // read.
    EXPECT_EQ(CSVParser::ParseCSV(std::string_view(quoted).substr(0, 5), ','), (CsvRows{{"abc\\"}}));
    // A closing quote at the end of the view does not skip what follows it outside the view.
    const std::string closed = "\"a\",b";
    EXPECT_EQ(CSVParser::ParseCSV(std::string_view(closed).substr(0, 3), ','), (CsvRows{{"a"}}));
}

TEST(CsvParseLineEnds, CrLfAndLfGiveTheSameRows) {
    // The quoted cell before a CRLF is the delicate one: its closing quote has already ended the
    // field, so the line end must not add an empty field after it.
    EXPECT_EQ(CSVParser::ParseCSV("id,name\r\n1,\"a\"\r\n2,b\r\n", ','), CSVParser::ParseCSV("id,name\n1,\"a\"\n2,b\n", ','));
}

// --- rows to records ------------------------------------------------------------------------------

enum class Kind { None = 0, Food = 1, Hat = 2, Both = 3 };
// Both is 3, the bits of Food (1) and Hat (2) together, which is what lets a cell name two members
// and become Both.
constexpr std::array<EnumName<Kind>, 4> kKindNames{{{"None", Kind::None}, {"Food", Kind::Food}, {"Hat", Kind::Hat}, {"Both", Kind::Both}}};

// The one-byte type sets the range: 255 fits, while 256 and -1 must be refused rather than
// wrapped.
enum class Tiny : std::uint8_t { Low = 0, High = 255 };
constexpr std::array<EnumName<Tiny>, 2> kTinyNames{{{"Low", Tiny::Low}, {"High", Tiny::High}}};

// Covers one member of each supported kind. Several defaults, such as "unset" and -1, are values
// the test data never supplies, so an untouched member can be recognised.
struct Item {
    std::string itemname = "unset";
    std::string itemName = "unset";  // "Item Name" normalizes to itemname, not to this
    int price = -1;
    std::int16_t small = 0;
    std::int64_t big = 0;
    float weight = 0.f;
    double ratio = 0.0;
    bool locked = false;
    Kind kind = Kind::None;
    std::vector<int> tiers;
    std::vector<std::string> tags;
    std::vector<Kind> kinds;
    Tiny tiny = Tiny::Low;

    // Built once on first use and shared afterwards. A member takes part in conversion and copying
    // through its entry here, so a new member needs an Add as well. Enumerations also pass their
    // list of names.
    static const RecordFields<Item>& Fields() {
        static const RecordFields<Item> table = RecordFields<Item>()
                                                    .Add("itemname", &Item::itemname)
                                                    .Add("itemName", &Item::itemName)
                                                    .Add("price", &Item::price)
                                                    .Add("small", &Item::small)
                                                    .Add("big", &Item::big)
                                                    .Add("weight", &Item::weight)
                                                    .Add("ratio", &Item::ratio)
                                                    .Add("locked", &Item::locked)
                                                    .Add("kind", &Item::kind, std::span<const EnumName<Kind>>(kKindNames))
                                                    .Add("tiers", &Item::tiers)
                                                    .Add("tags", &Item::tags)
                                                    .Add("kinds", &Item::kinds, std::span<const EnumName<Kind>>(kKindNames))
                                                    .Add("tiny", &Item::tiny, std::span<const EnumName<Tiny>>(kTinyNames));
        return table;
    }
};

// Converts a single cell under a single header. If no record comes back, it returns a default
// Item, so the caller's check fails instead of reading past an empty vector.
Item One(const std::string& header, const std::string& cell) {
    const auto items = CSVParser::CreateArray<Item>({{header}, {cell}});
    EXPECT_EQ(items.size(), 1u);
    return items.empty() ? Item{} : items[0];
}

TEST(CsvRecords, HeadersMatchFieldsByExactOrNormalizedName) {
    // Normalizing ignores case and spaces, so "Item Name" reaches itemname. The unknown column
    // matches no member and is passed over without an error.
    const auto items = CSVParser::Deserialize<Item>(
        "Item Name,price,LOCKED,unknown\n"
        "Apple,10,True,x\n"
        "Pear,,false\n");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].itemname, "Apple");
    EXPECT_EQ(items[0].itemName, "unset");  // "Item Name" is not its exact name
    EXPECT_EQ(items[0].price, 10);
    EXPECT_TRUE(items[0].locked);  // "LOCKED" normalizes to "locked"
    EXPECT_EQ(items[1].price, -1);  // empty cell: the default stays
    EXPECT_FALSE(items[1].locked);
}

TEST(CsvRecords, AShortRowLeavesTheMissingFieldsAtTheirDefaults) {
    // A row with no cells still gives a record with every default. This differs from text input,
    // where an empty line never becomes a row.
    const auto items = CSVParser::CreateArray<Item>({{"itemname", "price", "small"}, {"a"}, {}});
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].itemname, "a");
    EXPECT_EQ(items[0].price, -1);
    EXPECT_EQ(items[1].itemname, "unset");
}

TEST(CsvRecords, NoRowsGiveNoRecordsAndAHeaderAloneGivesNone) {
    EXPECT_TRUE(CSVParser::CreateArray<Item>({}).empty());
    EXPECT_TRUE(CSVParser::CreateArray<Item>({{"price"}}).empty());
}

TEST(CsvRecords, CellsConvertToTheirFieldsTypes) {
    // Spaces around numbers, booleans and enumeration names are ignored, but a text member keeps
    // them, as the last check shows.
    EXPECT_EQ(One("price", " 12 ").price, 12);
    EXPECT_EQ(One("price", "-3").price, -3);
    EXPECT_EQ(One("price", "2.5").price, 2);  // halves to even
    EXPECT_EQ(One("price", "3.5").price, 4);
    EXPECT_EQ(One("price", "-2.5").price, -2);
    EXPECT_EQ(One("small", "-32768").small, -32768);
    EXPECT_EQ(One("big", "9223372036854775807").big, INT64_MAX);
    // A comma groups thousands in a floating-point cell. For a whole number the same comma is an
    // error.
    EXPECT_FLOAT_EQ(One("weight", "1,250.5").weight, 1250.5f);
    EXPECT_DOUBLE_EQ(One("ratio", "-1.5e3").ratio, -1500.0);
    EXPECT_TRUE(One("locked", " true ").locked);
    EXPECT_EQ(One("kind", "Hat").kind, Kind::Hat);
    // An enumeration cell may hold a number in place of a name.
    EXPECT_EQ(One("kind", "1").kind, Kind::Food);
    // Names separated by commas are combined: 1 | 2 = 3, which is Both.
    EXPECT_EQ(One("kind", "Food, Hat").kind, Kind::Both);
    EXPECT_EQ(One("tiers", "1,2,3").tiers, (std::vector<int>{1, 2, 3}));
    // Text lists keep an empty element, whereas a list of whole numbers rejects one.
    EXPECT_EQ(One("tags", "a,,b").tags, (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(One("kinds", "Hat,Food").kinds, (std::vector<Kind>{Kind::Hat, Kind::Food}));
    EXPECT_EQ(One("tiny", "255").tiny, Tiny::High);
    EXPECT_EQ(One("itemname", " spaced ").itemname, " spaced ");
}

// The last member is a part of the message, enough to tell a range error from a wrong type without
// fixing the whole wording.
struct BadCell {
    const char* header;
    const char* cell;
    const char* why;
};

void PrintTo(const BadCell& c, std::ostream* os) { *os << c.header << " = " << c.cell; }

class CsvBadCell : public ::testing::TestWithParam<BadCell> {};

TEST_P(CsvBadCell, IsAConversionErrorNamingTheFieldAndTheCell) {
    const auto& c = GetParam();
    // The exception is caught by hand because its field, cell and message are all examined.
    try {
        CSVParser::CreateArray<Item>({{c.header}, {c.cell}});
        FAIL() << "no error";
    } catch (const CsvConversionError& e) {
        EXPECT_EQ(e.field(), c.header);
        EXPECT_EQ(e.cell(), c.cell);
        const std::string what = e.what();
        // The quotes are part of the search, so the name must appear as a whole and not inside a
        // longer word.
        EXPECT_NE(what.find(std::string("\"") + c.header + "\""), std::string::npos) << what;
        EXPECT_NE(what.find(std::string("\"") + c.cell + "\""), std::string::npos) << what;
        EXPECT_NE(what.find(c.why), std::string::npos) << what;
    }
}

// The range limits hold after rounding: 32767.5 goes to the even 32768, one more than 16 bits
// allow. Member names are case-sensitive, so "hat" fails although headers ignore case. A fraction
// such as 1.5 is refused inside a list of whole numbers, while a single whole number member would
// round it.
INSTANTIATE_TEST_SUITE_P(
    CSVParser, CsvBadCell,
    ::testing::Values(
        // Out of range.
        BadCell{"price", "2147483648", "out of range for a 32-bit"},
        BadCell{"price", "-2147483649", "out of range for a 32-bit"},
        BadCell{"price", "99999999999999999999999", "out of range for a 32-bit"},
        BadCell{"price", "3000000000.5", "out of range for a 32-bit"},
        BadCell{"price", "2.5e30", "out of range for a 32-bit"},
        BadCell{"small", "40000", "out of range for a 16-bit"},
        BadCell{"small", "32767.5", "out of range for a 16-bit"},
        BadCell{"big", "9223372036854775808", "out of range for a 64-bit"},
        BadCell{"big", "9.3e18", "out of range for a 64-bit"},
        BadCell{"weight", "1e39", "out of range for a float"},
        BadCell{"ratio", "1e400", "out of range for a double"},
        BadCell{"kind", "99999999999", "out of range for the enumeration"},
        BadCell{"tiny", "256", "out of range for the enumeration"},
        BadCell{"tiny", "-1", "out of range for the enumeration"},
        BadCell{"tiers", "1,99999999999", "out of range for a 32-bit"},
        // Wrong types.
        BadCell{"price", "abc", "not a whole number"},
        BadCell{"price", "1,000", "not a whole number"},
        BadCell{"price", "+-5", "not a whole number"},
        BadCell{"price", "1.2.3", "not a number"},
        BadCell{"weight", "1.5f", "not a number"},
        BadCell{"weight", "e5", "not a number"},
        BadCell{"locked", "yes", "not True or False"},
        BadCell{"kind", "Shoe", "names no member"},
        BadCell{"kind", "hat", "names no member"},
        BadCell{"tiers", "1,,3", "not a whole number"},
        BadCell{"tiers", "1.5", "not a whole number"}));

// --- key-value tables -----------------------------------------------------------------------------

class CsvIdValue : public Testing::EngineFixture {
protected:
    // Compares whole lines. A search for part of a line would find "Miss kind" inside "Miss kinds"
    // and spoil the last check below.
    bool HasLine(const std::string& text) {
        for (const auto& line : engine().log().Lines()) {
            if (line.text == text) return true;
        }
        return false;
    }
};

TEST_F(CsvIdValue, FillsOneRecordFromIdAndValueColumnsAndLogsEveryFieldNotNamed) {
    // The last two arguments are the column indexes of the id and the value, so the note column
    // between them is ignored. Ids are trimmed, which makes "price  " and "price" the same id and
    // leaves 30 in place over 99.
    const Item item = CSVParser::DeserializeIdValue<Item>(
        "key,note,value\n"
        "price  ,x,30\n"
        "price,x,99\n"   // a repeated id: the first row counts
        ",x,7\n"         // no id: skipped
        "locked,x,True\n"
        "kind,x\n",      // no value column: the field keeps its default
        0, 2);
    EXPECT_EQ(item.price, 30);
    EXPECT_TRUE(item.locked);
    EXPECT_EQ(item.kind, Kind::None);
    EXPECT_TRUE(HasLine("Miss itemname"));
    EXPECT_TRUE(HasLine("Miss tiers"));
    EXPECT_TRUE(HasLine("Miss kinds"));
    EXPECT_TRUE(HasLine("Miss tiny"));
    EXPECT_FALSE(HasLine("Miss price"));
    // The row for kind had no value, yet it named the field, and that is enough to keep it out of
    // the log.
    EXPECT_FALSE(HasLine("Miss kind"));
}

TEST_F(CsvIdValue, ABadValueIsAConversionError) {
    // The digits at the front of "12x" are not accepted on their own; the whole cell must convert.
    EXPECT_THROW(CSVParser::CreateIdValue<Item>({{"k", "v"}, {"price", "12x"}}, 0, 1), CsvConversionError);
}

// --- copying through the field table --------------------------------------------------------------

TEST(RecordCopy, CopyAllToCopiesEveryFieldOfTheTable) {
    // The changed members are a text, a number, a list and an enumeration, so the copy is seen to
    // work across different types.
    Item source = One("itemname", "Plum");
    source.price = 7;
    source.tiers = {4, 5};
    source.kind = Kind::Hat;
    // Starts from the defaults, so the values checked below can come from nowhere but the copy.
    Item target;
    objExtend::CopyAllTo(source, target);
    EXPECT_EQ(target.itemname, "Plum");
    EXPECT_EQ(target.price, 7);
    EXPECT_EQ(target.tiers, (std::vector<int>{4, 5}));
    EXPECT_EQ(target.kind, Kind::Hat);
}

}  // namespace
