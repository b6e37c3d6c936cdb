// The libcurl transport against a server on the loopback interface.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "platform/net/CurlHttp.h"
#include "platform/net/Http.h"
#include "platform/sdk/Recorder.h"
#include "support/EngineFixture.h"

using namespace Platform;
using namespace Platform::Net;

namespace {

// The signature holds a byte above 0x7F, a CR LF pair and a control byte, so a transport that
// altered the body as text would fail the byte-for-byte comparison. The words after it are not
// picture data; nothing here decodes them.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "pixels";

// Gives each test its own httplib server on a free loopback port, served from a second thread, and
// installs the libcurl transport. Handlers run off the test's thread, so what they share with a
// test body has to be atomic, as sent_ is.
class CurlHttpTest : public Testing::EngineFixture {
protected:
    void SetUp() override {
        server_.Get("/icon.png", [](const httplib::Request&, httplib::Response& res) { res.set_content(kPng, "image/png"); });
        server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            // 1.5 s lies between the time-outs used with this path: far beyond the 0.3 s one that
            // must expire, well inside the 5 s ones.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            res.set_content("late", "text/plain");
        });
        server_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
        // A body that never ends (chunked, no length): stops only once the client hangs up.
        server_.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
            // httplib calls the provider again for as long as it returns true. At 64 KB a call,
            // the bound of 64 MB is reached after 1024 calls, so a client that never hangs up
            // fails the test instead of hanging it.
            res.set_chunked_content_provider("image/png", [this](std::size_t, httplib::DataSink& sink) {
                const std::string block(64 * 1024, 'x');
                if (!sink.write(block.data(), block.size())) return false;
                // Counted after the write has succeeded, so a block refused because the client
                // hung up is left out.
                sent_ += block.size();
                return sent_ < (64ull << 20);  // a bound for the test itself
            });
        });
        // Announces 300 MB and would send them.
        server_.Get("/huge", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(300'000'000, "image/png",
                                     [this](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                         // `length` is what remains of the announced size; the
                                         // minimum keeps a block from running past it.
                                         const std::string block(std::min<std::size_t>(length, 64 * 1024), 'x');
                                         if (!sink.write(block.data(), block.size())) return false;
                                         sent_ += block.size();
                                         return offset + block.size() < (64ull << 20);
                                     });
        });
        server_.Get("/at-cap", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(kMaxBodyBytes, 'x'), "application/octet-stream");
        });
        // Binding happens here and not on the server thread, so port_ is set before that thread
        // starts and before a test builds an address with Url().
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        // listen_after_bind() blocks until stop() is called, hence the thread of its own.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() does nothing to a server that is not running yet, so wait until it is.
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Http::SetTransport(MakeCurlTransport());
    }
    void TearDown() override {
        // The order matters: join() returns only after stop() has ended the listening loop. The
        // joinable() check covers a SetUp that gave up before the thread was started.
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Polls as the game would, with real time passing on both clocks; true when the request ended.
    bool Await(HttpRequest& request, double seconds = 10.0) {
        // The limit is on the wall clock, so it holds even if the engine's time falls behind.
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!request.IsDone()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // Engine time advances by the 5 ms just slept. A sleep may overrun, so the engine's
            // clock can lag behind the wall clock here.
            engine().Step(0.005);
        }
        return true;
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    // Bytes the server has written for /endless and /huge together. Server threads add to it while
    // the test reads it.
    std::atomic<std::size_t> sent_{0};
};

TEST_F(CurlHttpTest, AnAnswerArrivesWithItsBytes) {
    auto request = HttpRequest::Get(Url("/icon.png"), 5);
    ASSERT_TRUE(Await(*request));
    EXPECT_EQ(request->Result(), HttpResult::Success);
    EXPECT_EQ(request->StatusCode(), 200);
    EXPECT_EQ(request->Body(), kPng);
    EXPECT_EQ(request->Error(), "");
    EXPECT_TRUE(Sdk::Recorder::Get().Records().empty()) << "the real transport records nothing";
}

TEST_F(CurlHttpTest, AMissingPageIsAProtocolError) {
    auto request = HttpRequest::Get(Url("/missing"), 5);
    ASSERT_TRUE(Await(*request));
    EXPECT_EQ(request->Result(), HttpResult::ProtocolError);
    EXPECT_EQ(request->StatusCode(), 404);
    EXPECT_EQ(request->Error(), "HTTP/1.1 404 Not Found");
}

