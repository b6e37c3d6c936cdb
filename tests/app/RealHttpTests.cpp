// A script with `--http real` against servers on the loopback interface: the script's time runs far
// ahead of the network, and a request must still get the answer that comes within its time-out.

#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "host/Program.h"
#include "platform/engine/Engine.h"
#include "platform/net/Http.h"
#include "platform/ui/UI.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

// Fetches an address from its first frame and shows the answer's body, or the error.
class Fetcher : public Behaviour {
public:
    std::string url;
    double timeoutSeconds = 1.0;
    Ref<Text> shown;

    void Start() override {
        request_ = Net::HttpRequest::Get(url, timeoutSeconds);
        shown->text = "waiting";
    }
    void Update() override {
        if (!request_ || !request_->IsDone()) return;
        shown->text = request_->Result() == Net::HttpResult::Success ? request_->Body() : request_->Error();
        request_.reset();
    }

private:
    std::unique_ptr<Net::HttpRequest> request_;
};

// A port that takes connections and never answers: listening, but never accepting.
class SilentPort {
public:
    SilentPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd_, 8) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        port_ = ntohs(address.sin_port);
    }
    ~SilentPort() {
        if (fd_ >= 0) ::close(fd_);
    }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

class RealHttpScript : public ::testing::Test {
protected:
    void SetUp() override {
        server_.Get("/icon", [](const httplib::Request&, httplib::Response& res) { res.set_content("icon", "text/plain"); });
        server_.Get("/cake.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string("\x89PNG\r\n\x1a\n", 8) + "cake", "image/png");
        });
        server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            res.set_content("late", "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        ASSERT_GT(silent_.port(), 0);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void TearDown() override {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // One scene fetching an icon that comes at once, one that comes late but within its
    // time-out, and one from a server that never answers.
    void RegisterScene() const {
        const struct {
            const char* name;
            std::string url;
            double timeoutSeconds;
        } fetches[] = {
            {"Icon", Url("/icon"), 2.0},
            {"Slow", Url("/slow"), 3.0},
            {"Never", "http://127.0.0.1:" + std::to_string(silent_.port()) + "/icon", 1.0},
        };
        std::vector<std::pair<std::string, std::pair<std::string, double>>> list;
        for (const auto& f : fetches) list.push_back({f.name, {f.url, f.timeoutSeconds}});
        SceneManager::SetBuildList({{"Fetch", [list] {
                                         auto root = GameObject::Create("Root");
                                         for (const auto& [name, fetch] : list) {
                                             auto object = GameObject::Create(name, root);
                                             auto fetcher = object->AddComponent<Fetcher>();
                                             fetcher->url = fetch.first;
                                             fetcher->timeoutSeconds = fetch.second;
                                             fetcher->shown = object->AddComponent<Text>();
                                         }
                                     }}});
    }

    struct Outcome {
        int status;
        std::string out;
    };
    Outcome Run(const std::string& script) {
        const auto path = dir_.path() / "script.plv";
        std::ofstream(path) << script;
        Host::Options options;
        options.dataDir = (dir_.path() / "data").string();
        options.script = path.string();
        options.clock = DateTime::FromParts(2026, 3, 1, 10, 0, 0, DateTime::Kind::Local);
        options.realHttp = true;
        std::ostringstream out;
        std::ostringstream err;
        const int status = Host::Run(options, [this] { RegisterScene(); }, out, err);
        return {status, out.str() + err.str()};
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    SilentPort silent_;
    Testing::TempDir dir_;
};

// Every way a script lets time pass: frames run through the time-outs, or the app is away for
// them and comes back for a frame.
TEST_F(RealHttpScript, EachRequestGetsTheAnswerThatComesWithinItsTimeOut) {
    const char* const steps[] = {"wait 4", "frames 240", "background 4\nframes 1"};
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        const std::string script = std::string("frames 1\n") + step +
                                   "\nexpect text Icon icon\nexpect text Slow late\nexpect text Never Request timeout\n";
        const Outcome outcome = Run(script);
        EXPECT_EQ(outcome.status, Host::kExitOk) << outcome.out;
    }
}

// The game itself: the home tile's icon comes from the loopback server at once, while the
// script runs the loading screen and home far past the download's time-out.
TEST_F(RealHttpScript, TheGameShowsAPromotedGameWithItsRealIcon) {
    const auto sdk = dir_.path() / "sdk.json";
    const std::string list = R"([{"name": "Cake Rush", "image_url": ")" + Url("/cake.png") +
                             R"(", "link": "https://play.google.com/store/apps/details?id=com.example.cake"}])";
    nlohmann::json config;
    config["firebase"]["remote_config"]["values"]["other_games"] = list;
    std::ofstream(sdk) << config.dump();
    const auto script = dir_.path() / "game.plv";
    std::ofstream(script) << "wait 6\ntap BtnAgeNext\ntap BtnSubmit\nwait 50\n"
                             "expect active TileOtherGame\nexpect text TxtOtherGame Cake Rush\n";
    const auto out = dir_.path() / "out.txt";
    const std::string command = std::string(PLUMVALE_PROGRAM) + " --http real --clock '2026-03-01 10:00:00' --data '" +
                                (dir_.path() / "game-data").string() + "' --sdk '" + sdk.string() + "' --script '" +
                                script.string() + "' > '" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(status, 0) << text.str();
}

}  // namespace
