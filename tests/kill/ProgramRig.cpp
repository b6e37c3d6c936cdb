/*
 * Runs a program as a child process, feeds it script lines through a pipe and ends it with SIGKILL
 * once it sits idle in a read. PlayAndKill ties the steps together: Start forks and hands back the
 * pid and the pipe's write end, WaitsForInput is polled until the input is used up, and Wait reaps
 * the child. Whoever holds a Child has to reap its pid once and close its input.
 */
#include "ProgramRig.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace KillRig {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Child Start(const fs::path& data, const std::string& script, const fs::path& out, std::uint64_t seed, const char* clock) {
    int pipeFds[2] = {-1, -1};
    if (script.empty() && pipe(pipeFds) != 0) return {};
    std::vector<std::string> args = {PLUMVALE_PROGRAM, "--data", data.string(), "--seed", std::to_string(seed),
                                     "--clock", clock, "--script", script.empty() ? "-" : script};
    // argv points into the strings of args, so args must not change once this loop has run.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string outName = out.string();
    const pid_t pid = fork();
    if (pid == 0) {
        if (pipeFds[0] >= 0) {
            dup2(pipeFds[0], 0);
            close(pipeFds[0]);
            // If the child kept its own copy of the write end, its standard input would never
            // reach end of file.
            close(pipeFds[1]);
        }
        const int fd = open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        execv(argv[0], argv.data());
        // Reached only when execv fails; _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    if (pipeFds[0] >= 0) close(pipeFds[0]);
    return {pid, pipeFds[1]};
}

int Wait(pid_t pid) {
    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0) {
    }
    // SIGKILL is signal 9, so a killed child gives 137.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

bool WaitsForInput(const Child& child) {
    int queued = 0;
    if (ioctl(child.input, FIONREAD, &queued) != 0 || queued > 0) return false;
    std::ifstream syscall("/proc/" + std::to_string(child.pid) + "/syscall");
    std::string number, fd;
    syscall >> number >> fd;
    // The proc file holds the call number, then its arguments in hex, so descriptor 0 reads "0x0".
    return number == std::to_string(SYS_read) && fd == "0x0";
}

std::string PlayAndKill(const std::vector<std::string>& lines, const fs::path& data, const fs::path& out) {
    const Child child = Start(data, "", out);
    if (child.pid < 0) return "could not start the program";
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    for (std::size_t at = 0; at < text.size();) {
        const ssize_t n = write(child.input, text.data() + at, text.size() - at);
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
    }
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    int steady = 0;
    while (steady < 3 && std::chrono::steady_clock::now() < deadline) {
        // Three hits in a row are needed, 10 ms apart; one miss starts the count again.
        steady = WaitsForInput(child) ? steady + 1 : 0;
        int raw = 0;
        // A match here has already reaped the child, so this path must not go on to Wait.
        if (waitpid(child.pid, &raw, WNOHANG) == child.pid) {
            close(child.input);
            return "the program ended before the kill: " + ReadFile(out);
        }
        std::this_thread::sleep_for(10ms);
    }
    kill(child.pid, SIGKILL);
    Wait(child.pid);
    close(child.input);
    return steady < 3 ? "the program never waited for the next line" : "";
}

}  // namespace KillRig
