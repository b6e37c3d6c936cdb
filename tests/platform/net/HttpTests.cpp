/*
 * Drives HttpRequest against simulated answers, without a network, and checks which addresses may
 * be fetched or opened as links. An answer is found by its address, either in the "http" section
 * of a JSON file or in the map SimulatedHttp().answers, and a test that needs one puts it there
 * before it starts the request. Delays and time-outs run on the engine's real-time clock, which
 * moves only as a test steps frames, so a wait of seconds need not take seconds. Refusals,
 * time-outs, connection failures and HTTP errors each show up as their own HttpResult with a fixed
 * error text.
 */
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/Device.h"
#include "platform/net/Http.h"
#include "platform/net/SimulatedHttp.h"
#include "platform/sdk/Recorder.h"
#include "platform/sdk/SdkConfig.h"
#include "support/EngineFixture.h"

using namespace Platform;
using namespace Platform::Net;

namespace {

class SimulatedHttpTest : public Testing::EngineFixture {
protected:
    void WriteSdkFile(const std::string& json) {
        const auto path = dataDir() / "sdk.json";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the configuration is pointed at it.
        std::ofstream(path) << json;
        Sdk::SdkConfig::Get().file = path.string();
    }
    // Steps frames until the request ends or `seconds` have passed; true when it ended.
    bool Await(HttpRequest& request, double seconds = 5.0) {
        const double until = Time::realtimeSinceStartup() + seconds;
        // Testing before stepping means a request that was refused at once returns true without a
        // frame being run.
        while (!request.IsDone()) {
            if (Time::realtimeSinceStartup() > until) return false;
            Frames(1);
        }
        return true;
    }
};

// One address with everything its finished request should report. The body is a std::string so
// that it can hold binary data.
struct AnswerCase {
    const char* url;
    HttpResult result;
    long status;
    std::string body;
    const char* error;
};

TEST_F(SimulatedHttpTest, AnswersComeFromTheHttpSectionOfTheSdkFile) {
    // "base64" is for bodies that JSON text cannot carry as they are, "body" for plain text.
    // Fields left out take defaults: the first two entries give no status and end as 200, and
    // /broken gives no body and ends with an empty one.
    WriteSdkFile(R"({"http": {
        "https://cdn.example.com/a.png": {"base64": "iVBORw0KGgppY29uLWE="},
        "http://example.com/time": {"body": "1767600000"},
        "https://example.com/gone": {"status": 410, "body": "gone"},
        "https://example.com/broken": {"status": 500}
    }})");
    // An address that is not listed answers 404 instead of failing to connect. The error is the
    // status line, with a reason phrase for 404 and 500 but none for 410.
    const AnswerCase cases[] = {
        {"https://cdn.example.com/a.png", HttpResult::Success, 200, std::string("\x89PNG\r\n\x1a\nicon-a"), ""},
        {"http://example.com/time", HttpResult::Success, 200, "1767600000", ""},
        {"https://example.com/gone", HttpResult::ProtocolError, 410, "gone", "HTTP/1.1 410"},
        {"https://example.com/broken", HttpResult::ProtocolError, 500, "", "HTTP/1.1 500 Internal Server Error"},
        {"https://example.com/not-listed", HttpResult::ProtocolError, 404, "", "HTTP/1.1 404 Not Found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto request = HttpRequest::Get(c.url, 10);
        ASSERT_TRUE(Await(*request));
        EXPECT_EQ(request->Result(), c.result);
        EXPECT_EQ(request->StatusCode(), c.status);
        // An error status does not discard the body: the 410 case still delivers "gone".
        EXPECT_EQ(request->Body(), c.body);
        EXPECT_EQ(request->Error(), c.error);
        EXPECT_EQ(request->Url(), c.url);
    }
}

