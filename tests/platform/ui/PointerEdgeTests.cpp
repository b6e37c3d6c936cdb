/*
 * Checks that a component polling the pointer once a frame sees a press or a release in one frame
 * only, the first after the input came in. A probe notes the frame number of each edge it sees.
 * Each case feeds input between stepped frames, and the noted numbers must match the expected
 * lists.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/ui/UI.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

// What a component polling the pointer sees, frame by frame.
class EdgeProbe : public Behaviour {
public:
    std::vector<long> downs, ups;
    void Update() override {
        if (PointerInput::WentDownThisFrame()) downs.push_back(Time::frameCount());
        if (PointerInput::WentUpThisFrame()) ups.push_back(Time::frameCount());
    }
};

struct EdgeCase {
    const char* name;
    friend void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }
    std::function<void(Engine&)> play;  // starts after frame 1
    std::vector<long> downs, ups;
};

class PointerEdges : public Testing::EngineFixture, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(PointerEdges, EachEdgeIsSeenInTheFirstFrameAfterIt) {
    auto probe = GameObject::Create("Probe")->AddComponent<EdgeProbe>();
    Frames(1);
    GetParam().play(engine());
    // Three frames rather than one, so that an edge reported again in a later frame would add an
    // entry and fail the comparison.
    Frames(3);
    EXPECT_EQ(probe->downs, GetParam().downs);
    EXPECT_EQ(probe->ups, GetParam().ups);
}

// In the first case the press falls after frame 1 and shows in frame 2; the release follows that
// step and shows in frame 3. Tests are named by index because these descriptions contain spaces,
// which GoogleTest does not accept in names.
INSTANTIATE_TEST_SUITE_P(
    Polling, PointerEdges,
    ::testing::Values(
        EdgeCase{"a tap with a frame between down and up",
                 [](Engine& e) { PointerInput::Down({1, 1}); e.StepFrame(); PointerInput::Up({1, 1}); }, {2}, {3}},
        EdgeCase{"down and up between the same two frames still count once each",
                 [](Engine&) { PointerInput::Down({1, 1}); PointerInput::Up({1, 1}); }, {2}, {2}},
        EdgeCase{"a held pointer is no new press",
                 [](Engine& e) { PointerInput::Down({1, 1}); e.StepFrames(2); PointerInput::Move({5, 5}); }, {2}, {}},
        EdgeCase{"an up without a down is no edge", [](Engine&) { PointerInput::Up({1, 1}); }, {}, {}}),
    [](const auto& info) { return std::to_string(info.index); });

}  // namespace
