/*
 * Feeds single script lines to ParseLine and checks what comes back: a command with its fields
 * filled, an error message, or neither. Two tables drive the parameterised tests, one of accepted
 * lines and one of refused lines. Plain tests cover the fields the tables have no column for, such
 * as seconds, frames, coordinates, back end, count and pitch. No engine runs and no state passes
 * between cases. Refusals are matched by a part of the message, so the wording around that part is
 * free to change.
 */
#include <gtest/gtest.h>

#include "host/Command.h"

using Host::Command;
using Host::ParseLine;
using Kind = Host::Command::Kind;

namespace {

// One accepted line with the fields it must fill. The test compares `params` for each row, so a
// row that leaves it out also demands that no parameter was read.
struct GoodLine {
    const char* line;
    Kind kind;
    std::string object;
    std::string text;
    std::vector<std::pair<std::string, std::string>> params = {};
};

// Holds no state; it gives TEST_P its row type, which GetParam returns.
class ParsesALine : public ::testing::TestWithParam<GoodLine> {};

// The error is checked first so that a refused line prints its message, and the assert on the
// command makes the dereferences below valid.
TEST_P(ParsesALine, IntoItsCommand) {
    const auto& expected = GetParam();
    const auto parsed = ParseLine(expected.line);
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    ASSERT_TRUE(parsed.command);
    EXPECT_EQ(parsed.command->kind, expected.kind);
    EXPECT_EQ(parsed.command->object, expected.object);
    EXPECT_EQ(parsed.command->text, expected.text);
    EXPECT_EQ(parsed.command->params, expected.params);
}

// An unquoted # starts a comment, and the blanks before it go. Quotes let an object name hold
// spaces and keep the outer spaces and # of a text. Without quotes the inner double space of
// "Hello  world" still survives. Quotes count only when they open the text: He said "hi" keeps
// them, and \" inside a quoted text gives a plain quote. A parameter splits at its first =, so
// q=a=b is q with the value a=b, and empty= has an empty value. The word none after expect music
// becomes an empty text.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParsesALine,
    ::testing::Values(
        GoodLine{"tap Canvas/PopupSetting/BtnClose", Kind::Tap, "Canvas/PopupSetting/BtnClose", ""},
        GoodLine{"  tap BtnPlay   # the play button", Kind::Tap, "BtnPlay", ""},
        GoodLine{"tap \"New Game Object\"", Kind::Tap, "New Game Object", ""},
        GoodLine{"foreground", Kind::Foreground, "", ""},
        GoodLine{"net off", Kind::NetOff, "", ""},
        GoodLine{"net on", Kind::NetOn, "", ""},
        GoodLine{"dump", Kind::Dump, "", ""},
        GoodLine{"quit", Kind::Quit, "", ""},
        GoodLine{"expect text Title Hello  world", Kind::ExpectText, "Title", "Hello  world"},
        GoodLine{"expect text Title \"  Level #3  \"  # padded, and # kept inside quotes", Kind::ExpectText, "Title",
                 "  Level #3  "},
        GoodLine{"expect text Title \"\"", Kind::ExpectText, "Title", ""},
        GoodLine{"expect text Title He said \"hi\"", Kind::ExpectText, "Title", "He said \"hi\""},
        GoodLine{R"(expect text Title "say \"hi\"")", Kind::ExpectText, "Title", "say \"hi\""},
        GoodLine{"expect image Icon https://cdn.example.com/a.png", Kind::ExpectImage, "Icon",
                 "https://cdn.example.com/a.png"},
        GoodLine{"expect active Canvas/Panel", Kind::ExpectActive, "Canvas/Panel", ""},
        GoodLine{"expect inactive Panel", Kind::ExpectInactive, "Panel", ""},
        GoodLine{"expect log Ads: banner loaded", Kind::ExpectLog, "", "Ads: banner loaded"},
        GoodLine{"expect event level_start", Kind::ExpectEvent, "", "level_start"},
        GoodLine{"expect event ad_impression ad_format=banner value=0.02 who=\"Ann Lee\" q=a=b", Kind::ExpectEvent, "",
                 "ad_impression",
                 {{"ad_format", "banner"}, {"value", "0.02"}, {"who", "Ann Lee"}, {"q", "a=b"}}},
        GoodLine{"expect event e empty=", Kind::ExpectEvent, "", "e", {{"empty", ""}}},
        GoodLine{"pointer down BtnPlay", Kind::PointerDown, "BtnPlay", ""},
        GoodLine{"pointer move \"Drag Pad\"", Kind::PointerMove, "Drag Pad", ""},
        GoodLine{"pointer up Canvas/Pad", Kind::PointerUp, "Canvas/Pad", ""},
        GoodLine{"restart", Kind::Restart, "", ""},
        GoodLine{"expect music none", Kind::ExpectMusic, "", ""},
        GoodLine{"expect music Audio/Music/win_1", Kind::ExpectMusic, "", "Audio/Music/win_1"}));

