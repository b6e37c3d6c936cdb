/*
 * Turns one line of text into a Command or an error message, keeping no state between calls.
 * ParseLine has StripComment cut the comment and outer blanks, takes the verb from a Words reader
 * and lets that verb's branch pull its arguments in order. Next yields single words with their
 * quotes resolved, while Rest hands over whatever remains, so Rest has to come last. A branch ends
 * either through the done lambda, which refuses leftover words, or by returning the command
 * directly once the input is used up.
 */
#include "host/Command.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace Host {

namespace {

// Compares against four ASCII characters, so the bytes of a multi-byte UTF-8 character do not
// count as blanks and names holding them stay whole.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Returns a view into the same buffer, so the result lives only as long as the caller's text. A
// text of blanks alone becomes empty.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The line without its comment; nullopt when a double quote is left open.
std::optional<std::string_view> StripComment(std::string_view line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Skips the escaped character so that \" does not end the quoted part. Without this, the
        // "#" in "a\"#b" would count as outside quotes and cut the line there. Outside quotes a
        // backslash is an ordinary character.
        if (quoted && c == '\\' && i + 1 < line.size()) {
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == '#' && !quoted) {
            return Trim(line.substr(0, i));
        }
    }
    // Refusing an open quote here means the words read later have balanced quotes, so Next cannot
    // swallow the rest of the line by accident.
    if (quoted) return std::nullopt;
    return Trim(line);
}

// Words separated by blanks; double quotes group blanks into a word and are removed, and inside
// them \" and \\ stand for the character.
class Words {
public:
    // Keeps a view, not a copy: the text must outlive the reader.
    explicit Words(std::string_view text) : rest_(text) {}

    // Gives nullopt at the end of the text but an empty string for a written "", which is why
    // callers test for both. Quotes may open in the middle of a word: a"b c"d is the single word
    // ab cd.
    std::optional<std::string> Next() {
        rest_ = Trim(rest_);
        if (rest_.empty()) return std::nullopt;
        std::string word;
        bool quoted = false;
        std::size_t i = 0;
        for (; i < rest_.size(); ++i) {
            const char c = rest_[i];
            if (!quoted && IsBlank(c)) break;
            if (c == '"') {
                quoted = !quoted;
            } else if (quoted && c == '\\' && i + 1 < rest_.size() && (rest_[i + 1] == '"' || rest_[i + 1] == '\\')) {
                // Steps over the backslash and adds the character after it. A backslash before
                // anything else falls through to the branch below and is kept, so "a\nb" stays a,
                // backslash, n, b.
                word += rest_[++i];
            } else {
                word += c;
            }
        }
        // Drops the word but leaves the blank that ended it; the Trim at the start of the
        // following call removes that.
        rest_.remove_prefix(i);
        return word;
    }

    // What is left, unquoted when it is one quoted text as a whole.
    std::string Rest() {
        // Consumes the reader: after this call Empty is true. For the input Hello  World the two
        // inner blanks survive, which reading word by word would lose.
        const std::string_view rest = Trim(rest_);
        rest_ = {};
        if (rest.size() >= 2 && rest.front() == '"') {
            // A second reader tests whether the first word spans the whole text. "a b" comes back
            // as a b, but "a" b leaves something over and is returned as written, quotes included.
            Words inner(rest);
            auto word = inner.Next();
            if (word && Trim(inner.rest_).empty() && rest.back() == '"') return *word;
        }
        return std::string(rest);
    }

    bool Empty() const { return Trim(rest_).empty(); }

private:
    std::string_view rest_;
};

