// The log and the back-end files of a program killed between frames: each is whole and holds
// every line written so far, once, with nothing cut off.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramRig.h"

namespace {

namespace fs = std::filesystem;
using KillRig::ReadFile;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(FilesAtAKill, AreWholeBetweenFrames) {
    const fs::path dir = fs::path(KILL_DATA_ROOT) / "files";
    fs::remove_all(dir);
    fs::create_directories(dir / "killed");
    fs::create_directories(dir / "full");
    // Start-up, the age answer and the way into a level: frames that log and record, and taps
    // between them that do too. The screen printed last lists every log line so far.
    const std::vector<std::string> lines = {"wait 6", "tap BtnAgeNext", "tap BtnSubmit", "wait 1", "tap BtnPlayGame", "wait 4", "dump"};
    ASSERT_EQ(KillRig::PlayAndKill(lines, dir / "killed", dir / "killed.out"), "");
    // The same lines played to their end, where the app closes and writes a little more.
    std::string script;
    for (const auto& line : lines) script += line + "\n";
    std::ofstream(dir / "play.plv") << script;
    const KillRig::Child full = KillRig::Start(dir / "full", (dir / "play.plv").string(), dir / "full.out");
    ASSERT_EQ(KillRig::Wait(full.pid), 0) << ReadFile(dir / "full.out");

    const std::string log = ReadFile(dir / "killed" / "log.txt");
    const auto logLines = Lines(log);
    const auto shown = Lines(ReadFile(dir / "killed.out"));
    ASSERT_GE(logLines.size(), 20u) << log;
    ASSERT_GE(shown.size(), logLines.size());
    EXPECT_EQ(std::vector<std::string>(shown.end() - static_cast<std::ptrdiff_t>(logLines.size()), shown.end()), logLines)
        << "log.txt holds what the screen listed";
    EXPECT_EQ(ReadFile(dir / "full" / "log.txt").rfind(log, 0), 0u) << "log.txt is how the full run's began";

    std::size_t records = 0;
    for (const auto& entry : fs::directory_iterator(dir / "full" / "backends")) {
        const std::string killed = ReadFile(dir / "killed" / "backends" / entry.path().filename());
        EXPECT_EQ(ReadFile(entry.path()).rfind(killed, 0), 0u) << entry.path().filename() << " is how the full run's began";
        EXPECT_TRUE(killed.empty() || killed.back() == '\n') << entry.path().filename() << " ends with a whole line";
        records += Lines(killed).size();
    }
    EXPECT_GE(records, 50u);
}

}  // namespace
