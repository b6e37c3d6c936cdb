/*
 * Checks which pooled views a BaseBox uses for a list of records and where a UIGrid puts its
 * children. BoxFixture builds a box over a grid; SetDataSource paints records, then the tests read
 * the whole pool through Items and the shown views through GetItemsActive. A view's place in the
 * pool and its Index, the position of its record in the last repaint, are different things, and
 * the repaint cases turn on that. The grid tests work without a box: they set the fields, call
 * Reposition and read the children's local positions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "framework/BaseBox.h"
#include "framework/UIGrid.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "support/EngineFixture.h"

using namespace Platform;
using VexaEngine::UI::BaseBox;
using VexaEngine::UI::BaseItem;
using VexaEngine::UI::UIGrid;
using VexaEngine::UI::VariantSizeWithQuantity;
using VexaEngine::UI::VortaEventObject;

namespace {

// Records are held by shared pointer, and the tests compare the pointers; the label just makes a
// record recognisable in the event test.
struct Entry {
    std::string label;
};
using EntryPtr = std::shared_ptr<Entry>;

class EntryView : public BaseItem<Entry> {
public:
    // Counts the box's showNewItem calls for this view; a view made once and painted once has 1.
    int newShows = 0;
};

class EntryBox : public BaseBox<EntryView, Entry> {
public:
    void showNewItem(EntryView& view) override { ++view.newShows; }
    // Gives the tests the size of the box's record map, from which null records must be absent.
    std::size_t MapSize() const { return Item.size(); }
};

// A box whose views go under a 3-column grid container; the template sits outside, inactive.
class BoxFixture : public Testing::EngineFixture {
protected:
    void SetUp() override {
        auto templ = GameObject::Create("EntryTemplate");
        templ->SetActive(false);
        auto view = templ->AddComponent<EntryView>();
        container = GameObject::Create("Content");
        grid = container->AddComponent<UIGrid>();
        grid->col = 3;
        grid->cellSize = {100.f, 50.f};
        box = GameObject::Create("Box")->AddComponent<EntryBox>();
        box->attachMent = container;
        box->itemTemplate = view;
        // Four records at positions 0 to 3, the numbers the repaint cases use.
        for (const char* label : {"A", "B", "C", "D"}) records.push_back(std::make_shared<Entry>(Entry{label}));
    }

    std::vector<EntryPtr> Pick(const std::vector<int>& picks) const {
        std::vector<EntryPtr> out;
        // A negative pick becomes a null record, which takes up a position in the list like the
        // others.
        for (int p : picks) out.push_back(p < 0 ? nullptr : records[static_cast<std::size_t>(p)]);
        return out;
    }
    // Place in the pool, whether the view is shown or hidden; -1 if the box does not hold it.
    int PoolIndexOf(const Ref<EntryView>& view) const {
        const auto& items = box->Items();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i] == view) return static_cast<int>(i);
        }
        return -1;
    }
    // The active view at position i of the last repaint.
    Ref<EntryView> ViewAt(int index) const {
        // Hidden views are left out because they may still carry an Index from an earlier repaint.
        for (const auto& view : box->GetItemsActive()) {
            if (view->Index == index) return view;
        }
        return {};
    }

    Ref<GameObject> container;
    Ref<UIGrid> grid;
    Ref<EntryBox> box;
    std::vector<EntryPtr> records;
};

// Two repaints in a row on one box: the first fills the pool, and the expectations describe the
// state after the second.
struct RepaintCase {
    const char* name;
    bool findExistData;
    std::vector<int> first;   // records by position; -1 is a null record
    std::vector<int> second;
    // Pool size after both repaints. Views are hidden rather than removed, so it is the longer
    // list's length.
    std::size_t pool;
    std::vector<int> viewOf;  // pool position of the view showing second[i]
};

// Lets the test framework print a case by its name rather than as raw bytes.
std::ostream& operator<<(std::ostream& os, const RepaintCase& c) { return os << c.name; }

class RepaintTable : public BoxFixture, public ::testing::WithParamInterface<RepaintCase> {};

TEST_P(RepaintTable, ViewsAreReusedAsTheRulesSay) {
    const RepaintCase& c = GetParam();
    box->findExistData = c.findExistData;
    box->SetDataSource(Pick(c.first));
    // The repaint under test; it finds the pool and the record map left by the one before.
    box->SetDataSource(Pick(c.second));

    ASSERT_EQ(box->Items().size(), c.pool);
    const auto second = Pick(c.second);
    ASSERT_EQ(box->GetItemsActive().size(), second.size()) << "views past the records are hidden";
    std::size_t mapped = 0;
    for (std::size_t i = 0; i < second.size(); ++i) {
        SCOPED_TRACE("position " + std::to_string(i));
        auto view = ViewAt(static_cast<int>(i));
        ASSERT_TRUE(view);
        EXPECT_EQ(PoolIndexOf(view), c.viewOf[i]);
        // Compares pointers, so the view must hold this very record, or null for a null record.
        EXPECT_EQ(view->Data(), second[i]);
        EXPECT_TRUE(view->Using);
        EXPECT_EQ(view->parentBox, box->GetGameObject().transformRef());
        if (second[i]) ++mapped;
    }
    EXPECT_EQ(box->MapSize(), mapped) << "null records get no map entry";
}

// With matching on, a known record keeps its view: A, B, C sit in views 0, 1, 2, so C, A, B are
// shown by 2, 0, 1. With it off, the views are handed out in pool order. In the case with D and B,
// B keeps view 1, D takes view 0 as the first one free, and view 2 is hidden. A null record is not
// matched, so after A and null are swapped A stays in view 0 and the null gets view 1.
INSTANTIATE_TEST_SUITE_P(
    Repaints, RepaintTable,
    ::testing::Values(RepaintCase{"ReorderReusesEachRecordsView", true, {0, 1, 2}, {2, 0, 1}, 3, {2, 0, 1}},
                      RepaintCase{"ReorderWithoutMatchingReusesInPoolOrder", false, {0, 1, 2}, {2, 0, 1}, 3, {0, 1, 2}},
                      RepaintCase{"FewerRecordsHideTheRest", true, {0, 1, 2}, {1}, 3, {1}},
                      RepaintCase{"NewRecordTakesAFreeViewNotAMatchedOne", true, {0, 1, 2}, {3, 1}, 3, {0, 1}},
                      RepaintCase{"MoreRecordsGrowThePool", true, {0, 1}, {0, 1, 2, 3}, 4, {0, 1, 2, 3}},
                      RepaintCase{"NullRecordGetsAFreshViewAndNoMapEntry", true, {0, -1}, {-1, 0}, 2, {1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoxFixture, ReorderWithMatchingKeepsTheLayoutInChildOrder) {
    box->findExistData = true;
    box->SetDataSource(Pick({0, 1, 2}));
    std::vector<Vector3> before;
    for (const auto& view : box->Items()) before.push_back(view->transform().localPosition);
    box->SetDataSource(Pick({2, 1, 0}));
    // The grid lays out by child order, not by Index: view 2 now shows the first record yet stays
    // in the third place.
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(box->Items()[i]->transform().localPosition, before[i]);
    }
    EXPECT_EQ(box->Items()[2]->Index, 0) << "the view keeps its record and takes the new position";
}

TEST_F(BoxFixture, NewViewsGoUnderTheContainerAndHearTheBoxEvents) {
    std::vector<std::string> heard;
    box->onDataAction->resize(1);
    // The lists differ in length on purpose: entry 1 exists for clicks alone, so executeSecond can
    // reach no data action.
    box->onItemClick->resize(2);
    (*box->onDataAction)[0].AddListener([&](const std::any& a) { heard.push_back(std::any_cast<EntryPtr>(a)->label); });
    (*box->onItemClick)[1].AddListener([&](const std::any& a) {
        // any_cast needs the exact stored type and throws otherwise, so the click event has to
        // carry a reference to the base item, not to EntryView.
        heard.push_back("view " + std::to_string(std::any_cast<Ref<BaseItem<Entry>>>(a)->Index));
    });
    box->SetDataSource(Pick({0, 1}));
    auto view = box->Items()[1];
    EXPECT_EQ(view->GetGameObject().parent(), container);
    EXPECT_EQ(view->newShows, 1);
    // Raises entry 0 of both lists. The data action there has a listener and the click entry has
    // none, so just the label B is heard.
    view->executeFirst();
    view->executeSecond();
    view->executeIndex(7);  // past both lists: nothing
    EXPECT_EQ(heard, (std::vector<std::string>{"B", "view 1"}));
}

TEST_F(BoxFixture, WithoutATemplateARecordGetsNoViewAndAnErrorLine) {
    box->itemTemplate = nullptr;
    box->SetDataSource(Pick({0}));
    EXPECT_TRUE(box->Items().empty());
    EXPECT_TRUE(LogContains("no item template"));
}

// --- the grid ---------------------------------------------------------------------------------

struct GridCase {
    // One layout: the grid's settings and the position expected for each child.
    const char* name;
    int count;
    int col;
    Vector2 cell;
    Vector2 pivot;
    // Where a last row with free columns goes: 0 is left, 0.5 the centre, 1 right.
    float alignX;
    // Pairs of a remainder and a cell width. Five children in three columns leave 2, so the pair
    // {2, 40} makes the cells 40 wide in both rows.
    std::vector<VariantSizeWithQuantity> variants;
    int inactive;  // child left inactive (with hideInactive), or -1
    std::vector<Vector2> expected;  // per child in child order
};

std::ostream& operator<<(std::ostream& os, const GridCase& c) { return os << c.name; }

class GridTable : public Testing::EngineFixture, public ::testing::WithParamInterface<GridCase> {};

// Start position of each child. A child that still has it afterwards was not placed, which is how
// the hidden one is recognised.
constexpr Vector2 kUntouched{999.f, 999.f};

TEST_P(GridTable, ChildPositions) {
    const GridCase& c = GetParam();
    auto root = GameObject::Create("Grid");
    auto grid = root->AddComponent<UIGrid>();
    grid->col = c.col;
    grid->cellSize = c.cell;
    grid->pivot = c.pivot;
    grid->alignment = {c.alignX, 0.5f};
    grid->variantCellSize = c.variants;
    // Hiding is switched on just for cases that name an inactive child.
    grid->hideInactive = c.inactive >= 0;
    std::vector<Ref<GameObject>> children;
    for (int i = 0; i < c.count; ++i) {
        auto child = GameObject::Create("Cell" + std::to_string(i), root);
        child->transform().localPosition = Vector3(kUntouched);
        if (i == c.inactive) child->SetActive(false);
        children.push_back(child);
    }
    grid->Reposition();
    // Must hold before the loop indexes the expected positions by child.
    ASSERT_EQ(children.size(), c.expected.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE("child " + std::to_string(i));
        const Vector3 p = children[i]->transform().localPosition;
        EXPECT_NEAR(p.x, c.expected[i].x, 1e-4f);
        EXPECT_NEAR(p.y, c.expected[i].y, 1e-4f);
    }
}

// Seven cells of 100 by 50 in three columns make rows at y 50, 0 and -50 around the centre pivot.
// The single cell of the last row has two free columns, 200 wide, so alignment 0.5 moves it 100
// from the left edge at -100 to 0. With the top left pivot the first cell lies at the origin, and
// the lone cell of row two has 10 free and goes to x 5.
INSTANTIATE_TEST_SUITE_P(
    Layouts, GridTable,
    ::testing::Values(
        GridCase{"SevenInThreeColumnsCentred", 7, 3, {100, 50}, {0.5f, 0.5f}, 0.5f, {}, -1,
                 {{-100, 50}, {0, 50}, {100, 50}, {-100, 0}, {0, 0}, {100, 0}, {0, -50}}},
        GridCase{"ShortRowLeft", 7, 3, {100, 50}, {0.5f, 0.5f}, 0.f, {}, -1,
                 {{-100, 50}, {0, 50}, {100, 50}, {-100, 0}, {0, 0}, {100, 0}, {-100, -50}}},
        GridCase{"ShortRowRight", 5, 3, {100, 50}, {0.5f, 0.5f}, 1.f, {}, -1,
                 {{-100, 25}, {0, 25}, {100, 25}, {0, -25}, {100, -25}}},
        GridCase{"TopLeftPivot", 3, 2, {10, 10}, {0.f, 1.f}, 0.5f, {}, -1, {{0, 0}, {10, 0}, {5, -10}}},
        GridCase{"VariantWidthForTheRemainder", 5, 3, {100, 50}, {0.5f, 0.5f}, 0.5f, {{1, 10}, {2, 40}}, -1,
                 {{-40, 25}, {0, 25}, {40, 25}, {-20, -25}, {20, -25}}},
        GridCase{"FewerChildrenThanColumns", 2, 4, {100, 50}, {0.5f, 0.5f}, 0.5f, {}, -1, {{-50, 0}, {50, 0}}},
        GridCase{"HiddenChildLeftOut", 3, 3, {100, 50}, {0.5f, 0.5f}, 0.5f, {}, 1, {{-50, 0}, kUntouched, {50, 0}}},
        GridCase{"ZeroColumnsLayOneColumn", 2, 0, {10, 10}, {0.5f, 0.5f}, 0.5f, {}, -1, {{0, 5}, {0, -5}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain test on the parameterised fixture: it has no case, so GetParam must not be called here.
TEST_F(GridTable, ZeroColumnsIsOneErrorLineNotACrash) {
    auto root = GameObject::Create("Grid");
    auto grid = root->AddComponent<UIGrid>();
    grid->col = 0;
    GameObject::Create("Cell", root);
    grid->Reposition();
    // The second call must not log again; a grid laid out repeatedly would otherwise fill the log.
    grid->Reposition();
    EXPECT_EQ(engine().log().Count("col is 0"), 1u);
    // The stored column count stays 0, although such a grid is laid out as a single column.
    EXPECT_EQ(grid->CurrentCol(), 0);
}

// Custom order without a comparison: the subclass's hook decides.
class ReversedGrid : public UIGrid {
public:
    void Sort(std::vector<Ref<Transform>>& list) override { std::reverse(list.begin(), list.end()); }
};

// The steps build on each other: Horizontal sorts by the x that the step before wrote. Three cells
// 10 wide give x -10, 0 and 10, so each check lists the children in the order expected from left
// to right.
TEST_F(GridTable, SortingOrdersChildrenBeforeLayout) {
    auto root = GameObject::Create("Grid");
    auto grid = root->AddComponent<ReversedGrid>();
    grid->col = 3;
    grid->cellSize = {10, 10};
    auto b = GameObject::Create("b", root);
    auto a = GameObject::Create("A", root);
    auto c = GameObject::Create("c", root);
    const auto x = [](const Ref<GameObject>& o) { return o->transform().localPosition.x; };

    grid->sorting = UIGrid::Sorting::Alphabetic;
    grid->Reposition();
    EXPECT_EQ((std::vector<float>{x(a), x(b), x(c)}), (std::vector<float>{-10, 0, 10}));

    grid->sorting = UIGrid::Sorting::Horizontal;  // keeps the order just laid out
    grid->Reposition();
    EXPECT_EQ((std::vector<float>{x(a), x(b), x(c)}), (std::vector<float>{-10, 0, 10}));

    grid->sorting = UIGrid::Sorting::Custom;
    grid->Reposition();  // no comparison: the hook reverses the child order b, A, c
    // The hook gets the child order, not the last layout: reversing A, b, c would have given c, b,
    // A.
    EXPECT_EQ((std::vector<float>{x(c), x(a), x(b)}), (std::vector<float>{-10, 0, 10}));

    // A comparison takes precedence over the subclass's hook. Swapping its arguments sorts the
    // names downwards to c, b, A, where the hook would give c, A, b.
    grid->onCustomSort = [](const Transform& l, const Transform& r) { return UIGrid::SortByName(r, l); };
    grid->Reposition();
    EXPECT_EQ((std::vector<float>{x(c), x(b), x(a)}), (std::vector<float>{-10, 0, 10}));

    // Set by hand right before the call, since Vertical sorts by the present y. The values 5, 0
    // and -5 put A first, then c, then b.
    a->transform().localPosition.y = 5.f;
    b->transform().localPosition.y = -5.f;
    c->transform().localPosition.y = 0.f;
    grid->sorting = UIGrid::Sorting::Vertical;  // top first
    grid->Reposition();
    EXPECT_EQ((std::vector<float>{x(a), x(c), x(b)}), (std::vector<float>{-10, 0, 10}));
}

}  // namespace
