/*
 * Checks variables and events that call their listeners before the set or raise returns. Listeners
 * write to a journal, which pins down what happens when one of them sets the variable again,
 * raises the event again or edits the listener list during a round. A nested set replaces the rest
 * of the outer round, whereas a nested raise runs to its end and the outer one then goes on.
 * Loading from JSON changes a value without telling its listeners.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Variables.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

using Journal = std::vector<std::string>;

struct Feature {
    std::vector<std::string> names;
};

class VariablesTest : public Testing::EngineFixture {
protected:
    std::size_t ErrorLines() {
        std::size_t n = 0;
        for (const auto& line : engine().log().Lines()) n += line.level == LogLevel::Error;
        return n;
    }
    Journal j;
};

TEST_F(VariablesTest, EverySetNotifiesAlsoWhenTheValueIsTheSame) {
    IntVariable count;
    count.OnValueChanged().Add([&](const int& v) { j.push_back(std::to_string(v)); });
    count.SetValue(5);
    count.SetValue(5);
    count.SetValue(6);
    EXPECT_EQ(j, (Journal{"5", "5", "6"}));
    EXPECT_EQ(count.Value(), 6);
}

TEST_F(VariablesTest, ASetFromAListenerSupersedesTheRound) {
    // The home screen's pattern: the first listener consumes the signal by posting an empty one.
    Variable<std::shared_ptr<Feature>> unlock;
    unlock.SetName("UnlockFeature");
    unlock.OnValueChanged().Add([&](const std::shared_ptr<Feature>& v) {
        j.push_back("A:" + std::to_string(v->names.size()));
        // The check ends the recursion: the nested set calls this listener again with an empty
        // feature, and that call sets nothing.
        if (!v->names.empty()) unlock.SetValue(std::make_shared<Feature>());
        // v is a reference, so the outer call would read 0 here if it led to the variable's stored
        // value.
        j.push_back("A sees " + std::to_string(v->names.size()));
    });
    unlock.OnValueChanged().Add([&](const std::shared_ptr<Feature>& v) { j.push_back("B:" + std::to_string(v->names.size())); });
    unlock.OnValueChanged().Add([&](const std::shared_ptr<Feature>& v) { j.push_back("C:" + std::to_string(v->names.size())); });

    // A hears 1 and posts the empty feature; the nested round tells A, B and C about 0; then A
    // finishes its first call, and the outer round stops before B and C.
    unlock.SetValue(std::make_shared<Feature>(Feature{{"PartyMode"}}));

    // B and C never hear the older value after the newer one; A keeps its own copy.
    EXPECT_EQ(j, (Journal{"A:1", "A:0", "A sees 0", "B:0", "C:0", "A sees 1"}));
    EXPECT_TRUE(unlock.Value()->names.empty());
}

TEST_F(VariablesTest, RemovalsAndAdditionsDuringARoundTakeEffectAsDocumented) {
    IntVariable v;
    // Declared first because the listener below captures it by reference; the real id is filled in
    // before any round runs.
    ListenerId second = 0;
    v.OnValueChanged().Add([&](const int&) {
        j.push_back("first");
        v.OnValueChanged().Remove(second);
        v.OnValueChanged().Add([&](const int&) { j.push_back("added"); });
    });
    second = v.OnValueChanged().Add([&](const int&) { j.push_back("second"); });
    // "second" comes later in the order but is already removed when its turn comes, and the
    // listener added during the round is not called in it.
    v.SetValue(1);
    EXPECT_EQ(j, (Journal{"first"}));
    j.clear();
    // Hears the one "added" from the first round. This round adds another, which would be heard
    // from the third on.
    v.SetValue(2);
    EXPECT_EQ(j, (Journal{"first", "added"}));
    EXPECT_FALSE(v.OnValueChanged().Remove(second));
}

TEST_F(VariablesTest, AListenerWhoseOwnerIsGoneIsDropped) {
    IntVariable v;
    auto owner = GameObject::Create("HomeUI");
    v.OnValueChanged().Add([&](const int&) { j.push_back("owned"); }, owner);
    v.OnValueChanged().Add([&](const int&) { j.push_back("free"); });
    v.SetValue(1);
    Destroy(owner);
    v.SetValue(2);  // destroy requested, not gone yet: still told
    // Completes the destruction. The count below must already leave the owned listener out, before
    // another set is made.
    Frames(1);
    EXPECT_EQ(v.OnValueChanged().Count(), 1u);
    v.SetValue(3);
    EXPECT_EQ(j, (Journal{"owned", "free", "owned", "free", "free"}));
}

TEST_F(VariablesTest, AListenerThatAlwaysSetsTheVariableIsStoppedWithOneErrorLine) {
    IntVariable v;
    v.SetName("Loop");
    int heard = 0;
    v.OnValueChanged().Add([&](const int& value) {
        ++heard;
        v.SetValue(value + 1);
    });
    v.SetValue(0);
    EXPECT_EQ(ErrorLines(), 1u);
    EXPECT_TRUE(LogContains("variable \"Loop\""));
    EXPECT_GT(heard, 1);
    // Call n hears n - 1 and sets n, so after three calls both sides would be 3. The check
    // therefore holds whatever the limit on nested sets is.
    EXPECT_EQ(v.Value(), heard) << "the last value set is kept";
}

TEST_F(VariablesTest, LoadingReadsTheValueWithoutNotifying) {
    auto v = LoadAsset<IntVariable>(nlohmann::json{{"value", 7}}, "CountStartGameValue");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Value(), 7);

    int told = 0;
    v->OnValueChanged().Add([&](const int&) { ++told; });
    // Text does not fit an int, yet the load succeeds: 7 stays, and the one error line names the
    // asset and the field.
    EXPECT_TRUE(LoadFromJson(*v, nlohmann::json{{"value", "seven"}}));
    EXPECT_EQ(v->Value(), 7);
    EXPECT_EQ(ErrorLines(), 1u);
    EXPECT_TRUE(LogContains("\"CountStartGameValue\": field \"value\""));
    EXPECT_EQ(told, 0);

    // A record without a JSON form loads as an asset and keeps its value.
    auto record = LoadAsset<Variable<std::shared_ptr<Feature>>>(nlohmann::json{{"value", nullptr}}, "UnlockFeature");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Value(), nullptr);
}

TEST_F(VariablesTest, EventsCarryTheirArgumentsAndANestedRaiseRunsFirst) {
    GameEvent<int> claimed;
    claimed.OnRaised().Add([&](int coins) {
        j.push_back("A" + std::to_string(coins));
        // Only 20 raises again, so the nesting is one level deep: A5 and B5 come between A20 and
        // B20.
        if (coins == 20) claimed.Raise(5);
    });
    claimed.OnRaised().Add([&](int coins) { j.push_back("B" + std::to_string(coins)); });
    claimed.Raise(20);
    EXPECT_EQ(j, (Journal{"A20", "A5", "B5", "B20"}));
}

TEST_F(VariablesTest, AnEventWithoutListenersRaisesNothing) {
    GameEvent<> endGame;
    endGame.Raise();
    int n = 0;
    const ListenerId id = endGame.OnRaised().Add([&] { ++n; });
    endGame.Raise();
    EXPECT_TRUE(endGame.OnRaised().Remove(id));
    endGame.Raise();
    // Counts the middle raise alone; the first came before the listener was added and the last
    // after it was removed.
    EXPECT_EQ(n, 1);
    // An empty function gets id 0, the same value an unset id starts with above.
    EXPECT_EQ(endGame.OnRaised().Add(nullptr), 0u);
}

}  // namespace
