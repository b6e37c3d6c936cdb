/*
 * Checks buttons, toggles, UI raycasts, pointer gestures and canvas scaling against a real engine
 * that the fixture builds afresh for the test. Most suites are tables: a row holds inputs or a
 * lambda that alters the scene, and a shared body builds the objects, acts once and compares the
 * result with the row. Input goes in through Press, RaycastUI or PointerInput, and listeners or a
 * journal record what comes out. Scenes must be complete before the input is sent, since no test
 * here steps a frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UI.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

using Journal = std::vector<std::string>;

// Position is relative to the parent and marks the middle of the box: a 100 by 100 box at 50,50
// covers 0 to 100 on both axes, and a child at 0,0 shares its parent's centre.
Ref<GameObject> Box(const char* name, Vector2 center, Vector2 size, Ref<GameObject> parent = {}) {
    auto go = GameObject::Create(name, parent);
    go->transform().localPosition = Vector3(center);
    go->transform().sizeDelta = size;
    return go;
}

// --- Button::Press ----------------------------------------------------------------------------

struct PressScene {
    Ref<GameObject> root, panel, button;
    Ref<CanvasGroup> outer, inner;
    Ref<Button> btn;
};

struct PressCase {
    const char* name;
    // GoogleTest picks this up to show the case name in its output instead of the raw bytes of the
    // struct.
    friend void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }
    // Runs after the whole hierarchy and the click listener are in place, just before Press, so it
    // can change any level.
    std::function<void(PressScene&)> setup;
    bool pressed;
};

class ButtonPress : public Testing::EngineFixture, public ::testing::WithParamInterface<PressCase> {};

TEST_P(ButtonPress, PressesOnlyWhenNothingBlocksIt) {
    PressScene s;
    s.root = GameObject::Create("Popup");
    // The two groups sit on nested ancestors of the button, Popup above Panel, so a case can set
    // one against the other.
    s.outer = s.root->AddComponent<CanvasGroup>();
    s.panel = GameObject::Create("Panel", s.root);
    s.inner = s.panel->AddComponent<CanvasGroup>();
    s.button = GameObject::Create("BtnClose", s.panel);
    s.btn = s.button->AddComponent<Button>();
    int clicks = 0;
    s.btn->onClick.AddListener([&] { ++clicks; });
    GetParam().setup(s);
    // The return value and the listener count are checked separately, so a Press that reports
    // false but still fires onClick fails too.
    EXPECT_EQ(s.btn->Press(), GetParam().pressed);
    EXPECT_EQ(clicks, GetParam().pressed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonPress,
    ::testing::Values(
        PressCase{"plain", [](PressScene&) {}, true},
        PressCase{"not_interactable", [](PressScene& s) { s.btn->interactable = false; }, false},
        PressCase{"outer_group_blocks", [](PressScene& s) { s.outer->interactable = false; }, false},
        PressCase{"inner_group_ignores_the_blocking_outer_one",
                  [](PressScene& s) {
                      s.outer->interactable = false;
                      // Cuts the lookup off at the inner group. The outer one is still not
                      // interactable, and without this flag the press would be refused, as in the
                      // case before.
                      s.inner->ignoreParentGroups = true;
                  },
                  true},
        PressCase{"inner_group_that_ignores_parents_still_blocks",
                  [](PressScene& s) {
                      s.inner->ignoreParentGroups = true;
                      // Ignoring parents removes only the groups above; the group's own flag still
                      // counts.
                      s.inner->interactable = false;
                  },
                  false},
        PressCase{"a_disabled_group_does_not_count",
                  [](PressScene& s) {
                      s.outer->interactable = false;
                      // The flag set above stays false, so the press can succeed only because a
                      // disabled group is skipped.
                      s.outer->SetEnabled(false);
                  },
                  true},
        PressCase{"parent_inactive", [](PressScene& s) { s.panel->SetActive(false); }, false},
        PressCase{"button_disabled", [](PressScene& s) { s.btn->SetEnabled(false); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Toggle -----------------------------------------------------------------------------------

class UITest : public Testing::EngineFixture {};

TEST_F(UITest, AToggleTellsOnlyRealChanges) {
    auto go = Box("Mute", {50.f, 50.f}, {100.f, 100.f});
    go->AddComponent<Image>();
    auto toggle = go->AddComponent<Toggle>();
    std::vector<bool> heard;
    toggle->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });

    // A new toggle is expected to be off, so this is no change and adds nothing to heard.
    toggle->SetIsOn(false);
    toggle->SetIsOn(true);
    toggle->SetIsOn(true);
    // Turns the toggle off silently, so the tap below is a real change from off to on and gives
    // the second entry in heard.
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_TRUE(PointerInput::Tap(*go));
    EXPECT_TRUE(toggle->isOn());
    toggle->interactable = false;
    // Must leave the toggle on and add no third entry to heard.
    PointerInput::Tap(*go);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(heard, (std::vector<bool>{true, true}));
}

// --- RaycastUI --------------------------------------------------------------------------------

struct RaycastCase {
    const char* name;
    friend void PrintTo(const RaycastCase& c, std::ostream* os) { *os << c.name; }
    // Builds the scene and returns the name of the object the centre point must hit ("" = none).
    std::function<std::string()> build;
    // The default is the centre of the square that Pair() builds.
    Vector2 point{50.f, 50.f};
};

class Raycast : public Testing::EngineFixture, public ::testing::WithParamInterface<RaycastCase> {};

TEST_P(Raycast, HitsTheTopmostTarget) {
    // Has to run before the raycast. The Refs made inside build are gone once it returns, so these
    // cases also rely on the scene keeping its objects alive.
    const std::string expected = GetParam().build();
    const Ref<GameObject> hit = RaycastUI(GetParam().point);
    EXPECT_EQ(hit ? hit->name() : std::string(), expected);
}

// Two images over the same square, B drawn above A.
std::pair<Ref<GameObject>, Ref<GameObject>> Pair() {
    // Root gets no Image, so it is never the expected hit; it only makes A and B siblings, whose
    // order decides which is on top.
    auto root = Box("Root", {50.f, 50.f}, {100.f, 100.f});
    auto a = Box("A", {0.f, 0.f}, {100.f, 100.f}, root);
    auto b = Box("B", {0.f, 0.f}, {100.f, 100.f}, root);
    a->AddComponent<Image>();
    b->AddComponent<Image>();
    return {a, b};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Raycast,
    ::testing::Values(
        RaycastCase{"later_sibling_is_on_top", [] { return Pair().second->name(); }},
        RaycastCase{"moved_to_the_last_sibling",
                    [] {
                        auto [a, b] = Pair();
                        a->transform().SetAsLastSibling();
                        return a->name();
                    }},
        RaycastCase{"a_child_draws_above_its_parent",
                    [] {
                        auto [a, b] = Pair();
                        // C covers 40 to 60 on both axes, so the point 50,50 lies inside C, A and
                        // B at once.
                        auto c = Box("C", {0.f, 0.f}, {20.f, 20.f}, a);
                        c->AddComponent<Image>();
                        // Without this B would still cover A together with its child, and the hit
                        // would be B.
                        a->transform().SetAsLastSibling();
                        return c->name();
                    }},
        RaycastCase{"not_a_raycast_target",
                    [] {
                        auto [a, b] = Pair();
                        // B stays on top but lets the ray through to A.
                        b->GetComponent<Image>()->raycastTarget = false;
                        return a->name();
                    }},
        RaycastCase{"group_does_not_block_raycasts",
                    [] {
                        auto [a, b] = Pair();
                        // The group is on B itself, not on Root, so A can still be hit.
                        b->AddComponent<CanvasGroup>()->blocksRaycasts = false;
                        return a->name();
                    }},
        RaycastCase{"inactive_object",
                    [] {
                        auto [a, b] = Pair();
                        b->SetActive(false);
                        return a->name();
                    }},
        RaycastCase{"outside_every_rect", [] { Pair(); return std::string(); }, Vector2{150.f, 50.f}},
        RaycastCase{"higher_sorting_order_wins_over_later_creation",
                    [] {
                        // The higher canvas is created first, so creation order alone would favour
                        // Hud. A canvas takes its size from the screen, as CanvasScale checks, so
                        // the children at local 0,0 are probed at 540,960, the middle of a 1080 by
                        // 1920 screen, not at 50,50.
                        auto high = Box("HighCanvas", {50.f, 50.f}, {100.f, 100.f});
                        high->AddComponent<Canvas>()->sortingOrder = 5;
                        auto low = Box("LowCanvas", {50.f, 50.f}, {100.f, 100.f});
                        low->AddComponent<Canvas>()->sortingOrder = 0;
                        Box("Popup", {0.f, 0.f}, {100.f, 100.f}, high)->AddComponent<Image>();
                        Box("Hud", {0.f, 0.f}, {100.f, 100.f}, low)->AddComponent<Image>();
                        return std::string("Popup");
                    },
                    Vector2{540.f, 960.f}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- PointerInput -----------------------------------------------------------------------------

class PointerRecorder : public Behaviour,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IBeginDragHandler,
                        public IDragHandler,
                        public IEndDragHandler {
public:
    explicit PointerRecorder(Journal* j) : j_(j) {}
    void OnPointerDown(const PointerEventData&) override { j_->push_back("down"); }
    void OnPointerUp(const PointerEventData&) override { j_->push_back("up"); }
    void OnBeginDrag(const PointerEventData&) override { j_->push_back("begin"); }
    // Records the step since the previous position, not the distance from the press, cut to a
    // whole number. Only x is kept, so the cases move horizontally.
    void OnDrag(const PointerEventData& d) override { j_->push_back("drag " + std::to_string(static_cast<int>(d.delta.x))); }
    void OnEndDrag(const PointerEventData&) override { j_->push_back("end"); }

private:
    // Borrowed, not owned: the journal must be alive whenever an event is delivered.
    Journal* j_;
};

struct PointerCase {
    const char* name;
    friend void PrintTo(const PointerCase& c, std::ostream* os) { *os << c.name; }
    std::vector<Vector2> moves;
    // The release has its own position, which may differ from the last move.
    Vector2 up;
    int clicks;
    Journal journal;
};

class Pointer : public Testing::EngineFixture, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(Pointer, TellsAClickFromADrag) {
    Journal j;
    auto go = Box("BtnPlay", {50.f, 50.f}, {100.f, 100.f});
    go->AddComponent<Image>();
    // Shares the object with the Button, so one gesture is seen both as raw events and as a click
    // or its absence.
    go->AddComponent<PointerRecorder>(&j);
    int clicks = 0;
    go->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });

    PointerInput::Down({50.f, 50.f});
    EXPECT_TRUE(PointerInput::IsDown());
    for (const Vector2 p : GetParam().moves) PointerInput::Move(p);
    PointerInput::Up(GetParam().up);
    EXPECT_FALSE(PointerInput::IsDown());
    EXPECT_EQ(clicks, GetParam().clicks);
    EXPECT_EQ(j, GetParam().journal);
}

// A total of 5 from the press is still a tap, while 15 starts a drag. In the drag case the move to
// 55 is silent, the move to 65 gives "begin" and "drag 10" (65 - 55), and the move to 90 gives
// "drag 25". "up" comes before "end", and the drag suppresses the click. A release at 300,300 with
// no move still delivers "up" but is no click, because it lies outside the button.
INSTANTIATE_TEST_SUITE_P(
    Cases, Pointer,
    ::testing::Values(PointerCase{"tap_in_place", {}, {50.f, 50.f}, 1, {"down", "up"}},
                      PointerCase{"small_move_is_still_a_tap", {{55.f, 50.f}}, {55.f, 50.f}, 1, {"down", "up"}},
                      PointerCase{"drag_past_the_threshold",
                                  {{55.f, 50.f}, {65.f, 50.f}, {90.f, 50.f}},
                                  {90.f, 50.f},
                                  0,
                                  {"down", "begin", "drag 10", "drag 25", "up", "end"}},
                      PointerCase{"released_elsewhere", {}, {300.f, 300.f}, 0, {"down", "up"}}),
    [](const auto& info) { return std::string(info.param.name); });

// With no object under the press, the move and release must still be accepted, and the position
// must still follow the pointer.
TEST_F(UITest, ADownOnNothingDeliversNothing) {
    PointerInput::Down({500.f, 500.f});
    PointerInput::Move({600.f, 500.f});
    PointerInput::Up({600.f, 500.f});
    EXPECT_EQ(PointerInput::Position(), (Vector2{600.f, 500.f}));
}

// --- Canvas -----------------------------------------------------------------------------------

struct ScaleCase {
    const char* name;
    friend void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }
    int width, height;
    float factor;
};

class CanvasScale : public Testing::EngineFixture, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(CanvasScale, MatchesWidthAndHeightEqually) {
    const ScaleCase& c = GetParam();
    // The screen size has to be set before the Canvas is added, because the factor is read
    // straight afterwards.
    Device::Get().screenWidth = c.width;
    Device::Get().screenHeight = c.height;
    auto go = GameObject::Create("Canvas");
    auto canvas = go->AddComponent<Canvas>();
    EXPECT_NEAR(canvas->scaleFactor, c.factor, 1e-4);
    const Transform& t = go->transform();
    EXPECT_NEAR(t.localScale.x, c.factor, 1e-4);
    // sizeDelta is in canvas units, so multiplying by the factor must give screen pixels back:
    // 2160 wide at 1.4142 is about 1527.35 units. The tolerance is looser here because a float
    // near 2000 cannot resolve 1e-4.
    EXPECT_NEAR(t.sizeDelta.x * c.factor, static_cast<float>(c.width), 1e-2);
    EXPECT_NEAR(t.sizeDelta.y * c.factor, static_cast<float>(c.height), 1e-2);
    EXPECT_EQ(t.WorldRect().x, 0.f);
    EXPECT_NEAR(t.WorldRect().width, static_cast<float>(c.width), 1e-2);
}

// The factor is the geometric mean of the width and height ratios to 1080 by 1920. For "wider"
// that is sqrt(2 * 1), about 1.414; for "taller" it is sqrt(1 * 1.25), about 1.118.
INSTANTIATE_TEST_SUITE_P(Cases, CanvasScale,
                         ::testing::Values(ScaleCase{"reference", 1080, 1920, 1.f}, ScaleCase{"half", 540, 960, 0.5f},
                                           ScaleCase{"wider", 2160, 1920, std::sqrt(2.f)},
                                           ScaleCase{"taller", 1080, 2400, std::sqrt(1.25f)}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
