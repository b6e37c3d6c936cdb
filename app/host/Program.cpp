#include "host/Program.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include <CLI/CLI.hpp>

#include "host/FolderLock.h"
#include "host/Session.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileRead.h"
#include "platform/engine/Log.h"
#include "platform/net/CurlHttp.h"
#include "platform/net/Http.h"
#include "platform/sdk/SdkConfig.h"

namespace Host {

namespace {

namespace fs = std::filesystem;
using Platform::DateTime;

Platform::DateTime FromTm(const std::tm& tm) {
    return DateTime::FromParts(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                               DateTime::Kind::Local);
}

// The OS's local time now.
DateTime LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return FromTm(tm);
}

// The OS time zone's offset from UTC, in minutes, at a local reading.
int UtcOffsetMinutesAt(const DateTime& local) {
    std::tm tm{};
    tm.tm_year = local.Year() - 1900;
    tm.tm_mon = local.Month() - 1;
    tm.tm_mday = local.Day();
    tm.tm_hour = local.Hour();
    tm.tm_min = local.Minute();
    tm.tm_sec = local.Second();
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return 0;
    std::tm back{};
    localtime_r(&t, &back);
    return static_cast<int>(back.tm_gmtoff / 60);
}

// One line of log.txt per log line, whatever the text holds.
std::string OneLine(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

// Digits only, in range: a minus sign or an overflow would wrap round to another seed.
std::optional<std::uint64_t> ParseSeed(const std::string& text) {
    std::uint64_t seed = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, seed);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return seed;
}

std::string SecondsText(double seconds) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%g s", seconds);
    return buf;
}

// log.txt. A line logged between frames is written at once; the lines of a frame are written
// together when it ends (Flush, from a frame-end hook), so the file is whole whenever no frame is
// running. A write that fails (a full disk) is said once on stderr; the run goes on with the log
// kept in memory only from there.
class LogFile {
public:
    // Never opened over a FIFO: that would wait for a reader, forever.
    LogFile(const fs::path& path, std::ostream& err) : path_(path), err_(err) {
        if (!Platform::IsFifo(path.string())) file_.open(path, std::ios::trunc);
    }
    ~LogFile() { Flush(); }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;
    bool IsOpen() const { return file_.is_open(); }
    void Write(const std::string& line) {
        if (failed_) return;
        file_ << line << '\n';
        const Platform::Engine* engine = Platform::Engine::CurrentOrNull();
        if (!engine || !engine->InFrame()) Flush();
        else Check();
    }
    void Flush() {
        if (failed_) return;
        file_.flush();
        Check();
    }

private:
    void Check() {
        if (failed_ || file_) return;
        failed_ = true;
        err_ << "plumvale: cannot write " << path_.string() << " (" << std::strerror(errno)
             << "); the rest of the log is not written to it\n"
             << std::flush;
    }

    fs::path path_;
    std::ofstream file_;
    std::ostream& err_;
    bool failed_ = false;
};

// Standard input for a script, read straight from the descriptor so a read error (standard input
// a folder, or a device that fails) fails the stream instead of looking like its end.
class InputBuffer : public std::streambuf {
public:
    explicit InputBuffer(int fd) : fd_(fd) {}

protected:
    int_type underflow() override {
        ssize_t n;
        do {
            n = ::read(fd_, buffer_, sizeof buffer_);
        } while (n < 0 && errno == EINTR);
        if (n < 0) throw std::ios_base::failure(std::strerror(errno));
        if (n == 0) return traits_type::eof();
        setg(buffer_, buffer_, buffer_ + n);
        return traits_type::to_int_type(buffer_[0]);
    }

private:
    int fd_;
    char buffer_[4096];
};

