// One running game owns its data folder: the lock on it, and two real programs on one folder.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/FolderLock.h"
#include "host/Program.h"
#include "platform/engine/Engine.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/UI.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;

namespace {

// Returns the whole file as bytes. A file that does not exist gives an empty string, which lets
// Started poll for a log that has not been made yet.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// --- the lock ----------------------------------------------------------------------------------

TEST(FolderLock, IsHeldUntilItsHolderGoesAndNamesTheHolder) {
    // A folder of its own for this test, so no other holder can be in the way.
    Testing::TempDir dir;
    std::string why;
    auto first = Host::FolderLock::Take(dir.path().string(), why);
    ASSERT_TRUE(first) << why;

    // Another open of the file, as another program makes, even from this process.
    EXPECT_FALSE(Host::FolderLock::Take(dir.path().string(), why));
    // The holder here is this same process, so the number in the message must be our own process
    // id.
    EXPECT_NE(why.find("the data folder " + dir.path().string() + " is in use by another running game (process " +
                       std::to_string(getpid()) + ")"),
              std::string::npos)
        << why;

    // Moving hands the lock over. The reset then destroys the moved-from object, which must not
    // release what it no longer holds.
    auto moved = std::move(*first);
    first.reset();
    EXPECT_FALSE(Host::FolderLock::Take(dir.path().string(), why)) << "the moved lock still holds";
    { [[maybe_unused]] auto gone = std::move(moved); }
    // `gone` took the lock over and released it at the end of its block. The lock taken here is a
    // temporary and is given up within this statement.
    EXPECT_TRUE(Host::FolderLock::Take(dir.path().string(), why)) << why;
}

// SIGKILL lets no cleanup code run in the holder, so the lock has to end with the process itself.
TEST(FolderLock, AKilledHolderLeavesTheFolderFree) {
    Testing::TempDir dir;
    // The child reports through this pipe whether it got the lock, so the parent does not try
    // before that is decided.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        std::string why;
        auto lock = Host::FolderLock::Take(dir.path().string(), why);
        const char held = lock ? 'y' : 'n';
        [[maybe_unused]] const ssize_t n = write(ready[1], &held, 1);
        // Keeps the child alive and holding the lock until the signal comes. Leaving through _exit
        // would skip the destructors, among them that of the copied TempDir, which belongs to the
        // parent.
        pause();
        _exit(0);
    }
    char held = 0;
    // Blocks until the child has written its byte.
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, 'y');
    std::string why;
    EXPECT_FALSE(Host::FolderLock::Take(dir.path().string(), why));
    // The message must name the child, not the process that asks.
    EXPECT_NE(why.find("(process " + std::to_string(child) + ")"), std::string::npos) << why;

    kill(child, SIGKILL);
    // kill returns before the child is gone. Waiting for it makes sure its descriptors are closed
    // before the folder is tried again.
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_TRUE(Host::FolderLock::Take(dir.path().string(), why)) << why;
}

// Puts a directory, a FIFO and a symbolic link in turn where the lock file belongs; each must make
// Take fail.
TEST(FolderLock, ALockFileThatIsNotARegularFileIsRefused) {
    Testing::TempDir dir;
    const fs::path lock = dir.path() / Host::FolderLock::kFileName;
    std::string why;

    fs::create_directory(lock);
    EXPECT_FALSE(Host::FolderLock::Take(dir.path().string(), why));
    EXPECT_NE(why.find(lock.string()), std::string::npos) << why;
    fs::remove(lock);

    // Opening a FIFO can block until the other end is opened, so a hang here would show as a test
    // that does not end.
    ASSERT_EQ(mkfifo(lock.c_str(), 0644), 0);
    EXPECT_FALSE(Host::FolderLock::Take(dir.path().string(), why)) << "and the start does not hang on it";
    EXPECT_NE(why.find(lock.string() + " is not a regular file"), std::string::npos) << why;
    fs::remove(lock);

    // The link points to a file that does not exist. Creating the lock through it would make that
    // file, which the last check would find.
    fs::create_symlink(dir.path() / "elsewhere", lock);
    EXPECT_FALSE(Host::FolderLock::Take(dir.path().string(), why));
    EXPECT_FALSE(fs::exists(dir.path() / "elsewhere")) << "a link is not followed";
}

