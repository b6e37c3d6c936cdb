#pragma once
// Carries out host commands on the current engine, for the terminal and for scripts alike, and
// keeps what spans commands: the cursor of "expect event" and how much of the log was shown.
// Only wait, frames and background move time; a tap or a pointer step acts between two frames.

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>

#include "host/Command.h"
#include "host/Expect.h"

namespace Host {

class Session {
public:
    explicit Session(std::ostream& out) : out_(out) {}

    struct Result {
        bool ok = true;
        std::string message;  // why the command failed, or what an expectation found instead
    };
    Result Run(const Command& command);

    // The screen, then the log lines that arrived since the last time.
    void Show();

private:
    Result Tap(const std::string& name);

    std::ostream& out_;
    EventCursor events_;
    std::size_t logShown_ = 0;
};

// Runs a script under simulated time, as fast as the machine allows, on the current engine (whose
// first scene is loaded). Dumps and failures go to `out`, one failure a line with its line number,
// the command and what was found. Returns the number of failures: malformed lines, commands that
// could not be carried out, expectations that did not hold, commands left when the game quit.
int RunScript(std::istream& script, std::ostream& out);

// Reads commands from `fd` while frames run in real time at the target frame rate, and shows the
// screen after each. Returns when the input ends, on "quit", or when the game quits.
void RunInteractive(int fd, std::ostream& out);

}  // namespace Host
