/*
 * Checks a publish and subscribe bus keyed by event type. Tests subscribe lambdas that write to a
 * shared journal, publish events and compare what was heard and in which order. Delivery happens
 * inside Publish, so no frame has to pass before the journal is read. The rest covers how a
 * subscription ends: by token, with its owner object or with the engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/EventBus.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

struct CoinsLanded {
    int amount = 0;
};
struct ThemeChosen {
    std::string name;
};

using Journal = std::vector<std::string>;

class EventBusTest : public Testing::EngineFixture {
protected:
    Journal j;
};

TEST_F(EventBusTest, SubscribersOfTheTypeHearItInOrder) {
    EventBus::Subscribe<CoinsLanded>([&](const CoinsLanded& e) { j.push_back("A" + std::to_string(e.amount)); });
    EventBus::Subscribe<ThemeChosen>([&](const ThemeChosen& e) { j.push_back("theme " + e.name); });
    EventBus::Subscribe<CoinsLanded>([&](const CoinsLanded& e) { j.push_back("B" + std::to_string(e.amount)); });
    EventBus::Publish(CoinsLanded{200});
    EventBus::Publish(ThemeChosen{"Beach"});
    EXPECT_EQ(j, (Journal{"A200", "B200", "theme Beach"}));
    EXPECT_EQ(EventBus::SubscriberCount<CoinsLanded>(), 2u);
}

TEST_F(EventBusTest, AnUnsubscribedTokenHearsNothingAndIsCleared) {
    auto token = EventBus::Subscribe<CoinsLanded>([&](const CoinsLanded&) { j.push_back("heard"); });
    EXPECT_TRUE(token);
    EXPECT_TRUE(EventBus::Unsubscribe(token));
    // Unsubscribe clears the caller's token, so repeating the call returns false. An empty
    // function yields an empty token as well.
    EXPECT_FALSE(token);
    EXPECT_FALSE(EventBus::Unsubscribe(token));
    EventBus::Publish(CoinsLanded{1});
    EXPECT_TRUE(j.empty());
    EXPECT_FALSE(EventBus::Subscribe<CoinsLanded>(nullptr));
}

TEST_F(EventBusTest, ASubscriberRemovedDuringAPublishIsNotCalled) {
    // Declared ahead so that the first lambda can refer to a token that is assigned only after
    // both subscriptions exist.
    Subscription second;
    EventBus::Subscribe<CoinsLanded>([&](const CoinsLanded&) {
        j.push_back("first");
        EventBus::Unsubscribe(second);
    });
    second = EventBus::Subscribe<CoinsLanded>([&](const CoinsLanded&) { j.push_back("second"); });
    EventBus::Publish(CoinsLanded{1});
    EXPECT_EQ(j, (Journal{"first"}));
}

TEST_F(EventBusTest, ASubscriberWhoseOwnerIsGoneIsDropped) {
    auto owner = GameObject::Create("CoinBar");
    EventBus::Subscribe<CoinsLanded>([&](const CoinsLanded&) { j.push_back("bar"); }, owner);
    Destroy(owner);
    // The frame lets the destruction take effect before the publish.
    Frames(1);
    EventBus::Publish(CoinsLanded{1});
    EXPECT_TRUE(j.empty());
    EXPECT_EQ(EventBus::SubscriberCount<CoinsLanded>(), 0u);
}

TEST_F(EventBusTest, ASubscriberThatRepublishesForeverIsStoppedWithOneErrorLine) {
    int heard = 0;
    EventBus::Subscribe<CoinsLanded>([&](const CoinsLanded& e) {
        ++heard;
        EventBus::Publish(CoinsLanded{e.amount + 1});
    });
    EventBus::Publish(CoinsLanded{0});
    // Amounts 0 to 31 are heard, which makes 32 nested calls; the publish of 32 is refused. The
    // calls then unwind without adding more error lines.
    EXPECT_EQ(heard, 32);
    EXPECT_EQ(engine().log().Count("a likely loop"), 1u);
}

TEST_F(EventBusTest, SubscriptionsBelongToTheirEngine) {
    EventBus::Subscribe<CoinsLanded>([&](const CoinsLanded&) { j.push_back("old engine"); });
    Restart();
    EventBus::Publish(CoinsLanded{1});
    EXPECT_TRUE(j.empty());
}

}  // namespace