// --- the folder deleted under the game ------------------------------------------------------------

// A tap on "Delete" removes the whole data folder, as a user or a cleaning tool might.
class FolderDeleter : public Platform::Behaviour, public Platform::IPointerClickHandler {
public:
    void OnPointerClick(const Platform::PointerEventData&) override {
        // The lock file and the log are in this folder, so they go as well while the run is still
        // using them.
        fs::remove_all(Platform::Application::persistentDataPath());
    }
};

// The scene offers the object that the script taps. It also sets a preference on each load, so a
// run has something to save.
void RegisterDeleterScene() {
    Platform::SceneManager::SetBuildList({{"First", [] {
                                               auto root = Platform::GameObject::Create("Root");
                                               Platform::GameObject::Create("Delete", root)->AddComponent<FolderDeleter>();
                                               Platform::PlayerPrefs::SetInt("runs", 1);
                                           }}});
}

// The notice must come once on standard error for the whole run, although the script restarts the
// game after the deletion.
TEST(DataFolder, DeletedWhileTheGameRunsIsSaidOnceOnStderrAndInTheLog) {
    Testing::TempDir dir;
    Host::Options options;
    // The data folder is one level below the temporary one, so the deletion does not reach the
    // script beside it.
    options.dataDir = (dir.path() / "data").string();
    options.script = (dir.path() / "script.plv").string();
    // The log is checked before the restart; the second wait gives the new engine time in which it
    // could repeat the notice.
    std::ofstream(options.script) << "tap Delete\nwait 2\nexpect log was deleted while the game runs\nrestart\nwait 2\n"
                                     "quit\n";
    std::ostringstream out, err;
    EXPECT_EQ(Host::Run(options, RegisterDeleterScene, out, err), Host::kExitOk) << out.str() << err.str();
    const std::string said = err.str();
    const std::string line = "plumvale: the data folder " + options.dataDir +
                             " was deleted while the game runs; nothing this run saves from here on is kept\n";
    EXPECT_NE(said.find(line), std::string::npos) << said;
    // The first and the last place of the line are the same only when it occurs once.
    EXPECT_EQ(said.find(line), said.rfind(line)) << "once: " << said;
}

// --- two programs --------------------------------------------------------------------------------

