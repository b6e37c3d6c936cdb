#pragma once
// The real program as a child process whose script comes through a pipe the test feeds, so that a
// kill can be aimed at a moment it waits for its next line: between two frames.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace KillRig {

// The clock every run here starts at.
inline constexpr const char* kClock = "2026-01-05 09:00:00";

struct Child {
    pid_t pid = -1;
    int input = -1;  // write end of its standard input, or -1
};

// Starts the program on `data` with its output going to `out`; with `script` empty it reads the
// script from a pipe the caller feeds. A pid of -1: it could not be started.
Child Start(const std::filesystem::path& data, const std::string& script, const std::filesystem::path& out,
            std::uint64_t seed = 1, const char* clock = kClock);

// Its exit status, or 128 + the signal that ended it.
int Wait(pid_t pid);

// True once the program has read every byte it was fed and its main thread waits in read() on
// its standard input: everything sent so far has been played.
bool WaitsForInput(const Child& child);

// Plays `lines` in a program started on `data` with a piped script and SIGKILLs it once it waits
// for more. Empty, or what went wrong.
std::string PlayAndKill(const std::vector<std::string>& lines, const std::filesystem::path& data,
                        const std::filesystem::path& out);

std::string ReadFile(const std::filesystem::path& file);

}  // namespace KillRig
