#pragma once
// Carries out host commands on the current engine, for the terminal and for scripts alike, and
// keeps what spans commands: the cursor of "expect event" / "expect record" and how much of the
// log and of the sound effects was shown. Only wait, frames, background, a tap (one frame between
// its press and release) and restart move time; a pointer step acts between two frames.

#include <cstddef>
#include <functional>
#include <istream>
#include <ostream>
#include <string>

#include "host/Command.h"
#include "host/Expect.h"

namespace Host {

// Closes the app as the system would, lets `seconds` pass and starts it again on a fresh engine;
// returns why it could not, or an empty text.
using Restarter = std::function<std::string(double seconds)>;

class Session {
public:
    // Without a restarter, "restart" fails.
    explicit Session(std::ostream& out, Restarter restart = {}) : out_(out), restart_(std::move(restart)) {}

    struct Result {
        bool ok = true;
        std::string message;  // why the command failed, or what an expectation found instead
    };
    Result Run(const Command& command);

    // The screen, then the log lines that arrived since the last time.
    void Show();

private:
    Result Tap(const std::string& name);
    Result Pointer(const Command& command);
    Result Restart(double seconds);

    std::ostream& out_;
    Restarter restart_;
    RecordCursor records_;
    std::size_t logShown_ = 0;
    std::size_t effectsShown_ = 0;
};

// Runs a script under simulated time, as fast as the machine allows, on the current engine (whose
// first scene is loaded). Dumps and failures go to `out`, one failure a line with its line number,
// the command and what was found. Returns the number of failures: malformed lines, commands that
// could not be carried out, expectations that did not hold, commands left when the game quit, a
// script that could not be read to its end. After the game quits by itself only "restart" (or
// "quit") may follow.
int RunScript(std::istream& script, std::ostream& out, const Restarter& restart = {});

// Reads commands from `fd` while frames run in real time at the target frame rate, and shows the
// screen after each. Returns when the input ends, on "quit", or when the game quits.
void RunInteractive(int fd, std::ostream& out, const Restarter& restart = {});

}  // namespace Host