// The real program, its script on a pipe the test writes, its output in a file.
class Program {
public:
    // Starts the program with the read end of a pipe as its standard input. The arguments are
    // built before the fork and outlive it, since argv points into the strings of `args`.
    Program(const fs::path& data, const fs::path& out) {
        int in[2];
        if (pipe(in) != 0) return;
        std::vector<std::string> args = {PLUMVALE_PROGRAM, "--data", data.string(), "--clock", "2026-03-01 10:00:00",
                                         "--script", "-"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string outName = out.string();
        pid_ = fork();
        if (pid_ == 0) {
            const int fd = open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(in[0], 0);
            if (fd >= 0) {
                // Both output streams go to one file, so a test can count lines over the two
                // together.
                dup2(fd, 1);
                dup2(fd, 2);
            }
            // The child must give up its copy of the write end. While it held one, its own input
            // would never come to an end.
            close(in[1]);
            execv(argv[0], argv.data());
            // Reached only when execv fails; without it the child would go on running the tests.
            _exit(127);
        }
        close(in[0]);
        script_ = in[1];
    }
    // Kills and reaps a program that a test left running, for example after a failed assert. A
    // status of 0 or more means it has been reaped already.
    ~Program() {
        if (pid_ > 0 && status_ < 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (script_ >= 0) close(script_);
    }
    // A copy would close the same descriptor and reap the same process twice.
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    void Send(const std::string& lines) {
        [[maybe_unused]] const ssize_t n = write(script_, lines.data(), lines.size());
    }
    // Ends the script and waits for the exit status.
    int Finish() {
        // Closing the write end is the end of the script for the program. The -1 keeps the
        // destructor from closing it again.
        close(script_);
        script_ = -1;
        return Wait();
    }
    int Kill() {
        kill(pid_, SIGKILL);
        return Wait();
    }

private:
    int Wait() {
        int raw = 0;
        // Tries again when a signal interrupts the wait.
        while (waitpid(pid_, &raw, 0) < 0) {
        }
        // A death by signal becomes 128 plus its number, as shells report it: SIGKILL is 9, so
        // 137.
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return status_;
    }
    pid_t pid_ = -1;
    int script_ = -1;
    int status_ = -1;
};

// The programs of a test share one data folder and write their output to separate files beside it.
class TwoPrograms : public ::testing::Test {
protected:
    fs::path data() const { return dir_.path() / "data"; }
    fs::path out(const char* name) const { return dir_.path() / name; }
    // Waits (up to a generous bound) until the first program's engine has started: by then it
    // holds the folder.
    bool Started() const {
        // 1000 rounds of 10 ms, so about 10 seconds at most. The bracket looked for opens a log
        // entry such as [warning].
        for (int i = 0; i < 1000; ++i) {
            if (Read(data() / "log.txt").find("[") != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // A second program, run to its end on `script`.
    int Second(const std::string& script, const char* name) {
        // The program has ended when this returns, so its output file is complete and can be read.
        Program second(data(), out(name));
        second.Send(script);
        return second.Finish();
    }
    Testing::TempDir dir_;
};

TEST_F(TwoPrograms, TheSecondOnAFolderInUseRefusesAndTouchesNothing) {
    Program first(data(), out("first.txt"));
    first.Send("frames 5\n");
    ASSERT_TRUE(Started()) << Read(out("first.txt"));
    // Taken before the second program starts, to compare with afterwards.
    const std::string firstLog = Read(data() / "log.txt");

    EXPECT_EQ(Second("frames 5\nquit\n", "second.txt"), Host::kExitUsage);
    const std::string said = Read(out("second.txt"));
    EXPECT_NE(said.find("plumvale: the data folder " + data().string() + " is in use by another running game (process "),
              std::string::npos)
        << said;
    // One line in the file of both streams means the refused program printed nothing else.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // Compares the beginning only, since the first program is still running and may add to its
    // log.
    EXPECT_TRUE(Read(data() / "log.txt").starts_with(firstLog)) << "the first program's log is not rewritten";

    // The same from a program that runs the host in this process.
    Host::Options options;
    options.dataDir = data().string();
    options.script = (dir_.path() / "quit.plv").string();
    std::ofstream(options.script) << "quit\n";
    std::ostringstream hostOut, hostErr;
    EXPECT_EQ(Host::Run(options, [] {}, hostOut, hostErr), Host::kExitUsage);
    EXPECT_NE(hostErr.str().find("is in use by another running game"), std::string::npos) << hostErr.str();

    // The first plays on, restarts within its own run, and ends well; then the folder is free.
    first.Send("restart 60\nframes 5\nquit\n");
    // The restart in the first program must not give the folder up or lock itself out.
    EXPECT_EQ(first.Finish(), Host::kExitOk) << Read(out("first.txt"));
    EXPECT_EQ(Second("frames 5\nquit\n", "third.txt"), Host::kExitOk) << Read(out("third.txt"));
}

// What the killed game leaves in the folder, its lock file included, must not keep the next one
// out.
TEST_F(TwoPrograms, AKilledGameLeavesItsFolderToTheNext) {
    Program first(data(), out("first.txt"));
    first.Send("frames 5\n");
    ASSERT_TRUE(Started()) << Read(out("first.txt"));
    EXPECT_EQ(first.Kill(), 128 + SIGKILL);
    EXPECT_EQ(Second("frames 5\nquit\n", "second.txt"), Host::kExitOk) << Read(out("second.txt"));
}

}  // namespace