// The time and pointer commands put their numbers into fields of their own, which the tables above
// do not compare.
TEST(ParseLine, ReadsNumbersOfTimeAndPointer) {
    auto wait = ParseLine("wait 0.25").command;
    ASSERT_TRUE(wait);
    EXPECT_EQ(wait->kind, Kind::Wait);
    EXPECT_DOUBLE_EQ(*wait->seconds, 0.25);

    auto frames = ParseLine("frames 12").command;
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->frames, 12);

    auto away = ParseLine("background").command;
    ASSERT_TRUE(away);
    EXPECT_EQ(away->kind, Kind::Background);
    // A bare background leaves the time away empty, which a caller can tell from 0 seconds. A bare
    // restart differs: it gives 0.0.
    EXPECT_FALSE(away->seconds);
    auto trip = ParseLine("background 3600").command;
    ASSERT_TRUE(trip);
    EXPECT_DOUBLE_EQ(*trip->seconds, 3600.0);

    auto drag = ParseLine("pointer move -4.5 1920").command;
    ASSERT_TRUE(drag);
    // The kind is the same as for a move onto a named object; two numbers fill x and y where one
    // word fills the object. A negative x is accepted.
    EXPECT_EQ(drag->kind, Kind::PointerMove);
    EXPECT_FLOAT_EQ(drag->x, -4.5f);
    EXPECT_FLOAT_EQ(drag->y, 1920.f);
    EXPECT_EQ(ParseLine("pointer down 1 2").command->kind, Kind::PointerDown);
    EXPECT_EQ(ParseLine("pointer up 1 2").command->kind, Kind::PointerUp);
}

// Covers the fields that only record, music and restart lines use, and which of these lines count
// as expectations.
TEST(ParseLine, ReadsRecordsMusicAndRestart) {
    auto record = ParseLine("expect record appsflyer revenue ad_revenue value=0.02 who=\"Ann Lee\"").command;
    ASSERT_TRUE(record);
    EXPECT_EQ(record->kind, Kind::ExpectRecord);
    EXPECT_TRUE(record->IsExpectation());
    EXPECT_EQ(record->backend, "appsflyer");
    EXPECT_EQ(record->recordKind, "revenue");
    // The name of the record goes into `text`, the same field that holds the name of an event.
    EXPECT_EQ(record->text, "ad_revenue");
    // Values stay text, so 0.02 is not turned into a number here, and the quotes around Ann Lee
    // are taken off.
    EXPECT_EQ(record->params, (std::vector<std::pair<std::string, std::string>>{{"value", "0.02"}, {"who", "Ann Lee"}}));

    auto music = ParseLine("expect music Audio/Music/win_1 1.25").command;
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->IsExpectation());
    ASSERT_TRUE(music->pitch);
    EXPECT_DOUBLE_EQ(*music->pitch, 1.25);
    // Without a pitch the field stays empty instead of taking a default such as 1.
    EXPECT_FALSE(ParseLine("expect music Audio/Music/win_1").command->pitch);

    auto now = ParseLine("restart").command;
    ASSERT_TRUE(now);
    // A restart acts on the game and checks nothing, so it must not be taken for an expectation.
    EXPECT_FALSE(now->IsExpectation());
    EXPECT_DOUBLE_EQ(*now->seconds, 0.0);
    // Fractions are read, and a time above 86400 seconds is accepted here although wait refuses to
    // go beyond that bound.
    EXPECT_DOUBLE_EQ(*ParseLine("restart 86400.5").command->seconds, 86400.5);
}

