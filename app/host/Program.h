#pragma once
// The program around the engine: its command line, and a run from start-up to exit. The host is
// the one place that reads the operating system's clock (for the default wall-clock start).

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "platform/engine/DateTime.h"

namespace Host {

struct Options {
    std::string dataDir = "./plumvale-data";
    std::uint64_t seed = 1;
    std::optional<Platform::DateTime> clock;  // local start of the wall clock; none: the OS's now
    std::string scene;    // none: the first of the build list
    std::string sdkFile;  // the simulated SDKs' JSON file; none: their defaults
    std::string script;   // "-" for standard input; none: interactive
    bool realHttp = false;  // downloads over the network (libcurl) instead of from the SDK file
};

// Exit statuses of the program.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // an expectation or a command of the script failed
inline constexpr int kExitUsage = 2;   // bad command line, or the program could not start

struct CommandLine {
    std::optional<Options> options;  // none: exit with `exitStatus` (help shown, or an error)
    int exitStatus = kExitOk;
};
CommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// Makes an engine on the options (the SDK file goes to Platform::Sdk::SdkConfig), lets
// `registerGame` set its build list and templates, starts the first scene and runs the script or
// the terminal session. The engine's log goes to <data folder>/log.txt, line by line as it
// arrives (a write that fails is said once on `err`, and the run goes on). A "restart" closes the
// engine and makes the next one the same way, on the same log. Returns the exit status.
int Run(const Options& options, const std::function<void()>& registerGame, std::ostream& out, std::ostream& err);

}  // namespace Host
