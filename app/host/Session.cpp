#include "host/Session.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "host/Lookup.h"
#include "host/Screen.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UI.h"

namespace Host {

namespace {

using Kind = Command::Kind;
using Result = Session::Result;

Result Failed(std::string message) { return {false, std::move(message)}; }
Result FromCheck(Check check) { return {check.held, std::move(check.found)}; }

constexpr const char* kAway = "the app is in the background (send it to the foreground first)";

}  // namespace

Result Session::Tap(const std::string& name) {
    const Lookup found = FindObject(name);
    if (!found) return Failed(found.error);
    Platform::GameObject& target = *found.object;
    const std::string path = PathOf(target);
    if (!target.activeInHierarchy()) return Failed(path + " is inactive");
    if (auto button = target.GetComponent<Platform::Button>()) {
        if (!button->Press()) return Failed(path + " is not interactable");
        return {};
    }
    if (auto selectable = target.GetComponent<Platform::Selectable>(); selectable && !selectable->IsInteractable()) {
        return Failed(path + " is not interactable");
    }
    if (!Platform::PointerInput::Tap(target)) return Failed("nothing on " + path + " or above it hears a tap");
    return {};
}

Result Session::Run(const Command& command) {
    Platform::Engine& engine = Platform::Engine::Current();
    const bool away = engine.InBackground();
    switch (command.kind) {
        case Kind::Tap:
            if (away) return Failed(kAway);
            return Tap(command.object);
        case Kind::PointerDown:
        case Kind::PointerMove:
        case Kind::PointerUp: {
            if (away) return Failed(kAway);
            const Platform::Vector2 at{command.x, command.y};
            if (command.kind == Kind::PointerDown) Platform::PointerInput::Down(at);
            else if (command.kind == Kind::PointerMove) Platform::PointerInput::Move(at);
            else Platform::PointerInput::Up(at);
            return {};
        }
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
        case Kind::ExpectText: return FromCheck(ExpectText(command.object, command.text));
        case Kind::ExpectActive: return FromCheck(ExpectActive(command.object, true));
        case Kind::ExpectInactive: return FromCheck(ExpectActive(command.object, false));
        case Kind::ExpectLog: return FromCheck(ExpectLog(command.text));
        case Kind::ExpectEvent: return FromCheck(events_.Expect(command.text, command.params));
        case Kind::Dump: Show(); return {};
        case Kind::Quit: return {};
    }
    return {};
}

void Session::Show() {
    PrintScreen(out_);
    const auto& lines = Platform::Engine::Current().log().Lines();
    if (logShown_ > lines.size()) logShown_ = 0;  // the log was cleared
    for (; logShown_ < lines.size(); ++logShown_) {
        out_ << "[" << Platform::ToString(lines[logShown_].level) << "] " << lines[logShown_].text << '\n';
    }
    out_.flush();
}

int RunScript(std::istream& script, std::ostream& out) {
    Platform::Engine& engine = Platform::Engine::Current();
    Session session(out);
    int failures = 0;
    int expectations = 0;
    int lineNumber = 0;
    int quitAt = 0;   // the line after which the game quit by itself
    int notRun = 0;   // commands after that line
    std::string line;
    while (std::getline(script, line)) {
        ++lineNumber;
        const ParsedLine parsed = ParseLine(line);
        if (!parsed.error.empty()) {
            ++failures;
            out << "line " << lineNumber << ": " << parsed.error << '\n';
            continue;
        }
        if (!parsed.command) continue;
        const Command& command = *parsed.command;
        if (quitAt) {
            if (command.kind == Kind::Quit) break;
            ++notRun;
            continue;
        }
        if (command.IsExpectation()) ++expectations;
        const Result result = session.Run(command);
        if (!result.ok) {
            ++failures;
            out << "line " << lineNumber << ": " << command.line << ": " << result.message << '\n';
        }
        if (command.kind == Kind::Quit) break;
        if (engine.device().quitRequested) quitAt = lineNumber;
    }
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

void RunInteractive(int fd, std::ostream& out) {
    using Clock = std::chrono::steady_clock;
    Platform::Engine& engine = Platform::Engine::Current();
    Session session(out);
    session.Show();
    out << "> " << std::flush;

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
            if (command.kind != Kind::Dump) session.Show();
            if (engine.device().quitRequested) return false;
        }
        out << "> " << std::flush;
        return true;
    };
    // Input until the next frame is due; false once the session should end.
    auto readUntil = [&](Clock::time_point due) {
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
            pollfd watch{fd, POLLIN, 0};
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
        const int fps = engine.clock().targetFrameRate > 0 ? engine.clock().targetFrameRate : 60;
        const double period = 1.0 / fps;
        nextFrame += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
        if (!readUntil(nextFrame)) break;
        if (engine.InBackground()) engine.AdvanceRealTime(period);
        else engine.Step(period);
        if (engine.device().quitRequested) break;
        // After a stall (a long fast-forward, a suspended terminal) go on from now instead of
        // running the missed frames back to back.
        if (Clock::now() - nextFrame > std::chrono::seconds(1)) nextFrame = Clock::now();
    }
    out << '\n' << std::flush;
}

}  // namespace Host