// Both ways to count records end in the same kind of command: the full form with a number, and the
// short form that says there is no such event.
TEST(ParseLine, ReadsCounts) {
    auto count = ParseLine("expect count firebase event theme_unlock_click 1 theme=2").command;
    ASSERT_TRUE(count);
    EXPECT_EQ(count->kind, Kind::ExpectCount);
    EXPECT_TRUE(count->IsExpectation());
    EXPECT_EQ(count->backend, "firebase");
    EXPECT_EQ(count->recordKind, "event");
    EXPECT_EQ(count->text, "theme_unlock_click");
    // The number stands between the name and the parameters, so it must be taken out before the
    // K=V words are read.
    EXPECT_EQ(count->count, 1);
    EXPECT_EQ(count->params, (std::vector<std::pair<std::string, std::string>>{{"theme", "2"}}));

    // This form has no kind of its own. It becomes a count of 0 with the record kind "event", so
    // whatever carries out ExpectCount serves both.
    auto none = ParseLine("expect no event show_interstitial placement=home").command;
    ASSERT_TRUE(none);
    EXPECT_EQ(none->kind, Kind::ExpectCount);
    // The line names no back end, and the empty string records that.
    EXPECT_EQ(none->backend, "");
    EXPECT_EQ(none->recordKind, "event");
    EXPECT_EQ(none->text, "show_interstitial");
    EXPECT_EQ(none->count, 0);
    EXPECT_EQ(none->params, (std::vector<std::pair<std::string, std::string>>{{"placement", "home"}}));
}

// The stored line loses the blanks around it and the trailing comment, but keeps its quotes and
// the # between them, so a report can show it as it was written.
TEST(ParseLine, KeepsTheCommandAsWrittenWithoutItsComment) {
    EXPECT_EQ(ParseLine("  expect text Title \"a # b\"   # why  ").command->line, "expect text Title \"a # b\"");
}

// Neither a command nor an error comes back, so a caller must test both fields: a missing command
// alone does not mean a bad line.
TEST(ParseLine, GivesNothingForBlankAndCommentLines) {
    // A lone carriage return is what is left of an empty line when a file with Windows line ends
    // is split at the line feeds.
    for (const char* line : {"", "   ", "\t", "# a comment", "   # indented comment", "\r"}) {
        const auto parsed = ParseLine(line);
        EXPECT_FALSE(parsed.command) << line;
        EXPECT_TRUE(parsed.error.empty()) << line;
    }
}

// One refused line with the text its message must contain.
struct BadLine {
    const char* line;
    const char* error;  // a part of the message
};

// Holds no state; it only ties the rows of refused lines to the test below.
class RefusesALine : public ::testing::TestWithParam<BadLine> {};

// A refusal must leave the command empty as well as give a message, so that a half-read line
// cannot be run.
TEST_P(RefusesALine, WithAClearMessage) {
    const auto parsed = ParseLine(GetParam().line);
    EXPECT_FALSE(parsed.command);
    EXPECT_NE(parsed.error.find(GetParam().error), std::string::npos) << "message: " << parsed.error;
}

