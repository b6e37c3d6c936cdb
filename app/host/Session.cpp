/*
 * Runs parsed commands against the current engine, for a script or for a person at the terminal.
 * Both RunScript and RunInteractive parse a line, pass the command to Session::Run and read the
 * outcome from its Result; if, else, end and the finish on quit are handled in the loops
 * themselves. The session remembers how much of the log and sound history it has shown, so Show
 * prints only what is new. A restart replaces the engine, so code that runs after a command asks
 * for Engine::Current() again instead of keeping a reference.
 */
#include "host/Session.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <vector>

#include "host/Lookup.h"
#include "host/Screen.h"
#include "host/Sound.h"
#include "platform/engine/Engine.h"
#include "platform/media/Audio.h"
#include "platform/sdk/SdkConfig.h"
#include "platform/ui/UI.h"

namespace Host {

namespace {

using Kind = Command::Kind;
using Result = Session::Result;

Result Failed(std::string message) { return {false, std::move(message)}; }
Result FromCheck(Check check) { return {check.held, std::move(check.found)}; }

// The SDK file's SECTION.KEY as written: a text as it is, anything else as JSON.
bool SdkValueIs(const Command& command) {
    // A missing section or key makes the condition false, not an error, so a script's else branch
    // covers it.
    const nlohmann::json* section = Platform::Sdk::SdkConfig::Get().Section(command.backend);
    if (!section) return false;
    const auto member = section->find(command.recordKind);
    if (member == section->end()) return false;
    // The kind of value is not compared: the JSON text "3" and the JSON number 3 both match a
    // command text of 3.
    return member->is_string() ? member->get<std::string>() == command.text : member->dump() == command.text;
}

constexpr const char* kCovered = "a full-screen ad covers the game (wait until it closes)";
constexpr const char* kAway = "the app is in the background (send it to the foreground first)";

// The point a finger puts on the object: the centre of its rectangle on screen.
Platform::Vector2 CentreOf(const Platform::GameObject& object) {
    const Platform::Rect r = object.transform().WorldRect();
    return {r.x + r.width / 2.f, r.y + r.height / 2.f};
}

// The object counts as its own ancestor; a null object gives false.
bool IsSelfOrChild(const Platform::GameObject* object, const Platform::GameObject* ancestor) {
    for (const Platform::GameObject* o = object; o; o = o->parent().Get()) {
        if (o == ancestor) return true;
    }
    return false;
}

// The first enabled component on the object or above it that hears the pointer that way.
template <class Handler>
Handler* HandlerOn(Platform::GameObject& target) {
    // The nearest object wins, and on one object the earliest component. Only a Behaviour can be
    // disabled, so other components are not skipped.
    for (Platform::GameObject* o = &target; o; o = o->parent().Get()) {
        for (std::size_t i = 0; i < o->ComponentCount(); ++i) {
            Platform::Component* c = o->ComponentAt(i);
            if (auto* b = dynamic_cast<Platform::Behaviour*>(c); b && !b->enabled()) continue;
            if (auto* h = dynamic_cast<Handler*>(c)) return h;
        }
    }
    return nullptr;
}

bool HearsATap(Platform::GameObject& target) {
    return HandlerOn<Platform::IPointerDownHandler>(target) || HandlerOn<Platform::IPointerUpHandler>(target) ||
           HandlerOn<Platform::IPointerClickHandler>(target);
}

}  // namespace

// A finger on the object's centre: the pointer goes down, a frame runs (what watches the pointer
// sees it held), and it comes up, which clicks what it went down on. When the object does not
// catch the pointer there (something drawn above it, or nothing to hit), the press, release and
// click go to the object itself, with the same frame between, and the pointer stays as it was.
Result Session::Tap(const std::string& name) {
    const Lookup found = FindObject(name);
    if (!found) return Failed(found.error);
    Platform::GameObject& target = *found.object;
    const std::string path = PathOf(target);
    if (!target.activeInHierarchy()) return Failed(path + " is inactive");
    // Only a Selectable on the named object itself is looked at, not one on a parent.
    if (auto selectable = target.GetComponent<Platform::Selectable>(); selectable && !selectable->IsInteractable()) {
        return Failed(path + " is not interactable");
    }
    // Without this a tap that nothing could receive would pass as done.
    if (!HearsATap(target)) return Failed("nothing on " + path + " or above it hears a tap");
    const Platform::Vector2 at = CentreOf(target);
    const auto hit = Platform::RaycastUI(at);
    // A hit on a child counts, such as a label lying on top of its button; a hit on a parent or on
    // an unrelated object does not.
    const bool reaches = hit && IsSelfOrChild(hit.Get(), &target);
    // The frame below may destroy the object. The Ref can be tested for that afterwards, while
    // `target` is a plain reference and must not be used past StepFrame.
    const Platform::Ref<Platform::GameObject> pressed(&target);
    const Platform::PointerEventData data{at, at, {}};

    if (reaches) Platform::PointerInput::Down(at);
    else if (auto* h = HandlerOn<Platform::IPointerDownHandler>(target)) h->OnPointerDown(data);
    Platform::Engine::Current().StepFrame();
    if (reaches) {
        Platform::PointerInput::Up(at);
        return {};
    }
    // An object that went away during the frame ends the tap without a failure: the press did
    // happen.
    if (!pressed) return {};
    // Handlers are looked up again at each stage, because the frame or the previous handler may
    // have removed or disabled one. Press, release and click may therefore reach different
    // components.
    if (auto* h = HandlerOn<Platform::IPointerUpHandler>(*pressed)) h->OnPointerUp(data);
    // The release handler may have destroyed or hidden the object, and then no click follows.
    if (!pressed || !pressed->activeInHierarchy()) return {};
    if (auto* h = HandlerOn<Platform::IPointerClickHandler>(*pressed)) h->OnPointerClick(data);
    return {};
}

Result Session::Pointer(const Command& command) {
    // The command's own coordinates serve unless it names an object, whose centre is then taken as
    // it is at this moment. Unlike Tap, this runs no frame and does not ask whether anything hears
    // the pointer.
    Platform::Vector2 at{command.x, command.y};
    if (!command.object.empty()) {
        const Lookup found = FindObject(command.object);
        if (!found) return Failed(found.error);
        if (!found.object->activeInHierarchy()) return Failed(PathOf(*found.object) + " is inactive");
        at = CentreOf(*found.object);
    }
    if (command.kind == Kind::PointerDown) Platform::PointerInput::Down(at);
    else if (command.kind == Kind::PointerMove) Platform::PointerInput::Move(at);
    else Platform::PointerInput::Up(at);
    return {};
}

Result Session::Restart(double seconds) {
    if (!restart_) return Failed("restart needs the program around the engine");
    // A non-empty text is the reason the restart was refused; the counters then stay as they are.
    if (std::string why = restart_(seconds); !why.empty()) return Failed(std::move(why));
    // What was shown and matched belonged to the engine that is gone.
    records_.Reset();
    // Left at 50, this would make Show skip the first 50 lines of a new engine's log that had
    // already grown to 80.
    logShown_ = 0;
    effectsShown_ = 0;
    return {};
}

Result Session::Run(const Command& command) {
    Platform::Engine& engine = Platform::Engine::Current();
    // Read once, before the command changes anything, so each case judges the state the command
    // was given in.
    const bool away = engine.InBackground();
    switch (command.kind) {
        case Kind::Tap:
            if (away) return Failed(kAway);
            if (engine.device().fullScreenAds > 0) return Failed(kCovered);
            return Tap(command.object);
        case Kind::PointerDown:
        case Kind::PointerMove:
        case Kind::PointerUp:
            if (away) return Failed(kAway);
            // A finger already down may still come up while an ad covers the game.
            if (command.kind == Kind::PointerDown && engine.device().fullScreenAds > 0) return Failed(kCovered);
            return Pointer(command);
        case Kind::Wait:
            // No frames run in the background; the time away passes all the same.
            if (away) engine.AdvanceRealTime(*command.seconds);
            else engine.StepSeconds(*command.seconds);
            return {};
        case Kind::Frames:
            if (away) return Failed("no frames run while the app is in the background");
            engine.StepFrames(static_cast<int>(command.frames));
            return {};
        case Kind::Background:
            if (away) return Failed("the app is already in the background");
            engine.EnterBackground();
            // With a time, the app leaves and comes back within this one command; without one it
            // stays away until a foreground command.
            if (command.seconds) {
                engine.AdvanceRealTime(*command.seconds);
                engine.EnterForeground();
            }
            return {};
        case Kind::Foreground:
            if (!away) return Failed("the app is not in the background");
            engine.EnterForeground();
            return {};
        case Kind::NetOff:
            engine.device().reachability = Platform::NetworkReachability::NotReachable;
            return {};
        case Kind::NetOn:
            engine.device().reachability = Platform::NetworkReachability::ReachableViaLocalAreaNetwork;
            return {};
        // Expectations have no check for the background or a covering ad, so they can be made in
        // either state.
        case Kind::ExpectText: return FromCheck(ExpectText(command.object, command.text));
        case Kind::ExpectImage: return FromCheck(ExpectImage(command.object, command.text));
        case Kind::ExpectActive: return FromCheck(ExpectActive(command.object, true));
        case Kind::ExpectInactive: return FromCheck(ExpectActive(command.object, false));
        case Kind::ExpectLog: return FromCheck(ExpectLog(command.text));
        case Kind::ExpectEvent: return FromCheck(records_.Expect(command.text, command.params));
        case Kind::ExpectRecord:
            return FromCheck(records_.Expect(command.backend, command.recordKind, command.text, command.params));
        case Kind::ExpectCount:
            return FromCheck(ExpectCount(command.backend, command.recordKind, command.text, command.params,
                                         static_cast<std::size_t>(command.count)));
        case Kind::ExpectMusic: return FromCheck(ExpectMusic(command.text, command.pitch));
        case Kind::Restart: return Restart(*command.seconds);
        case Kind::Dump: Show(); return {};
        // Nothing to do here: both loops end by themselves on this command.
        case Kind::Quit: return {};
        // RunScript deals with these before calling Run, so they get here only from a typed line.
        case Kind::If:
        case Kind::Else:
        case Kind::End: return Failed("if, else and end work in scripts only");
    }
    return {};
}

void Session::Show() {
    PrintScreen(out_);
    for (const auto& source : MusicSources()) out_ << "music: " << MusicText(*source) << '\n';
    const auto& effects = Platform::SoundLibrary::History();
    // A history shorter than what was shown has started over: with 5 shown and 2 now present, both
    // are printed.
    if (effectsShown_ > effects.size()) effectsShown_ = 0;
    if (effectsShown_ < effects.size()) {
        out_ << "effects:";
        for (const char* separator = " "; effectsShown_ < effects.size(); ++effectsShown_, separator = ", ") {
            out_ << separator << effects[effectsShown_];
        }
        out_ << '\n';
    }
    const Platform::Logger& log = Platform::Engine::Current().log();
    if (logShown_ > log.Total()) logShown_ = 0;  // the log was cleared
    log.ForEach(logShown_, [&](const Platform::LogLine& line) {
        out_ << "[" << Platform::ToString(line.level) << "] " << line.text << '\n';
        return true;
    });
    // Set to the total, so the next call starts after the last line printed here.
    logShown_ = log.Total();
    out_.flush();
}

// Returns the number of failures, 0 meaning that the script passed. A failed command does not stop
// the script, so one run reports all it finds.
int RunScript(std::istream& script, std::ostream& out, const Restarter& restart) {
    Session session(out, restart);
    int failures = 0;
    int expectations = 0;
    int lineNumber = 0;
    // Lines are counted from 1, so 0 can stand for "has not quit".
    int quitAt = 0;   // the line after which the game quit by itself
    int notRun = 0;   // commands after that line
    struct Block {
        int line;
        bool taken;      // this branch runs
        bool sawElse;
    };
    // The open ifs, innermost last. A command runs only when every one of them is on its taken
    // branch; with none open, running() is true.
    std::vector<Block> blocks;
    auto running = [&] { return std::all_of(blocks.begin(), blocks.end(), [](const Block& b) { return b.taken; }); };
    std::string line;
    while (std::getline(script, line)) {
        ++lineNumber;
        const ParsedLine parsed = ParseLine(line);
        // Comes before the test for a skipped branch, so a line that cannot be parsed is a failure
        // even where it would not have run.
        if (!parsed.error.empty()) {
            ++failures;
            out << "line " << lineNumber << ": " << parsed.error << '\n';
            continue;
        }
        if (!parsed.command) continue;
        const Command& command = *parsed.command;
        if (command.kind == Kind::If) {
            // Inside a skipped branch running() is false and the SDK file is not consulted. The
            // block is pushed all the same, so that its end closes this if and not the outer one.
            blocks.push_back({lineNumber, running() && SdkValueIs(command), false});
            continue;
        }
        if (command.kind == Kind::Else || command.kind == Kind::End) {
            // A second else for the same if is refused like one with no if at all; the block stays
            // open for its end.
            if (blocks.empty() || (command.kind == Kind::Else && blocks.back().sawElse)) {
                ++failures;
                out << "line " << lineNumber << ": " << command.line << ": no open if for it\n";
                continue;
            }
            if (command.kind == Kind::End) {
                blocks.pop_back();
                continue;
            }
            // Taken off before running() is asked, so that only the outer blocks are judged. In a
            // skipped outer branch the inner if was not taken either, and without that test its
            // else would run.
            const Block block = blocks.back();
            blocks.pop_back();
            // Outside blocks running, the if branch ran exactly when its condition held.
            blocks.push_back({block.line, running() && !block.taken, true});
            continue;
        }
        if (!running()) continue;
        if (quitAt) {
            if (command.kind == Kind::Quit) break;
            // The player may start the game again after it closed itself.
            if (command.kind != Kind::Restart || notRun > 0) {
                ++notRun;
                continue;
            }
            quitAt = 0;
        }
        // Counted whether it holds or not; the total is printed only when there were no failures,
        // so by then all of them held.
        if (command.IsExpectation()) ++expectations;
        const Result result = session.Run(command);
        if (!result.ok) {
            ++failures;
            out << "line " << lineNumber << ": " << command.line << ": " << result.message << '\n';
        }
        if (command.kind == Kind::Quit) break;
        // Checked after every command, since any of them may run game code that quits. After a
        // restart this reads the new engine.
        if (Platform::Engine::Current().device().quitRequested) quitAt = lineNumber;
    }
    for (const Block& block : blocks) {
        ++failures;
        out << "line " << block.line << ": this if has no end\n";
    }
    if (script.bad()) {
        ++failures;
        out << "line " << lineNumber + 1 << ": the script could not be read from here on\n";
    }
    // quitAt is still set here, because it is cleared only while notRun is 0.
    if (notRun > 0) {
        ++failures;
        out << "line " << quitAt << ": the game quit; " << notRun << " command" << (notRun == 1 ? "" : "s")
            << " after it did not run\n";
    }
    if (failures == 0) {
        out << "ok: " << expectations << " expectation" << (expectations == 1 ? "" : "s") << " held\n";
    } else {
        out << "FAILED: " << failures << " failure" << (failures == 1 ? "" : "s") << '\n';
    }
    out.flush();
    return failures;
}

// Alternates between waiting for input and running one frame, on a single thread: a typed command
// runs between frames and holds up the next one until it is done.
void RunInteractive(int fd, std::ostream& out, const Restarter& restart) {
    using Clock = std::chrono::steady_clock;
    Session session(out, restart);
    session.Show();
    out << "> " << std::flush;

    // Bytes read but not yet ended by a newline. They are kept across frames, as a line may arrive
    // in several reads.
    std::string pending;
    // Runs one typed line; false once the session should end.
    auto handle = [&](const std::string& line) {
        const ParsedLine parsed = ParseLine(line);
        if (!parsed.error.empty()) {
            out << "error: " << parsed.error << '\n';
        } else if (parsed.command) {
            const Command& command = *parsed.command;
            if (command.kind == Kind::Quit) return false;
            const Result result = session.Run(command);
            if (!result.ok) out << "failed: " << result.message << '\n';
            else if (command.IsExpectation()) out << "ok\n";
            // Dump has already shown the screen from within Run; a second Show would print it
            // twice.
            if (command.kind != Kind::Dump) session.Show();
            if (Platform::Engine::Current().device().quitRequested) return false;
        }
        out << "> " << std::flush;
        return true;
    };
    // Input until the next frame is due; false once the session should end.
    auto readUntil = [&](Clock::time_point due) {
        for (;;) {
            // Worked out anew on each pass, so a signal or early input does not lengthen the wait.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
            pollfd watch{fd, POLLIN, 0};
            // A negative time-out would make poll wait without limit, hence the floor of 0. An
            // overdue frame still polls once, so typed input gets through even when frames run
            // late.
            const int ready = ::poll(&watch, 1, static_cast<int>(std::max<decltype(left)>(0, left)));
            if (ready < 0 && errno == EINTR) continue;
            if (ready < 0) return false;
            if (ready > 0) {
                char buffer[4096];
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) {
                    // The input ended: a last line without its newline still counts.
                    if (!pending.empty()) handle(pending);
                    return false;
                }
                pending.append(buffer, static_cast<std::size_t>(n));
                // One read may bring several lines, run here in order. When one of them ends the
                // session, those after it are dropped.
                for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
                    const std::string line = pending.substr(0, end);
                    pending.erase(0, end + 1);
                    if (!handle(line)) return false;
                }
            }
            if (Clock::now() >= due) return true;
        }
    };

    auto nextFrame = Clock::now();
    for (;;) {
        // Read for every frame, so a rate changed by the game or a restart takes effect at once. A
        // rate of 30 gives a period of about 33 ms; zero or less falls back to 60.
        const int target = Platform::Engine::Current().clock().targetFrameRate;
        const int fps = target > 0 ? target : 60;
        const double period = 1.0 / fps;
        // Added to the previous due time rather than to now, so small delays do not add up.
        nextFrame += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
        if (!readUntil(nextFrame)) break;
        Platform::Engine& engine = Platform::Engine::Current();  // a restart makes a new one
        // In the background only real time moves on, by the same period, and no frame is run.
        if (engine.InBackground()) engine.AdvanceRealTime(period);
        else engine.Step(period);
        if (engine.device().quitRequested) break;
        // After a stall (a long fast-forward, a suspended terminal) go on from now instead of
        // running the missed frames back to back.
        if (Clock::now() - nextFrame > std::chrono::seconds(1)) nextFrame = Clock::now();
    }
    // Ends the line on which the prompt was left standing.
    out << '\n' << std::flush;
}

}  // namespace Host
