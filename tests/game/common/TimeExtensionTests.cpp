/*
 * Runs the GetNetTime coroutine against a simulated HTTP layer and checks what its callback
 * receives. Start puts the coroutine on a component, and the tests then advance simulated time to
 * just before and just after the moment an answer is due. The callback gets a response and an
 * error text, one of which is empty in the cases here, and it must come once or, if the component
 * is destroyed first, not at all.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "game/common/TimeExtension.h"
#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/net/SimulatedHttp.h"
#include "support/EngineFixture.h"

using namespace Plumvale;
using namespace Platform;

namespace {

// Has no behaviour of its own: it is there to own the coroutine, which ends when the component is
// destroyed.
class Runner : public Behaviour {
public:
    Runner() = default;
    Runner(const Runner&) = default;
};

struct Answer {
    std::string response;
    std::string error;
};

class NetTime : public Testing::EngineFixture {
protected:
    // Joined from the class's own constants, so the simulated answer is registered under the very
    // address that GetNetTime requests.
    const std::string url = std::string(TimeExtension::kDefaultTimeServiceHost) + TimeExtension::kTimePath;

    void Start() {
        object = GameObject::Create("Runner");
        object->AddComponent<Runner>()->StartCoroutine(TimeExtension::GetNetTime([this](std::string r, std::string e) {
            // Counted apart from the stored answer, since a second call would just overwrite the
            // first and go unnoticed.
            ++calls;
            answer = Answer{std::move(r), std::move(e)};
        }));
    }
    Ref<GameObject> object;
    std::optional<Answer> answer;
    int calls = 0;
};

TEST_F(NetTime, AnswersWithTheServicesTextAndLogsTheAddress) {
    // The fields are the status, the body, the delay in seconds and whether the request goes
    // without an answer. At 0.2 s nothing has come; at 0.7 s the 0.5 s delay is over.
    Net::SimulatedHttp().answers[url] = {200, "1767600000", 0.5, false};
    Start();
    EXPECT_TRUE(LogContains(url));
    Seconds(0.2);
    EXPECT_FALSE(answer);  // still waiting for the answer
    Seconds(0.5);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->response, "1767600000");
    EXPECT_EQ(answer->error, "");
    Seconds(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(NetTime, AFailureAnswersWithTheErrorText) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        double wait;  // when the answer comes; 0: at once
        const char* error;
    } cases[] = {
        {"no answer within 5 s", [this] { Net::SimulatedHttp().answers[url] = {200, "", 0, true}; }, 5.2,
         "Request timeout"},
        {"network off", [] { Device::Get().reachability = NetworkReachability::NotReachable; }, 0,
         "Cannot connect to destination host"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Arranging comes after the restart, so the settings apply to the new engine. The
        // fixture's own recorders are outside the engine and are cleared by hand.
        Restart();
        answer.reset();
        calls = 0;
        c.arrange();
        Start();
        if (c.wait > 0) {
            // For the timeout this looks at 5.2 - 0.3 = 4.9 s, and the next wait ends at 5.3 s, so
            // the 5 s limit is pinned from both sides.
            Seconds(c.wait - 0.3);
            EXPECT_FALSE(answer);
        }
        Seconds(0.4);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->response, "");
        EXPECT_EQ(answer->error, c.error);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(NetTime, AnErrorStatusIsAFailureAndTheHostIsASetting) {
    TimeExtension::SetTimeServiceHost("https://clock.example.org/");
    const std::string other = "https://clock.example.org/TimeAPI/GetCurrentTime";
    Net::SimulatedHttp().answers[other] = {500, "oops", 0, false};
    Start();
    EXPECT_TRUE(LogContains(other));
    Frames(3);
    ASSERT_TRUE(answer);
    // The body "oops" of the failed request is dropped, and the status line becomes the error
    // text.
    EXPECT_EQ(answer->response, "");
    EXPECT_EQ(answer->error, "HTTP/1.1 500 Internal Server Error");
}

TEST_F(NetTime, StoppedWithItsComponentItCallsNothing) {
    Net::SimulatedHttp().answers[url] = {200, "1", 1.0, false};
    Start();
    Seconds(0.5);
    // The answer was due at 1.0 s and the object goes at 0.5 s; waiting until 1.5 s shows that the
    // callback is not run late.
    Destroy(object);
    Seconds(1);
    EXPECT_FALSE(answer);
}

}  // namespace
