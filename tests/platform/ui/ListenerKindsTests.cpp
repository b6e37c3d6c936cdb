// A button's listeners under Instantiate: bindings made in the template travel with the copy (and
// reach the copy's own components), listeners code added at run time stay with the original. And
// the drawing order that decides which of two objects is on top.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/ui/UI.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

// Clones a button object with Instantiate, taps the copy or the original, and reads ints raised by
// the listeners to see whose binding ran. Counter is raised from outside by a binding that
// captures it, while WakeBinding registers its own listener on waking, so a copy gets one without
// inheriting it. The second half is a table: each row builds a small scene inside the running test
// and gives the answer expected from DrawnAbove.
class Counter : public Behaviour {
public:
    int clicks = 0;
};

// Adds its listener when it wakes, as a list cell does.
class WakeBinding : public Behaviour {
public:
    int heard = 0;
    void Awake() override {
        const Ref<WakeBinding> self(this);
        // The Button is used unchecked, so it must be added before this component.
        GetComponent<Button>()->onClick.AddListener([self] { if (self) ++self->heard; });
    }
};

class ListenerKinds : public Testing::EngineFixture {};

TEST_F(ListenerKinds, ACopyKeepsTheTemplatesBindingsAndDropsRunTimeListeners) {
    auto original = GameObject::Create("Cell");
    auto counter = original->AddComponent<Counter>();
    auto button = original->AddComponent<Button>();
    // The lambda holds a Ref and not a plain pointer or local: this is the link that has to lead
    // to the copy's Counter after Instantiate.
    const Ref<Counter> target = counter;
    button->onClick.AddPersistentListener([target] { if (target) ++target->clicks; });
    int runTime = 0;
    button->onClick.AddListener([&runTime] { ++runTime; });

    auto copy = Instantiate(original);
    ASSERT_TRUE(copy);
    auto copied = copy->GetComponent<Button>();
    // ListenerCount covers both kinds: the original has 1 + 1 = 2, the copy only the persistent 1.
    EXPECT_EQ(copied->onClick.ListenerCount(), 1u);
    EXPECT_EQ(copied->onClick.PersistentListenerCount(), 1u);
    EXPECT_TRUE(PointerInput::Tap(*copy));
    EXPECT_EQ(copy->GetComponent<Counter>()->clicks, 1) << "the copied binding reaches the copy's component";
    EXPECT_EQ(counter->clicks, 0);
    EXPECT_EQ(runTime, 0) << "the run-time listener is the original's alone";

    EXPECT_TRUE(PointerInput::Tap(*original));
    EXPECT_EQ(counter->clicks, 1);
    EXPECT_EQ(runTime, 1);
    EXPECT_EQ(button->onClick.ListenerCount(), 2u) << "the original keeps both";
}

TEST_F(ListenerKinds, ACopyOfAWokenPrototypeHearsEachTapOnce) {
    auto prototype = GameObject::Create("Prototype");
    prototype->AddComponent<Button>();
    auto own = prototype->AddComponent<WakeBinding>();
    // Fatal on failure, because without a listener on the prototype the loop would have nothing to
    // show being dropped.
    ASSERT_EQ(prototype->GetComponent<Button>()->onClick.ListenerCount(), 1u) << "the prototype woke";
    for (int i = 0; i < 3; ++i) {
        auto cell = Instantiate(prototype);
        ASSERT_TRUE(cell);
        EXPECT_TRUE(PointerInput::Tap(*cell));
        EXPECT_EQ(cell->GetComponent<WakeBinding>()->heard, 1) << "copy " << i;
        // The one listener is from the copy's own Awake; had the prototype's come along too, the
        // count would be 2.
        EXPECT_EQ(cell->GetComponent<Button>()->onClick.ListenerCount(), 1u);
    }
    EXPECT_EQ(own->heard, 0) << "no tap reached the prototype";
}

TEST_F(ListenerKinds, RemovingByAnIdTheOriginalGaveLeavesTheCopysListenersAlone) {
    auto original = GameObject::Create("Cell");
    auto button = original->AddComponent<Button>();
    int bound = 0;
    // A captured int has no counterpart in the copy, so the copied binding raises this same local.
    button->onClick.AddPersistentListener([&bound] { ++bound; });
    const auto runTimeId = button->onClick.AddListener([] {});
    auto copied = Instantiate(original)->GetComponent<Button>();
    int own = 0;
    copied->onClick.AddListener([&own] { ++own; });
    // If the copy numbered its listeners afresh after the one copied binding, `own`'s listener
    // could get the value of runTimeId and be removed here, leaving a count of 1 and `own` at 0.
    copied->onClick.RemoveListener(runTimeId);
    EXPECT_EQ(copied->onClick.ListenerCount(), 2u) << "the copy's own ids go on after the original's";
    EXPECT_TRUE(copied->Press());
    EXPECT_EQ(bound, 1);
    EXPECT_EQ(own, 1);
}

// --- DrawnAbove ----------------------------------------------------------------------------

struct OrderCase {
    // Also becomes the test's name suffix, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // Found by GoogleTest when it prints a parameter; otherwise it would dump the struct's raw
    // bytes.
    friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }
    // Builds the scene; the first object returned must be drawn above the second exactly when
    // `above` says so.
    std::function<std::pair<Ref<GameObject>, Ref<GameObject>>()> build;
    bool above;
};

// EngineFixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DrawOrder : public Testing::EngineFixture, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(DrawOrder, RanksAsTheRaycastDoes) {
    // Scenes are built here because the table's values are created before any fixture exists.
    const auto [first, second] = GetParam().build();
    EXPECT_EQ(DrawnAbove(*first, *second), GetParam().above);
}

// A root with two subtrees: A (with a child A1) first, then B.
struct Tree {
    Ref<GameObject> root, a, a1, b;
    Tree() {
        // Creation order sets sibling order, so the walk goes Root, A, A1, B, and what comes later
        // is drawn on top.
        root = GameObject::Create("Root");
        a = GameObject::Create("A", root);
        a1 = GameObject::Create("A1", a);
        b = GameObject::Create("B", root);
    }
};

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawOrder,
    ::testing::Values(OrderCase{"a_later_sibling_over_an_earlier_one", [] { Tree t; return std::pair{t.b, t.a}; }, true},
                      OrderCase{"an_earlier_sibling_under_a_later_one", [] { Tree t; return std::pair{t.a, t.b}; }, false},
                      OrderCase{"a_later_subtree_over_an_earlier_ones_children", [] { Tree t; return std::pair{t.b, t.a1}; }, true},
                      OrderCase{"a_child_over_its_parent", [] { Tree t; return std::pair{t.a1, t.a}; }, true},
                      OrderCase{"an_object_not_over_itself", [] { Tree t; return std::pair{t.a, t.a}; }, false},
                      OrderCase{"a_higher_sorting_canvas_wins_over_the_walk",
                                [] {
                                    Tree t;
                                    auto other = GameObject::Create("Overlay");
                                    other->AddComponent<Canvas>()->sortingOrder = -1;
                                    // A1 has no canvas of its own and ranks by A's: 5 beats -1,
                                    // although Overlay was created later.
                                    t.a->AddComponent<Canvas>()->sortingOrder = 5;
                                    return std::pair{t.a1, other};
                                },
                                true},
                      OrderCase{"an_inactive_object_is_over_nothing",
                                [] {
                                    Tree t;
                                    // While active, B is above A, as in the first row, so only
                                    // this call turns the answer to false.
                                    t.b->SetActive(false);
                                    return std::pair{t.b, t.a};
                                },
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
