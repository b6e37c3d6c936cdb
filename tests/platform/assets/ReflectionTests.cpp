/*
 * Checks reading and writing component members by name. The fixture registers members of Glow,
 * either by member pointer or by a getter and setter pair, and puts a Glow on a game object. Tests
 * then go through MemberRef, which joins a component with a member name and is asked for a type on
 * each access. Failures give an empty optional or false, and the log shows which of them count as
 * errors.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/assets/Reflection.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

class Glow : public Behaviour {
public:
    float strength = 0.f;
    Color tint = Color::White();
    Vector3 offset;
    Vector2 size() const { return size_; }
    void SetSize(Vector2 v) { size_ = v; }

private:
    // Private, so registration by member pointer is not possible from outside; the fixture
    // registers it through the accessors.
    Vector2 size_;
};

class PulseGlow : public Glow {
public:
    float speed = 1.f;
};

class ReflectionTest : public Testing::EngineFixture {
protected:
    void SetUp() override {
        Reflection::Register("strength", &Glow::strength);
        Reflection::Register("tint", &Glow::tint);
        Reflection::Register("offset", &Glow::offset);
        // The component and value types are given explicitly because they cannot be deduced from
        // lambdas.
        Reflection::Register<Glow, Vector2>(
            "size", [](const Glow& g) { return g.size(); }, [](Glow& g, const Vector2& v) { g.SetSize(v); });
        object = GameObject::Create("Light");
        glow = object->AddComponent<Glow>();
    }
    std::size_t ErrorLines() {
        std::size_t n = 0;
        for (const auto& line : engine().log().Lines()) n += line.level == LogLevel::Error;
        return n;
    }
    Ref<GameObject> object;
    Ref<Glow> glow;
};

TEST_F(ReflectionTest, ReadsAndWritesEachKindOfMember) {
    // The references are const, yet Set works through them, since it changes the component and not
    // the reference.
    const MemberRef strength{glow, "strength"}, tint{glow, "tint"}, offset{glow, "offset"}, size{glow, "size"};
    EXPECT_TRUE(strength.Set(0.75f));
    EXPECT_TRUE(tint.Set(Color{1.f, 0.5f, 0.f, 0.25f}));
    EXPECT_TRUE(offset.Set(Vector3{1.f, 2.f, 3.f}));
    EXPECT_TRUE(size.Set(Vector2{40.f, 20.f}));

    EXPECT_EQ(glow->strength, 0.75f);
    EXPECT_EQ(glow->tint, (Color{1.f, 0.5f, 0.f, 0.25f}));
    EXPECT_EQ(glow->offset, (Vector3{1.f, 2.f, 3.f}));
    EXPECT_EQ(glow->size(), (Vector2{40.f, 20.f}));

    EXPECT_EQ(strength.Get<float>(), 0.75f);
    EXPECT_EQ(tint.Get<Color>(), (Color{1.f, 0.5f, 0.f, 0.25f}));
    EXPECT_EQ(offset.Get<Vector3>(), (Vector3{1.f, 2.f, 3.f}));
    EXPECT_EQ(size.Get<Vector2>(), (Vector2{40.f, 20.f}));
    EXPECT_EQ(ErrorLines(), 0u);
}

struct BadMemberCase {
    const char* name;
    friend void PrintTo(const BadMemberCase& c, std::ostream* os) { *os << c.name; }
    std::string member;
    std::string fragment;
};

class ReflectionBadMember : public ReflectionTest, public ::testing::WithParamInterface<BadMemberCase> {};

TEST_P(ReflectionBadMember, FailsWithOneErrorLineHoweverOftenItIsRead) {
    const MemberRef ref{glow, GetParam().member};
    // Three rounds of one read and one write make six failing accesses, which together may log
    // only one line. The loop does not step the engine.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(ref.Get<Vector2>(), std::nullopt);
        EXPECT_FALSE(ref.Set(Vector2{1.f, 1.f}));
    }
    // The member has its default value, so the Vector2 writes left the float alone.
    EXPECT_EQ(glow->strength, 0.f);
    EXPECT_EQ(ErrorLines(), 1u);
    EXPECT_TRUE(LogContains(GetParam().fragment));
}

INSTANTIATE_TEST_SUITE_P(Cases, ReflectionBadMember,
                         ::testing::Values(BadMemberCase{"unknown_name", "brightness", "has no member \"brightness\""},
                                           BadMemberCase{"other_kind", "strength", "is a float, not a Vector2"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReflectionTest, AMemberOfAGoneComponentReadsNothingSilently) {
    const MemberRef ref{glow, "strength"};
    Destroy(object);
    // The component is gone after this frame. Access to it, like access through an empty
    // MemberRef, fails quietly, unlike a wrong name or type.
    Frames(1);
    EXPECT_FALSE(ref.IsValid());
    EXPECT_EQ(ref.Get<float>(), std::nullopt);
    EXPECT_FALSE(ref.Set(1.f));
    EXPECT_EQ(MemberRef{}.Get<float>(), std::nullopt);
    EXPECT_EQ(ErrorLines(), 0u);
}

TEST_F(ReflectionTest, ABaseRegistrationServesSubclassesAndTheExactTypeWins) {
    // The getter doubles and the setter halves, so a read shows which registration was used: a
    // stored 0.25 reads as 0.5 here, but would read as 0.25 through the one for Glow.
    Reflection::Register<PulseGlow, float>(
        "strength", [](const PulseGlow& g) { return g.strength * 2.f; }, [](PulseGlow& g, const float& v) { g.strength = v / 2.f; });
    Reflection::Register("speed", &PulseGlow::speed);
    auto pulse = object->AddComponent<PulseGlow>();
    pulse->strength = 0.25f;

    EXPECT_EQ((MemberRef{pulse, "strength"}.Get<float>()), 0.5f);
    // PulseGlow has no "tint" of its own, so the lookup falls back to the registration of its
    // base.
    EXPECT_EQ((MemberRef{pulse, "tint"}.Get<Color>()), Color::White());
    EXPECT_EQ((MemberRef{glow, "strength"}.Get<float>()), 0.f);
    EXPECT_FALSE((MemberRef{glow, "speed"}.IsValid())) << "a base does not see its subclass's members";
    EXPECT_EQ(Reflection::Find(*pulse, "speed"), MemberKind::Float);
}

TEST_F(ReflectionTest, RegistrationsBelongToTheirEngine) {
    Restart();
    // A new component is made in the restarted engine, so the reference can be invalid only
    // because the member is no longer registered.
    auto fresh = GameObject::Create("Light")->AddComponent<Glow>();
    EXPECT_FALSE((MemberRef{fresh, "strength"}.IsValid()));
}

}  // namespace