// Command words are case-sensitive, and a quoted empty name is refused like a missing one. A word
// that is no number gets the usage text, while a number out of range gets a message about the
// range: compare "wait soon" with "wait -1". Coordinates must also be finite: 1e39 fits a double
// but is beyond a float, whose largest value is about 3.4e38, and 1e400 is beyond both.
// 99999999999 does not fit a 32-bit count. A parameter needs a key, so =1 is refused although
// empty= is accepted above.
INSTANTIATE_TEST_SUITE_P(
    Lines, RefusesALine,
    ::testing::Values(BadLine{"jump", "unknown command \"jump\""}, BadLine{"Tap BtnPlay", "unknown command \"Tap\""},
                      BadLine{"tap", "usage: tap OBJECT"}, BadLine{"tap A B", "usage: tap OBJECT"},
                      BadLine{"tap \"\"", "usage: tap OBJECT"},
                      BadLine{"expect image Icon", "usage: expect image OBJECT NAME|none"},
                      BadLine{"expect image Icon a b", "usage: expect image OBJECT NAME|none"},
                      BadLine{"pointer press 1 2", "usage: pointer"},
                      BadLine{"pointer down", "usage: pointer"}, BadLine{"pointer down x 2", "usage: pointer"},
                      BadLine{"pointer down A B C", "usage: pointer"},
                      BadLine{"pointer down nan 2", "X and Y must be finite screen coordinates, not nan 2"},
                      BadLine{"pointer move 4 -inf", "must be finite"}, BadLine{"pointer up 1e39 0", "must be finite"},
                      BadLine{"pointer up 0 1e400", "must be finite"},
                      BadLine{"restart -1", "restart takes a time away of 0 seconds or more"},
                      BadLine{"restart soon", "usage: restart [SECONDS]"}, BadLine{"restart nan", "usage: restart"},
                      BadLine{"restart 1 2", "usage: restart [SECONDS]"},
                      BadLine{"expect record", "usage: expect record BACKEND KIND NAME"},
                      BadLine{"expect record firebase event", "usage: expect record BACKEND KIND NAME"},
                      BadLine{"expect record firebase event greet count", "expect record: \"count\" is not a K=V"},
                      BadLine{"expect music", "usage: expect music CLIP [PITCH] | expect music none"},
                      BadLine{"expect music none 1", "usage: expect music"},
                      BadLine{"expect music theme fast", "the pitch \"fast\" is not a finite number"},
                      BadLine{"expect music theme inf", "is not a finite number"},
                      BadLine{"expect music theme 1 2", "usage: expect music"}, BadLine{"wait", "usage: wait SECONDS"},
                      BadLine{"wait soon", "usage: wait SECONDS"}, BadLine{"wait 1s", "usage: wait SECONDS"},
                      BadLine{"wait -1", "wait takes between 0 and 86400 seconds"},
                      BadLine{"wait 1e9", "wait takes between 0 and 86400 seconds"},
                      BadLine{"wait inf", "usage: wait SECONDS"}, BadLine{"frames 2.5", "usage: frames N"},
                      BadLine{"frames -3", "frames takes a count"}, BadLine{"frames 99999999999", "frames takes a count"},
                      BadLine{"background -5", "0 seconds or more"}, BadLine{"background 1 2", "usage: background"},
                      BadLine{"foreground now", "usage: foreground"}, BadLine{"net maybe", "usage: net off|on"},
                      BadLine{"net", "usage: net off|on"}, BadLine{"dump all", "usage: dump"},
                      BadLine{"expect", "usage: expect text|image|active|inactive|log|event|record|count|no event|music"},
                      BadLine{"expect visible X", "usage: expect text|image|active|inactive|log|event|record|count|no event|music"},
                      BadLine{"expect text Title", "usage: expect text OBJECT TEXT"},
                      BadLine{"expect active", "usage: expect active OBJECT"},
                      BadLine{"expect inactive A B", "usage: expect inactive OBJECT"},
                      BadLine{"expect log", "usage: expect log TEXT"},
                      BadLine{"expect log \"\"", "expect log needs a text"},
                      BadLine{"expect event", "usage: expect event NAME"},
                      BadLine{"expect event greet count", "\"count\" is not a K=V parameter"},
                      BadLine{"expect event greet =1", "\"=1\" is not a K=V parameter"},
                      BadLine{"expect count firebase event greet", "usage: expect count BACKEND KIND NAME N"},
                      BadLine{"expect count firebase event greet once", "usage: expect count BACKEND KIND NAME N"},
                      BadLine{"expect count firebase event greet 1.5", "usage: expect count"},
                      BadLine{"expect count firebase event greet -1", "a count of 0 or more"},
                      BadLine{"expect count firebase event greet 1 level", "expect count: \"level\" is not a K=V"},
                      BadLine{"expect no greet", "usage: expect no event NAME"},
                      BadLine{"expect no event", "usage: expect no event NAME"},
                      BadLine{"expect no event greet x", "expect no event: \"x\" is not a K=V"},
                      BadLine{"expect text Title \"open", "a double quote is not closed"}));

}  // namespace
