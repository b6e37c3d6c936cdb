/*
 * Checks the array helpers on small literal lists, with most tests calling them directly and
 * comparing the returned value or the changed list. Several helpers have separate forms for
 * pointers, plain values and texts, and the tests fix how each form reports a miss. The shuffle is
 * the exception: it draws from the engine's random numbers and so runs inside the engine fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/common/ArrayExtension.h"
#include "support/EngineFixture.h"

using namespace Plumvale;

namespace {

using Shared = std::shared_ptr<int>;

// The later predicates dereference their argument without a check, which works because empty
// elements are skipped before the predicate is called. Even a predicate that accepts everything
// finds 3 first and counts 2 of the 4 elements.
TEST(ArrayFind, SkipsEmptyElementsAndAMissingArrayFindsNothing) {
    const std::vector<Shared> array{nullptr, std::make_shared<int>(3), nullptr, std::make_shared<int>(8)};
    const auto any = [](const Shared&) { return true; };
    EXPECT_EQ(*ArrayExtension::Find(array, any), 3);
    EXPECT_EQ(*ArrayExtension::Find(array, [](const Shared& p) { return *p > 5; }), 8);
    EXPECT_EQ(ArrayExtension::Find(array, [](const Shared& p) { return *p > 9; }), nullptr);
    const std::vector<Shared>* missing = nullptr;
    EXPECT_EQ(ArrayExtension::Find(missing, any), nullptr);
    EXPECT_TRUE(ArrayExtension::FindAll(missing, any).empty());
    EXPECT_EQ(ArrayExtension::FindAll(array, any).size(), 2u);

    // Values are never empty; a miss is an empty optional.
    const std::vector<int> values{0, 4, 6};
    // The optional keeps a found 0 apart from a miss.
    EXPECT_EQ(ArrayExtension::Find(values, [](int v) { return v == 0; }), std::optional<int>(0));
    EXPECT_EQ(ArrayExtension::Find(values, [](int v) { return v > 9; }), std::nullopt);
}

TEST(ArraySearches, FindAllUntilStopsBeforeTheStopElementAndFindQuantityCaps) {
    const std::vector<int> list{1, 2, 3, 4, 5, 6, 7};
    const auto odd = [](int v) { return v % 2 == 1; };
    // The search starts at index 1 and so passes over the 1. The stop element 7 is odd too but is
    // left out, because the stop test comes before the match.
    EXPECT_EQ(ArrayExtension::FindAllUntil(list, 1, odd, [](int v) { return v == 7; }), (std::vector<int>{3, 5}));
    EXPECT_EQ(ArrayExtension::FindAllUntil(list, 0, odd, [](int v) { return v == 1; }), std::vector<int>{});
    // A start index beyond the 7 elements gives an empty result.
    EXPECT_EQ(ArrayExtension::FindAllUntil(list, 10, odd, [](int) { return false; }), std::vector<int>{});
    EXPECT_EQ(ArrayExtension::FindQuantity(list, 2, odd), (std::vector<int>{1, 3}));
    // A quantity of 0 means no cap, not an empty result.
    EXPECT_EQ(ArrayExtension::FindQuantity(list, 0, odd), (std::vector<int>{1, 3, 5, 7}));
}

TEST(ArrayCopies, AddRemoveAndRemoveAtWorkOnCopies) {
    std::vector<int> array{1, 2, 1};
    // AddTo changes the array it is given. Remove and RemoveAt return a new one, which the last
    // line confirms by finding the array as AddTo left it.
    ArrayExtension::AddTo(9, array);
    EXPECT_EQ(array, (std::vector<int>{1, 2, 1, 9}));
    // Just the first match goes; the second 1 stays.
    EXPECT_EQ(ArrayExtension::Remove(array, 1), (std::vector<int>{2, 1, 9}));
    EXPECT_EQ(ArrayExtension::Remove(array, 5), array);
    EXPECT_EQ(ArrayExtension::RemoveAt(array, 1), (std::vector<int>{1, 1, 9}));
    // The last valid index is 3, so 4 removes nothing and gives an equal copy.
    EXPECT_EQ(ArrayExtension::RemoveAt(array, 4), array);
    EXPECT_EQ(array, (std::vector<int>{1, 2, 1, 9}));
}

TEST(ArrayIndexes, ObjectsAreFoundByIdentityAndTextsFallBackToZero) {
    const auto a = std::make_shared<int>(1);
    // Equal in value but a different object. It stands first, so a comparison by value would
    // return 0 instead of 1.
    const auto twin = std::make_shared<int>(1);
    const std::vector<Shared> objects{twin, a};
    EXPECT_EQ(ArrayExtension::findIndex(objects, a), 1);
    EXPECT_EQ(ArrayExtension::findIndex(objects, std::make_shared<int>(1)), -1);
    EXPECT_TRUE(ArrayExtension::checkExist(objects, a));

    const std::vector<std::string> texts{"a", "b"};
    EXPECT_EQ(ArrayExtension::findIndex(texts, "b"), 1);
    // For texts a 0 can mean the first element or no match, so a caller that must know has to ask
    // checkExist.
    EXPECT_EQ(ArrayExtension::findIndex(texts, "z"), 0);
    // checkExist is not fooled by the text form's 0.
    EXPECT_FALSE(ArrayExtension::checkExist(texts, std::string("z")));
}

TEST(ArrayAddFromList, AppendsAndReportsEachAddedElement) {
    std::vector<int> list{1, 2};
    std::vector<int> added;
    // With true, elements already in the list are skipped, including those added a moment ago: 2
    // is present, the first 3 goes in and the second 3 is then a duplicate. The callback hears of
    // that one addition.
    ArrayExtension::addFromList<int>(list, {2, 3, 3}, [&](const int& v) { added.push_back(v); }, true);
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(added, (std::vector<int>{3}));
    // With false, duplicates are appended, and an empty callback is accepted.
    ArrayExtension::addFromList<int>(list, {1}, nullptr, false);
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3, 1}));
}

TEST(ArrayClosestTo, IsTheFirstNearestValue) {
    // 4 and 6 are both 1 away from 5, so the earlier one wins.
    EXPECT_EQ(ArrayExtension::ClosestTo({10, 4, 6, 2}, 5), 4);
    EXPECT_EQ(ArrayExtension::ClosestTo({7}, -100), 7);
    EXPECT_EQ(ArrayExtension::ClosestTo({}, 5), INT_MAX);
    // Distances beyond the int range still compare.
    EXPECT_EQ(ArrayExtension::ClosestTo({INT_MIN, INT_MAX}, INT_MAX - 1), INT_MAX);
    // INT_MAX lies 4294967295 away from INT_MIN, more than an int can hold, yet the exact match at
    // distance 0 must still win.
    EXPECT_EQ(ArrayExtension::ClosestTo({INT_MAX, INT_MIN}, INT_MIN), INT_MIN);
}

class ArrayShuffle : public Testing::EngineFixture {};

TEST_F(ArrayShuffle, KeepsEveryElementAndFollowsTheEngineSeed) {
    std::vector<int> list(20);
    for (int i = 0; i < 20; ++i) list[static_cast<std::size_t>(i)] = i;
    auto first = list;
    ArrayExtension::Shuffle(first);
    // With a fixed seed this outcome is the same on every run.
    EXPECT_NE(first, list);
    EXPECT_TRUE(std::is_permutation(first.begin(), first.end(), list.begin()));
    Restart();  // same seed
    auto second = list;
    ArrayExtension::Shuffle(second);
    EXPECT_EQ(first, second);
    std::vector<int> none;
    // An empty list must pass through without an element being picked.
    ArrayExtension::Shuffle(none);
}

}  // namespace