TEST_F(CurlHttpTest, AnAnswerSlowerThanTheTimeOutEndsTheRequestAsTimedOut) {
    const auto start = std::chrono::steady_clock::now();
    auto request = HttpRequest::Get(Url("/slow"), 0.3);
    // The 1.2 s limit sits between the 0.3 s time-out and the 1.5 s answer, so an end within it
    // cannot be due to the answer.
    ASSERT_TRUE(Await(*request, 1.2)) << "the time-out ends the request before the answer comes";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1200));
    EXPECT_EQ(request->Result(), HttpResult::TimedOut);
    EXPECT_EQ(request->Error(), "Request timeout");
}

TEST_F(CurlHttpTest, ARefusedConnectionIsAConnectionError) {
    // A port that is bound but not listening refuses every connection.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays zero from the braces above, which asks the system to pick a free one;
    // getsockname() then tells which.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
    auto request = HttpRequest::Get("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/x", 5);
    // The socket stays open while the request runs so that the port remains taken. The outcome is
    // kept in a variable because a failing ASSERT leaves the test at once and would skip the
    // close.
    const bool ended = Await(*request);
    ::close(fd);
    ASSERT_TRUE(ended);
    EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
    // Leaving out the first letter accepts both "Connect" and "connect".
    EXPECT_NE(request->Error().find("onnect"), std::string::npos) << request->Error();
}

TEST_F(CurlHttpTest, ARedirectToALocalFileIsNotFollowed) {
    auto request = HttpRequest::Get(Url("/to-file"), 5);
    ASSERT_TRUE(Await(*request));
    EXPECT_EQ(request->Result(), HttpResult::Refused);
    EXPECT_TRUE(request->Body().empty());
}

TEST_F(CurlHttpTest, NoBodyIsKeptPastTheCap) {
    // /huge is refused on its announced length, /endless only once the bytes received pass the
    // cap. The server may get out more than the client accepts, since socket buffers take data
    // too, so the bounds are loose: two and four times the 4 MB cap.
    const struct {
        const char* path;
        const char* error;
        std::size_t mostSent;  // what the server got out before the client gave up
    } cases[] = {
        {"/huge", "Answer refused: it announces 300000000 bytes, over the limit of 4194304 bytes", 8u << 20},
        {"/endless", "Answer cut off: its body passed the limit of 4194304 bytes", 16u << 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Both handlers add to the same counter, so each case starts it again from zero.
        sent_ = 0;
        auto request = HttpRequest::Get(Url(c.path), 10);
        ASSERT_TRUE(Await(*request));
        EXPECT_EQ(request->Result(), HttpResult::TooLarge);
        EXPECT_EQ(request->Error(), c.error);
        EXPECT_TRUE(request->Body().empty());
        EXPECT_LT(sent_.load(), c.mostSent) << "the transfer stops at the cap";
    }
    // The cap is inclusive: a body of exactly kMaxBodyBytes is delivered whole.
    auto whole = HttpRequest::Get(Url("/at-cap"), 10);
    ASSERT_TRUE(Await(*whole));
    EXPECT_EQ(whole->Result(), HttpResult::Success) << whole->Error();
    EXPECT_EQ(whole->Body().size(), kMaxBodyBytes);
}

TEST_F(CurlHttpTest, AbandoningARequestDoesNotWaitForTheNetwork) {
    auto request = HttpRequest::Get(Url("/slow"), 5);
    const auto start = std::chrono::steady_clock::now();
    // The answer is still about 1.5 s away, so a reset that waited for the transfer would overrun
    // the 200 ms bound.
    request.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
}

// A script runs the engine's time far ahead of the network: the host asks the transport to wait,
// on the wall clock, for the requests whose time-out that time has reached, and for no others.
TEST_F(CurlHttpTest, AwaitDueWaitsOnTheWallClockOnlyForRequestsTheEngineTimedOut) {
    HttpTransport& transport = Http::Transport();
    // Engine time is not stepped in this test, so both requests start at `now`: the abandoned one
    // would be due at now + 1, the kept one at now + 5.
    const double now = Time::realtimeSinceStartup();
    auto abandoned = HttpRequest::Get(Url("/slow"), 1);
    abandoned.reset();
    auto request = HttpRequest::Get(Url("/slow"), 5);
    const auto start = std::chrono::steady_clock::now();
    // At now + 4.9 only the abandoned request's time-out has been passed, and it no longer counts.
    transport.AwaitDue(now + 4.9);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200))
        << "neither the abandoned request nor one whose time-out is still ahead is waited for";
    EXPECT_FALSE(request->IsDone());

    // Reaching the time-out exactly is enough to be waited for. The call blocks until the answer
    // comes, and the request succeeds because little of its 5 s has passed on the wall clock.
    transport.AwaitDue(now + 5);
    ASSERT_TRUE(request->IsDone()) << "the answer came while the engine's time stood still";
    EXPECT_EQ(request->Result(), HttpResult::Success) << request->Error();
    EXPECT_EQ(request->Body(), "late");
}

}  // namespace