std::string BuildListNames(const std::vector<Platform::SceneInfo>& list) {
    std::string names;
    for (const auto& scene : list) names += (names.empty() ? "" : ", ") + scene.name;
    return names.empty() ? "none" : names;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    Options options;
    std::string seedText;
    std::string clockText;
    CLI::App app{"Plumvale: plays the game in the terminal, or runs a script of commands and expectations."};
    app.add_option("--data", options.dataDir, "Data folder (saves, log.txt, backends/)")
        ->type_name("DIR")
        ->capture_default_str();
    app.add_option("--seed", seedText, "Seed of the random source (default: 1)")
        ->check(CLI::Validator(
            [](const std::string& text) {
                return ParseSeed(text) ? std::string() : std::string("expected a whole number from 0 to 2^64-1");
            },
            ""))
        ->type_name("N");
    app.add_option("--clock", clockText, "Wall-clock start, local time (default: now)")
        ->check(CLI::Validator(
            [](const std::string& text) {
                return DateTime::Parse(text) ? std::string() : std::string("expected \"YYYY-MM-DD HH:MM:SS\"");
            },
            ""))
        ->type_name("\"YYYY-MM-DD HH:MM:SS\"");
    app.add_option("--scene", options.scene, "First scene (default: the first of the build list)")->type_name("NAME");
    app.add_option("--sdk", options.sdkFile, "JSON file of the simulated SDKs' behaviour")
        ->check(CLI::ExistingFile.description(""))
        ->type_name("FILE");
    app.add_option("--script", options.script, "Script of commands to run (\"-\": standard input); without it, interactive")
        ->check(CLI::Validator(
            [](const std::string& path) {
                std::error_code ec;
                const bool readable = path == "-" || (fs::exists(path, ec) && !fs::is_directory(path, ec));
                return readable ? std::string() : "no file " + path;
            },
            ""))
        ->type_name("FILE");
    std::string httpText = "simulated";
    app.add_option("--http", httpText, "Downloads: \"simulated\" answers from the SDK file, \"real\" goes to the network")
        ->check(CLI::IsMember({"simulated", "real"}))
        ->type_name("simulated|real");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int status = app.exit(e, out, err);
        return {std::nullopt, status == 0 ? kExitOk : kExitUsage};
    }
    options.realHttp = httpText == "real";
    if (!seedText.empty()) options.seed = *ParseSeed(seedText);
    if (!clockText.empty()) options.clock = DateTime::Parse(clockText, DateTime::Kind::Local);
    return {std::move(options), kExitOk};
}