TEST_F(SimulatedHttpTest, AnAnswerLongerThanTheCapIsRefusedWithoutItsBody) {
    // The braces hold status, body, delay in seconds, and whether the answer never comes. This
    // body is one byte over the cap, 4194305 against 4194304, and the next one is exactly at it
    // and must pass.
    SimulatedHttp().answers["https://example.com/big.png"] = {200, std::string(kMaxBodyBytes + 1, 'x'), 0.0, false};
    SimulatedHttp().answers["https://example.com/full.png"] = {200, std::string(kMaxBodyBytes, 'x'), 0.0, false};
    auto big = HttpRequest::Get("https://example.com/big.png", 10);
    ASSERT_TRUE(Await(*big));
    EXPECT_EQ(big->Result(), HttpResult::TooLarge);
    EXPECT_EQ(big->Error(), "Answer refused: it announces 4194305 bytes, over the limit of 4194304 bytes");
    EXPECT_TRUE(big->Body().empty());
    auto full = HttpRequest::Get("https://example.com/full.png", 10);
    ASSERT_TRUE(Await(*full));
    EXPECT_EQ(full->Result(), HttpResult::Success);
    EXPECT_EQ(full->Body().size(), kMaxBodyBytes);
}

TEST_F(SimulatedHttpTest, AnAnswerArrivesAfterItsDelayInRealTime) {
    SimulatedHttp().answers["https://example.com/slow"] = {200, "late", 0.5, false};
    auto request = HttpRequest::Get("https://example.com/slow", 10);
    Time::SetTimeScale(0.f);  // real time runs on while the game is paused
    // The two waits straddle the 0.5 s delay: nothing at 0.4 s, the answer by 0.6 s.
    Seconds(0.4);
    EXPECT_FALSE(request->IsDone());
    Seconds(0.2);
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->Result(), HttpResult::Success);
    EXPECT_EQ(request->Body(), "late");
}

TEST_F(SimulatedHttpTest, ARequestThatGetsNoAnswerInTimeEndsAsTimedOut) {
    SimulatedHttp().answers["https://example.com/never"] = {200, "x", 0.0, true};
    // This answer does exist, but 5 s is past the 1 s time-out, so it must end just like the one
    // that never comes. The checks at 0.9 s and 1.1 s enclose the time-out.
    SimulatedHttp().answers["https://example.com/too-late"] = {200, "x", 5.0, false};
    for (const char* url : {"https://example.com/never", "https://example.com/too-late"}) {
        SCOPED_TRACE(url);
        auto request = HttpRequest::Get(url, 1.0);
        Seconds(0.9);
        EXPECT_FALSE(request->IsDone());
        Seconds(0.2);
        ASSERT_TRUE(request->IsDone());
        EXPECT_EQ(request->Result(), HttpResult::TimedOut);
        EXPECT_EQ(request->Error(), "Request timeout");
        EXPECT_TRUE(request->Body().empty());
    }
}

TEST_F(SimulatedHttpTest, OnlyWebAddressesAreFetchedAndNothingElseReachesTheTransport) {
    for (const char* url : {"file:///etc/passwd", "FILE:///data/app.db", "content://media/1", "ftp://example.com/a",
                            "javascript:alert(1)", "market://details?id=x", "", "http://", "https:///path",
                            "http://exa mple.com/a", "https://example.com/a\nb", "/etc/passwd"}) {
        SCOPED_TRACE(url);
        auto request = HttpRequest::Get(url, 10);
        // No frame has been stepped yet, so the refusal has to happen inside Get() itself.
        ASSERT_TRUE(request->IsDone()) << "refused at once";
        EXPECT_EQ(request->Result(), HttpResult::Refused);
        EXPECT_EQ(request->Error(), "Refused: only http and https addresses are fetched");
        EXPECT_TRUE(request->Body().empty());
    }
    // The simulated transport records each request it is given, so an empty recorder shows that
    // none of these got that far.
    EXPECT_TRUE(Sdk::Recorder::Get().Records().empty());
}