// Accepts a word only when from_chars consumes all of it, so 5s is refused. The finiteness test
// matters to callers: nan would pass both comparisons of a range check such as the one for wait.
std::optional<double> ParseNumber(const std::string& word) {
    double value = 0.0;
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Any number from_chars reads, nan and inf included, so the caller can say what is wrong with it.
std::optional<double> ParseAnyNumber(const std::string& word) {
    double value = 0.0;
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (ptr != end) return std::nullopt;
    // A value too large for a double, such as 1e999, becomes an infinity, so the caller can reject
    // it as not finite instead of as a wrong form. An empty word reports a different error code,
    // so front() is not reached for it.
    if (ec == std::errc::result_out_of_range) return word.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    if (ec != std::errc()) return std::nullopt;
    return value;
}

// Whole numbers only: 1.5 stops at the dot and is refused, as is a number too large for a long.
// Negative numbers do get through, so callers check the sign.
std::optional<long> ParseCount(const std::string& word) {
    long value = 0;
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

ParsedLine Error(std::string message) { return ParsedLine{std::nullopt, std::move(message)}; }
ParsedLine Usage(const char* form) { return Error(std::string("usage: ") + form); }

// The cast to long keeps to_string from printing decimals: 24.0 * 3600.0 reads as 86400.
std::string SecondsRange() {
    return "between 0 and " + std::to_string(static_cast<long>(kMaxWaitSeconds)) + " seconds";
}

}  // namespace

// The default branch answers false, so a new expectation kind has to be listed here to count as
// one.
bool Command::IsExpectation() const {
    switch (kind) {
        case Kind::ExpectText:
        case Kind::ExpectImage:
        case Kind::ExpectActive:
        case Kind::ExpectInactive:
        case Kind::ExpectLog:
        case Kind::ExpectEvent:
        case Kind::ExpectRecord:
        case Kind::ExpectCount:
        case Kind::ExpectMusic: return true;
        default: return false;
    }
}

// Each verb's branch fills just the fields it needs and leaves the others at their defaults. The
// words are views into `raw`, not into command.line, so moving the command out does not disturb
// them.
ParsedLine ParseLine(std::string_view raw) {
    const auto stripped = StripComment(raw);
    if (!stripped) return Error("a double quote is not closed");
    if (stripped->empty()) return {};

    Command command;
    command.line = std::string(*stripped);
    Words words(*stripped);
    // Dereferencing is fine because the stripped text is known not to be empty here. A line that
    // is just "" gives an empty verb and ends as an unknown command.
    const std::string verb = *words.Next();
    using Kind = Command::Kind;

    // Checks for leftovers before it moves the command out, so call it last: `command` is
    // moved-from after a success.
    auto done = [&](const char* form) -> ParsedLine {
        if (!words.Empty()) return Usage(form);
        return ParsedLine{std::move(command), {}};
    };

    if (verb == "tap") {
        command.kind = Kind::Tap;
        auto object = words.Next();
        if (!object || object->empty()) return Usage("tap OBJECT");
        command.object = std::move(*object);
        return done("tap OBJECT");
    }
    if (verb == "pointer") {
        constexpr const char* form = "pointer down|move|up X Y | pointer down|move|up OBJECT";
        const auto phase = words.Next();
        // Comparing an empty optional with a text is false, so a missing phase also lands in the
        // usage message.
        if (phase == "down") command.kind = Kind::PointerDown;
        else if (phase == "move") command.kind = Kind::PointerMove;
        else if (phase == "up") command.kind = Kind::PointerUp;
        else return Usage(form);
        auto first = words.Next();
        if (!first || first->empty()) return Usage(form);
        const auto second = words.Next();
        // One word means an object, two mean coordinates. An object name with a blank in it
        // therefore needs quotes, or its parts are read as X and Y.
        if (!second) {
            command.object = std::move(*first);
            return done(form);
        }
        const auto xv = ParseAnyNumber(*first);
        const auto yv = ParseAnyNumber(*second);
        if (!xv || !yv) return Usage(form);
        // A coordinate the pointer cannot be at (nan, inf, or past a float's range) would reach
        // every hit test and handler as garbage.
        command.x = static_cast<float>(*xv);
        command.y = static_cast<float>(*yv);
        // Tested after narrowing to float, because a value can be finite as a double and still not
        // fit: 1e300 is such a case.
        if (!std::isfinite(command.x) || !std::isfinite(command.y)) {
            return Error("pointer: X and Y must be finite screen coordinates, not " + *first + " " + *second);
        }
        return done(form);
    }
    if (verb == "restart") {
        command.kind = Kind::Restart;
        // A bare restart means zero seconds away, whereas a bare background leaves `seconds`
        // unset; the two stay distinguishable from a missing value.
        command.seconds = 0.0;
        if (const auto word = words.Next()) {
            const auto seconds = ParseNumber(*word);
            if (!seconds) return Usage("restart [SECONDS]");
            if (*seconds < 0) return Error("restart takes a time away of 0 seconds or more");
            command.seconds = *seconds;
        }
        return done("restart [SECONDS]");
    }
    if (verb == "wait") {
        command.kind = Kind::Wait;
        const auto word = words.Next();
        const auto seconds = word ? ParseNumber(*word) : std::nullopt;
        if (!seconds) return Usage("wait SECONDS");
        // Both ends are allowed: 0 and 86400 pass, 86401 does not.
        if (*seconds < 0 || *seconds > kMaxWaitSeconds) return Error("wait takes " + SecondsRange());
        command.seconds = *seconds;
        return done("wait SECONDS");
    }
    if (verb == "frames") {
        command.kind = Kind::Frames;
        const auto word = words.Next();
        const auto count = word ? ParseCount(*word) : std::nullopt;
        if (!count) return Usage("frames N");
        // The bounds are inclusive, so frames 0 is a valid command.
        if (*count < 0 || *count > kMaxFrames) {
            return Error("frames takes a count between 0 and " + std::to_string(kMaxFrames));
        }
        command.frames = *count;
        return done("frames N");
    }
    if (verb == "background") {
        command.kind = Kind::Background;
        if (const auto word = words.Next()) {
            const auto seconds = ParseNumber(*word);
            if (!seconds) return Usage("background [SECONDS]");
            // No frames run while away, so a long trip costs nothing; only a negative one is wrong.
            if (*seconds < 0) return Error("background takes a time away of 0 seconds or more");
            command.seconds = *seconds;
        }
        return done("background [SECONDS]");
    }
    if (verb == "foreground") {
        command.kind = Kind::Foreground;
        return done("foreground");
    }
    if (verb == "net") {
        const auto state = words.Next();
        if (state == "off") command.kind = Kind::NetOff;
        else if (state == "on") command.kind = Kind::NetOn;
        else return Usage("net off|on");
        return done("net off|on");
    }
    if (verb == "dump") {
        command.kind = Kind::Dump;
        return done("dump");
    }
    if (verb == "quit") {
        command.kind = Kind::Quit;
        return done("quit");
    }
    if (verb == "if") {
        constexpr const char* form = "if sdk SECTION KEY VALUE";
        command.kind = Kind::If;
        const auto source = words.Next();
        auto section = words.Next();
        auto key = words.Next();
        // Empty must be asked before Rest consumes the text. A value written as "" still counts as
        // present here, because its quotes are unread, and becomes an empty text below.
        if (source != "sdk" || !section || section->empty() || !key || key->empty() || words.Empty()) return Usage(form);
        command.backend = std::move(*section);
        command.recordKind = std::move(*key);
        command.text = words.Rest();
        return ParsedLine{std::move(command), {}};
    }
    if (verb == "else") {
        command.kind = Kind::Else;
        return done("else");
    }
    if (verb == "end") {
        command.kind = Kind::End;
        return done("end");
    }
    if (verb == "expect") {
        const auto what = words.Next();
        if (what == "text") {
            command.kind = Kind::ExpectText;
            auto object = words.Next();
            // The expected text must be written, though it may be "" to ask for an empty label.
            if (!object || object->empty() || words.Empty()) return Usage("expect text OBJECT TEXT");
            command.object = std::move(*object);
            command.text = words.Rest();
            return ParsedLine{std::move(command), {}};
        }
        if (what == "image") {
            command.kind = Kind::ExpectImage;
            auto object = words.Next();
            auto name = words.Next();
            if (!object || object->empty() || !name || name->empty() || !words.Empty()) {
                return Usage("expect image OBJECT NAME|none");
            }
            command.object = std::move(*object);
            command.text = std::move(*name);
            return ParsedLine{std::move(command), {}};
        }
        if (what == "active" || what == "inactive") {
            command.kind = what == "active" ? Kind::ExpectActive : Kind::ExpectInactive;
            const char* form = what == "active" ? "expect active OBJECT" : "expect inactive OBJECT";
            auto object = words.Next();
            if (!object || object->empty()) return Usage(form);
            command.object = std::move(*object);
            return done(form);
        }
        if (what == "log") {
            command.kind = Kind::ExpectLog;
            if (words.Empty()) return Usage("expect log TEXT");
            command.text = words.Rest();
            // An empty fragment would be found in whatever line the log holds, so the expectation
            // would test nothing.
            if (command.text.empty()) return Error("expect log needs a text to look for");
            return ParsedLine{std::move(command), {}};
        }
        if (what == "event" || what == "record" || what == "count" || what == "no") {
            const bool record = what == "record";
            const bool count = what == "count";
            const bool none = what == "no";
            // The four forms share one branch because they differ only in what precedes the name.
            // "expect no event" becomes a count expectation with `count` left at 0 and `backend`
            // left empty.
            command.kind = record ? Kind::ExpectRecord : count || none ? Kind::ExpectCount : Kind::ExpectEvent;
            const char* form = record  ? "expect record BACKEND KIND NAME [K=V ...]"
                               : count ? "expect count BACKEND KIND NAME N [K=V ...]"
                               : none  ? "expect no event NAME [K=V ...]"
                                       : "expect event NAME [K=V ...]";
            // The short circuit matters: Next consumes a word, so it may run only for the "no"
            // form.
            if (none && words.Next() != "event") return Usage(form);
            if (record || count) {
                auto backend = words.Next();
                auto kind = words.Next();
                if (!backend || backend->empty() || !kind || kind->empty()) return Usage(form);
                command.backend = std::move(*backend);
                command.recordKind = std::move(*kind);
            }
            if (none) command.recordKind = "event";
            auto name = words.Next();
            if (!name || name->empty()) return Usage(form);
            command.text = std::move(*name);
            if (count) {
                const auto word = words.Next();
                const auto n = word ? ParseCount(*word) : std::nullopt;
                if (!n) return Usage(form);
                // ExpectCount compares against an unsigned count, where -1 would turn into a huge
                // number.
                if (*n < 0) return Error("expect count takes a count of 0 or more");
                command.count = *n;
            }
            // Splits at the first "=", so url=a=b has the key url and the value a=b. A value may
            // be empty (k=) but a key may not, and k="a b" arrives as one word because Next joins
            // the quoted part.
            while (auto word = words.Next()) {
                const auto eq = word->find('=');
                if (eq == std::string::npos || eq == 0) {
                    return Error("expect " + (none ? std::string("no event") : *what) + ": \"" + *word + "\" is not a K=V parameter");
                }
                command.params.emplace_back(word->substr(0, eq), word->substr(eq + 1));
            }
            return ParsedLine{std::move(command), {}};
        }
        if (what == "music") {
            constexpr const char* form = "expect music CLIP [PITCH] | expect music none";
            command.kind = Kind::ExpectMusic;
            auto clip = words.Next();
            if (!clip || clip->empty()) return Usage(form);
            // Leaves `text` empty, which ExpectMusic reads as "nothing plays". Going through done
            // also refuses a pitch after none.
            if (*clip == "none") return done(form);
            command.text = std::move(*clip);
            if (const auto word = words.Next()) {
                const auto pitch = ParseNumber(*word);
                if (!pitch) return Error("expect music: the pitch \"" + *word + "\" is not a finite number");
                command.pitch = *pitch;
            }
            return done(form);
        }
        // Reached by a missing word after expect as well as by an unknown one.
        return Usage("expect text|image|active|inactive|log|event|record|count|no event|music ...");
    }
    return Error("unknown command \"" + verb + "\"");
}

}  // namespace Host