int Run(const Options& options, const std::function<void()>& registerGame, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    const fs::path dataDir = fs::absolute(options.dataDir, ec);
    if (!ec) fs::create_directories(dataDir, ec);
    if (ec || !fs::is_directory(dataDir)) {
        err << "plumvale: cannot use the data folder " << options.dataDir << (ec ? ": " + ec.message() : "") << '\n';
        return kExitUsage;
    }
    // Taken before anything in the folder is touched (log.txt is rewritten below), and held
    // across restarts until the program ends: two games on one folder would overwrite each
    // other's values.
    std::string lockWhy;
    const std::optional<FolderLock> folderLock = FolderLock::Take(dataDir.string(), lockWhy);
    if (!folderLock) {
        err << "plumvale: " << lockWhy << '\n';
        return kExitUsage;
    }
    // A data folder deleted under the running game takes every later save with it: said once,
    // on stderr (the log file went with the folder) and in the log. Looked at every 30th frame
    // (half a second at the usual rate), and when the app closes.
    bool folderGoneSaid = false;
    auto checkFolder = [&] {
        if (folderGoneSaid || !folderLock->Gone()) return;
        folderGoneSaid = true;
        const std::string line = "the data folder " + dataDir.string() +
                                 " was deleted while the game runs; nothing this run saves from here on is kept";
        err << "plumvale: " << line << '\n' << std::flush;
        if (Platform::Engine::CurrentOrNull()) Platform::Debug::LogError(line);
    };
    int framesToFolderCheck = 0;
    // Declared before the engine, so what the engine logs while it shuts down is written too.
    LogFile logFile(dataDir / "log.txt", err);
    if (!logFile.IsOpen()) {
        err << "plumvale: cannot write " << (dataDir / "log.txt").string()
            << (Platform::IsFifo((dataDir / "log.txt").string()) ? ": it is a FIFO" : "") << '\n';
        return kExitUsage;
    }
    std::ifstream scriptFile;
    if (options.script == "-") {
        struct stat input {};
        if (::fstat(STDIN_FILENO, &input) == 0 && S_ISDIR(input.st_mode)) {
            err << "plumvale: cannot read the script from standard input: it is a folder\n";
            return kExitUsage;
        }
    } else if (!options.script.empty()) {
        if (fs::is_directory(options.script, ec)) {
            err << "plumvale: cannot read the script " << options.script << ": it is a folder\n";
            return kExitUsage;
        }
        scriptFile.open(options.script);
        if (!scriptFile) {
            err << "plumvale: cannot read the script " << options.script << '\n';
            return kExitUsage;
        }
    }
    std::string sdkFile;
    if (!options.sdkFile.empty()) {
        // Absolute, so the SDKs find it whatever the working folder is by then.
        const fs::path absolute = fs::absolute(options.sdkFile, ec);
        sdkFile = ec ? options.sdkFile : absolute.string();
        // Refused here, as a missing one is when the options are read: a FIFO, a device or a huge
        // file would leave the run waiting, filling memory, or on defaults with nothing said.
        const auto read = Platform::Sdk::SdkConfig::ReadFile(sdkFile);
        if (!read && read.status != Platform::FileReadStatus::Missing) {
            err << "plumvale: cannot use the SDK file: " << read.problem << '\n';
            return kExitUsage;
        }
    }

    // One engine per start of the app; a restart closes it and makes the next on the same data
    // folder and SDK file, with the wall clock moved on by the time the app was closed.
    std::unique_ptr<Platform::Engine> engine;
    auto startEngine = [&](const DateTime& wallClock) {
        Platform::EngineOptions engineOptions;
        engineOptions.seed = options.seed;
        engineOptions.persistentDataPath = dataDir.string();
        engineOptions.wallClockStart = wallClock;
        engineOptions.utcOffsetMinutes = UtcOffsetMinutesAt(wallClock);
        engine = std::make_unique<Platform::Engine>(engineOptions);
        engine->log().SetSink([&logFile](const Platform::LogLine& line) {
            logFile.Write(std::string("[") + Platform::ToString(line.level) + "] " + OneLine(line.text));
        });
        engine->AddStageHook(Platform::Stage::FrameEnd, [&logFile] { logFile.Flush(); });
        if (!sdkFile.empty()) Platform::Sdk::SdkConfig::Get().file = sdkFile;
        Platform::Sdk::ApplyDeviceSection(engine->device());
        if (options.realHttp) {
            Platform::Net::Http::SetTransport(Platform::Net::MakeCurlTransport());
            // A script (or a typed wait) runs time far ahead of the network: before a frame lets
            // a request's time-out pass, its answer is waited for, up to that time-out in wall time.
            engine->AddStageHook(Platform::Stage::EarlyUpdate, [] {
                Platform::Net::Http::Transport().AwaitDue(Platform::Time::realtimeSinceStartup());
            });
        }
        engine->AddStageHook(Platform::Stage::EarlyUpdate, [&] {
            if (framesToFolderCheck-- > 0) return;
            framesToFolderCheck = 29;
            checkFolder();
        });
        registerGame();
    };

    startEngine(options.clock ? *options.clock : LocalNow());
    if (engine->buildList.empty()) {
        err << "plumvale: the build list is empty\n";
        return kExitUsage;
    }
    int first = 0;
    if (!options.scene.empty()) {
        first = Platform::SceneManager::BuildIndexOf(options.scene);
        if (first < 0) {
            err << "plumvale: no scene \"" << options.scene << "\" in the build list (" << BuildListNames(engine->buildList)
                << ")\n";
            return kExitUsage;
        }
    }
    engine->Start(first);

    const Restarter restart = [&](double seconds) {
        checkFolder();
        Platform::Engine& closing = *engine;
        // As the system closes an app: it leaves the screen, then its quit hooks run; the engine
        // going closes the stores. A game that quit by itself has had its hooks already.
        if (!closing.device().quitRequested) {
            if (!closing.InBackground()) closing.EnterBackground();
            closing.Quit();
        }
        const DateTime wallClock = closing.WallNow().AddSeconds(seconds);
        engine.reset();
        logFile.Write("== restart: the app was closed for " + SecondsText(seconds) + " and starts again ==");
        startEngine(wallClock);
        engine->Start(first);
        return std::string();
    };

    int status = kExitOk;
    if (options.script.empty()) {
        RunInteractive(STDIN_FILENO, out, restart);
    } else {
        InputBuffer standardInput(STDIN_FILENO);
        std::istream fromStandardInput(&standardInput);
        std::istream& script = options.script == "-" ? fromStandardInput : scriptFile;
        status = RunScript(script, out, restart) == 0 ? kExitOk : kExitFailed;
    }
    checkFolder();
    if (!engine->device().quitRequested) engine->Quit();
    return status;
}

}  // namespace Host