TEST_F(SimulatedHttpTest, EachRequestIsRecordedUnderTheHttpBackEnd) {
    auto a = HttpRequest::Get("https://example.com/a", 15);
    // An upper-case scheme is accepted, and the address is recorded as written, not normalised.
    // With no time-out given, kDefaultTimeoutSeconds is recorded.
    auto b = HttpRequest::Get("HTTP://Example.com/b");
    // Read without stepping a frame: the record is made when the request starts, not when it ends.
    const auto& records = Sdk::Recorder::Get().Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].backend, "http");
    EXPECT_EQ(records[0].kind, "request");
    EXPECT_EQ(records[0].name, "https://example.com/a");
    EXPECT_EQ(records[0].params, (Sdk::RecordParams{{"timeout", 15.0}}));
    EXPECT_EQ(records[1].name, "HTTP://Example.com/b");
    EXPECT_EQ(records[1].params, (Sdk::RecordParams{{"timeout", kDefaultTimeoutSeconds}}));
}

TEST_F(SimulatedHttpTest, WithoutANetworkEveryRequestFailsToConnect) {
    SimulatedHttp().answers["https://example.com/a"] = {200, "x", 0.5, false};
    Device::Get().reachability = NetworkReachability::NotReachable;
    auto request = HttpRequest::Get("https://example.com/a", 10);
    // The wait of 0.2 s is shorter than the answer's 0.5 s delay, so the failure must come without
    // that delay being served first.
    ASSERT_TRUE(Await(*request, 0.2));
    EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
    EXPECT_EQ(request->Error(), "Cannot connect to destination host");
}

TEST_F(SimulatedHttpTest, AReleasedRequestIsDoneAndKeepsNoAnswer) {
    SimulatedHttp().answers["https://example.com/a"] = {200, "x", 0.5, false};
    auto request = HttpRequest::Get("https://example.com/a", 10);
    request->Release();
    EXPECT_TRUE(request->IsDone());
    EXPECT_NE(request->Result(), HttpResult::Success);
    // Runs past the 0.5 s delay, when the answer would have come, to show that it does not reach a
    // released request.
    Seconds(1);
    EXPECT_TRUE(request->Body().empty());
}

TEST_F(SimulatedHttpTest, BadAnswersInTheSdkFileAreReportedAndIgnored) {
    // The first entry has a wrong value in four known fields and one unknown field; the second is
    // not an object at all. Faults are handled field by field, so the first entry still answers,
    // with status 200.
    WriteSdkFile(R"({"http": {
        "https://example.com/a": {"status": "ok", "base64": "%%%", "delay": -1, "never": 1, "code": 3},
        "https://example.com/b": 7
    }})");
    auto request = HttpRequest::Get("https://example.com/a", 10);
    ASSERT_TRUE(Await(*request));
    EXPECT_EQ(request->Result(), HttpResult::Success) << "each bad member keeps its default";
    // The lines for "delay" and "never" stop after the field's place, so their closing words are
    // not pinned down here.
    for (const char* line : {"HTTP: https://example.com/a.status in the SDK file must be a whole number from 100 to 599; it is ignored",
                             "HTTP: https://example.com/a.base64 in the SDK file must be base64 text; it is ignored",
                             "HTTP: https://example.com/a.delay in the SDK file",
                             "HTTP: https://example.com/a.never in the SDK file",
                             "HTTP: https://example.com/a.code in the SDK file is not a known field; it is ignored",
                             "HTTP: https://example.com/b in the SDK file must be an object; it is ignored"}) {
        EXPECT_TRUE(LogContains(line)) << line;
    }
}

TEST(Links, OnlyWebPagesAndStoreLinksMayBeOpened) {
    struct Case {
        const char* url;
        bool web;
        bool openable;
    };
    const Case cases[] = {
        {"https://play.google.com/store/apps/details?id=com.example.game", true, true},
        {"http://example.com", true, true},
        {"HTTPS://EXAMPLE.COM/x", true, true},
        {"market://details?id=com.example.game", false, true},
        {"MARKET://details?id=x", false, true},
        {"market://", false, false},
        {"file:///sdcard/x.apk", false, false},
        {"intent://scan/#Intent;scheme=zxing;end", false, false},
        {"javascript:alert(1)", false, false},
        {"tel:123", false, false},
        {"content://contacts/1", false, false},
        {"", false, false},
        {"https://", false, false},
        {"market://details?id=x y", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsWebAddress(c.url), c.web) << c.url;
        EXPECT_EQ(IsOpenableLink(c.url), c.openable) << c.url;
    }
}

}  // namespace
