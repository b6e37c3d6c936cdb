#pragma once
// The host's commands, one a line, as a person types them or a script lists them. "#" outside
// double quotes starts a comment. Parsing checks the shape of a line only; whether its object
// exists is for the session to find out when the command runs.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Host {

struct Command {
    enum class Kind {
        Tap,
        PointerDown,
        PointerMove,
        PointerUp,
        Wait,
        Frames,
        Background,
        Foreground,
        NetOff,
        NetOn,
        ExpectText,
        // The image an object shows: a raw image's texture or an image's sprite (text "none": nothing).
        ExpectImage,
        ExpectActive,
        ExpectInactive,
        ExpectLog,
        ExpectEvent,
        ExpectRecord,
        // Exactly `count` records since the run began; "expect no event" is a count of 0 over
        // every back end.
        ExpectCount,
        ExpectMusic,
        Restart,
        Dump,
        Quit,
        // Script blocks: the lines up to "else" or "end" run only when the SDK file's section
        // gives the key that value (a script run twice, once per network, checks both ways).
        If,
        Else,
        End,
    };

    Kind kind = Kind::Dump;
    std::string line;        // the command as written, comment and outer blanks removed
    std::string object;      // tap, expect text / image / active / inactive; pointer at an object's centre
    std::string text;        // expect text / image, expect log; the record's name for expect event / record;
                             // the clip for expect music (empty: nothing plays)
    std::string backend;     // expect record / count (empty: any back end); if: the SDK file's section
    std::string recordKind;  // expect record / count: "event", "revenue", "user_property", ...; if: the key
    float x = 0.f;           // pointer, when no object is named
    float y = 0.f;
    std::optional<double> seconds;  // wait; background when it comes back by itself; restart
    std::optional<double> pitch;    // expect music
    long frames = 0;
    long count = 0;                 // expect count
    std::vector<std::pair<std::string, std::string>> params;  // expect event / record / count, in the order written

    bool IsExpectation() const;
};

// A blank or comment-only line gives neither a command nor an error.
struct ParsedLine {
    std::optional<Command> command;
    std::string error;  // set when the line is malformed
};

// Limits that keep a typing slip from hanging the host for hours.
inline constexpr double kMaxWaitSeconds = 24.0 * 3600.0;
inline constexpr long kMaxFrames = 10'000'000;

ParsedLine ParseLine(std::string_view line);

}  // namespace Host
