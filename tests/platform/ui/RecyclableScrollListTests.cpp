/*
 * Exercises a scrolling list that creates only enough cells to cover its viewport and refills them
 * as the content moves. Build makes the list, a prototype cell and a number source, but leaves
 * handing over the source to the test, so that settings can still change first. Layout comes with
 * the next frame or with LayoutNow, so tests do one of these before they look for cells. A filled
 * cell remembers its index, which lets the helpers compare the live cells with the range that
 * should be in view. Vertical content scrolls towards positive y, sideways content towards
 * negative x.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/ui/RecyclableScrollList.h"
#include "platform/ui/UI.h"
#include "support/EngineFixture.h"

using namespace Platform;
using Direction = RecyclableScrollList::Direction;

namespace {

class NumberCell : public Behaviour, public IRecyclableScrollCell {
public:
    // -1 is no valid index, so a cell that was not filled cannot pass for one showing item 0.
    int shown = -1;
    int fills = 0;
};

class NumberSource : public Behaviour, public IRecyclableScrollDataSource {
public:
    int count = 0;
    // Indices in the order the list asked for them. Tests clear it before a reload to see exactly
    // which cells that reload filled.
    std::vector<int> filled;
    int GetItemCount() override { return count; }
    void SetCell(IRecyclableScrollCell& cell, int index) override {
        // A cast across from the interface to the concrete cell. The reference form throws
        // std::bad_cast if the list hands over some other kind of cell, so a mix-up cannot pass
        // unnoticed.
        auto& number = dynamic_cast<NumberCell&>(cell);
        number.shown = index;
        ++number.fills;
        filled.push_back(index);
    }
};

// Geometry of one list. The defaults give 100 lines of 50, so 5000 of content in a view of 250,
// which leaves 4750 to scroll; many expected numbers below rest on this. Changing a default means
// working those out again.
struct Shape {
    Direction direction = Direction::Vertical;
    int perLine = 1;
    int items = 100;
    Vector2 viewport{300.f, 250.f};
    Vector2 cell{100.f, 50.f};
    Vector2 spacing{0.f, 0.f};
    int margin = 1;
};

class ScrollListTest : public Testing::EngineFixture {
protected:
    // The viewport's world rect is (0, 0, viewport); the prototype lies outside the list.
    void Build(const Shape& shape = {}) {
        auto listObject = GameObject::Create("List");
        listObject->transform().sizeDelta = shape.viewport;
        // Half the viewport puts the centre of the list at (150, 125) for the default shape, so
        // its lower left corner lands on the world origin and the expected cell rects need no
        // offset.
        listObject->transform().localPosition = Vector3(shape.viewport * 0.5f);
        listObject->AddComponent<Image>();
        list = listObject->AddComponent<RecyclableScrollList>();
        list->direction = shape.direction;
        list->cellsPerLine = shape.perLine;
        list->cellSize = shape.cell;
        list->spacing = shape.spacing;
        list->marginLines = shape.margin;
        prototype = GameObject::Create("Cell");
        prototype->AddComponent<Image>();
        prototype->AddComponent<NumberCell>();
        list->prototypeCell = prototype;
        source = GameObject::Create("Source")->AddComponent<NumberSource>();
        source->count = shape.items;
    }

    // Every index in [first, last] has a live cell that shows it, and no live cell shows another.
    void ExpectShowing(int first, int last) {
        // The count is what rules out extra cells: if it equals the length of the range and each
        // index in the range is found, no live cell is left over for another index.
        EXPECT_EQ(list->ActiveCellCount(), last - first + 1);
        for (int i = first; i <= last; ++i) {
            auto cell = list->CellFor(i);
            // A failed ASSERT leaves only this helper, not the calling test. It is needed here
            // because the next lines dereference the cell.
            ASSERT_TRUE(cell) << "index " << i;
            EXPECT_TRUE(cell->activeSelf());
            EXPECT_EQ(cell->GetComponent<NumberCell>()->shown, i);
        }
    }

    // Returns a copy of the content's children, parked cells included, so that callers can destroy
    // cells or scroll without changing the sequence they are walking. Empty references are left
    // out.
    std::vector<Ref<GameObject>> CellObjects() {
        std::vector<Ref<GameObject>> out;
        for (const auto& child : list->content()->GetGameObject().children()) {
            if (child) out.push_back(child);
        }
        return out;
    }

    // Counts over the whole engine log, so errors from any step of the test so far are included.
    // The comparison adds 1 for an error line and 0 for others.
    std::size_t ErrorLines() {
        std::size_t n = 0;
        for (const auto& line : engine().log().Lines()) n += line.level == LogLevel::Error;
        return n;
    }

    Ref<RecyclableScrollList> list;
    Ref<GameObject> prototype;
    Ref<NumberSource> source;
};

// --- recycling --------------------------------------------------------------------------------

struct RecycleCase {
    const char* name;
    friend void PrintTo(const RecycleCase& c, std::ostream* os) { *os << c.name; }
    Shape shape;
    int activeAtStart;
    // The largest number of cells the list may create during the whole scroll. It must also be
    // reached, so a value set too high fails as well.
    int maxCreated;
    int activeAtEnd;
};

class ScrollListRecycling : public ScrollListTest, public ::testing::WithParamInterface<RecycleCase> {};

// Scrolls from start to end in steps of 7, which divides neither 50, 60 nor 100, so the view
// mostly stops partway through a line, where the most cells are needed.
TEST_P(ScrollListRecycling, KeepsOnlyTheCellsInViewAndReusesThem) {
    const RecycleCase& c = GetParam();
    Build(c.shape);
    list->SetDataSource(source);
    Frames(1);
    EXPECT_EQ(list->ActiveCellCount(), c.activeAtStart);
    ExpectShowing(0, c.activeAtStart - 1);

    const bool vertical = c.shape.direction == Direction::Vertical;
    const float length = list->ScrollLength();
    // The bound lets the last step go past the end: with a length of 4750 it is 4753, which the
    // list clamps. The checks after the loop therefore see the exact end. With nothing to scroll,
    // the loop still tries 0 and 7.
    for (float d = 0.f; d <= length + 7.f; d += 7.f) {
        list->SetContentPosition(vertical ? Vector2{0.f, d} : Vector2{-d, 0.f});
        ASSERT_LE(list->CreatedCellCount(), c.maxCreated) << "at " << d;
        // A cell is either live or parked; one missing from both counts would be lost to reuse.
        EXPECT_EQ(list->ActiveCellCount() + list->PooledCellCount(), list->CreatedCellCount());
        for (const auto& cell : CellObjects()) {
            if (!cell->activeSelf()) continue;
            const int shown = cell->GetComponent<NumberCell>()->shown;
            // Also catches duplicates: if two live cells showed the same index, CellFor could
            // return only one of them and the other would fail here.
            EXPECT_EQ(list->CellFor(shown), cell) << "at " << d;
        }
    }
    EXPECT_EQ(list->CreatedCellCount(), c.maxCreated);
    // Exact comparison is meant: the end must give 1 itself, and content that fits the view must
    // give 0 rather than a division by zero.
    EXPECT_EQ(list->NormalizedPosition(), length > 0.f ? 1.f : 0.f);
    EXPECT_EQ(list->ActiveCellCount(), c.activeAtEnd);
    ExpectShowing(c.shape.items - c.activeAtEnd, c.shape.items - 1);
    EXPECT_EQ(ErrorLines(), 0u);
}

// At the very start and end one margin line falls outside the items, hence 5 + 1 = 6 live cells
// but 5 + 1 + 2 = 8 at the peak. Sideways, 4 columns and one margin column of 2 cells give 10, and
// the peak of 7 columns gives 14. The grid puts 10 items in 4 lines of 100, exactly the view's
// height, so all stay live.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollListRecycling,
    ::testing::Values(
        // 5 lines in view; 6 to 8 with the partial line and one margin line on each side.
        RecycleCase{"vertical", Shape{}, 6, 8, 6},
        RecycleCase{"vertical_without_margin", Shape{.margin = 0}, 5, 6, 5},
        RecycleCase{"vertical_with_spacing", Shape{.items = 20, .spacing = {0.f, 10.f}, .margin = 0}, 5, 6, 5},
        // Two rows scrolling sideways: 4 columns in view.
        RecycleCase{"horizontal_two_rows",
                    Shape{.direction = Direction::Horizontal, .perLine = 2, .items = 20, .viewport = {400.f, 200.f},
                          .cell = {100.f, 100.f}},
                    10, 14, 10},
        RecycleCase{"grid_that_fits",
                    Shape{.perLine = 3, .items = 10, .viewport = {300.f, 400.f}, .cell = {100.f, 100.f}}, 10, 10, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollListTest, CellsSitInTheirLinesAndMoveWithTheContent) {
    Build();
    list->SetDataSource(source);
    Frames(1);
    // World y grows upwards while lines run down from the top: cell 0 starts at 250 - 50 = 200 and
    // cell 3 lies 150 lower, at 50.
    EXPECT_EQ(list->CellFor(0)->transform().WorldRect(), (Rect{0.f, 200.f, 100.f, 50.f}));
    EXPECT_EQ(list->CellFor(3)->transform().WorldRect(), (Rect{0.f, 50.f, 100.f, 50.f}));
    list->SetContentPosition({0.f, 100.f});
    EXPECT_EQ(list->CellFor(2)->transform().WorldRect(), (Rect{0.f, 200.f, 100.f, 50.f})) << "cell 2 is now at the top";
    EXPECT_EQ(list->ContentSize(), (Vector2{100.f, 5000.f}));
}

TEST_F(ScrollListTest, AHorizontalGridRunsDownEachColumnFirst) {
    Build(Shape{.direction = Direction::Horizontal, .perLine = 2, .items = 20, .viewport = {400.f, 200.f}, .cell = {100.f, 100.f}});
    list->SetDataSource(source);
    Frames(1);
    // With 2 cells per column, index 2 opens the second column: x is 100, and y is 200 - 100 =
    // 100. Index 3 sits below it at y 0.
    EXPECT_EQ(list->CellFor(2)->transform().WorldRect(), (Rect{100.f, 100.f, 100.f, 100.f}));
    EXPECT_EQ(list->CellFor(3)->transform().WorldRect(), (Rect{100.f, 0.f, 100.f, 100.f}));
    list->SetContentPosition({-100.f, 0.f});
    EXPECT_EQ(list->CellFor(3)->transform().WorldRect(), (Rect{0.f, 0.f, 100.f, 100.f}));
}

// --- content position -------------------------------------------------------------------------

struct PositionCase {
    const char* name;
    friend void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.name; }
    Shape shape;
    std::function<void(RecyclableScrollList&)> move;
    Vector2 position;
    float normalized;
};

// Each case moves the list only after a first layout, when the content size that limits the
// position is known.
class ScrollListPosition : public ScrollListTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(ScrollListPosition, StaysWithinTheContent) {
    Build(GetParam().shape);
    list->SetDataSource(source);
    Frames(1);
    GetParam().move(*list);
    EXPECT_EQ(list->ContentPosition(), GetParam().position);
    // The fraction is a rounded quotient, such as 950 / 4750 for 0.2, so it is compared with a
    // small tolerance, unlike the position.
    EXPECT_FLOAT_EQ(list->NormalizedPosition(), GetParam().normalized);
}

// Twenty items in 2 rows make 10 columns, 1000 wide. A view of 400 leaves 600 to scroll, so -150
// is a quarter of the way.
const Shape kSideways{.direction = Direction::Horizontal, .perLine = 2, .items = 20, .viewport = {400.f, 200.f}, .cell = {100.f, 100.f}};

// Out-of-range positions are clamped, the part across the scroll axis becomes 0, and a NaN
// fraction counts as the start. Three items are 150 high in a view of 250, so even a request for
// the end stays at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollListPosition,
    ::testing::Values(
        PositionCase{"past_the_end", Shape{}, [](RecyclableScrollList& l) { l.SetContentPosition({0.f, 99999.f}); }, {0.f, 4750.f}, 1.f},
        PositionCase{"before_the_start", Shape{}, [](RecyclableScrollList& l) { l.SetContentPosition({0.f, -5.f}); }, {0.f, 0.f}, 0.f},
        PositionCase{"across_the_axis_is_dropped", Shape{}, [](RecyclableScrollList& l) { l.SetContentPosition({33.f, 950.f}); },
                     {0.f, 950.f}, 0.2f},
        PositionCase{"normalized_half", Shape{}, [](RecyclableScrollList& l) { l.SetNormalizedPosition(0.5f); }, {0.f, 2375.f}, 0.5f},
        PositionCase{"normalized_not_a_number", Shape{}, [](RecyclableScrollList& l) { l.SetNormalizedPosition(std::nanf("")); },
                     {0.f, 0.f}, 0.f},
        PositionCase{"sideways_moves_left", kSideways, [](RecyclableScrollList& l) { l.SetContentPosition({-150.f, 7.f}); },
                     {-150.f, 0.f}, 0.25f},
        PositionCase{"sideways_past_the_end", kSideways, [](RecyclableScrollList& l) { l.SetContentPosition({-99999.f, 0.f}); },
                     {-600.f, 0.f}, 1.f},
        PositionCase{"content_shorter_than_the_view", Shape{.items = 3},
                     [](RecyclableScrollList& l) { l.SetNormalizedPosition(1.f); }, {0.f, 0.f}, 0.f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollListTest, DraggingThePointerScrollsTheContent) {
    Build();
    list->SetDataSource(source);
    Frames(1);
    PointerInput::Down({50.f, 225.f});  // on cell 0
    PointerInput::Move({50.f, 240.f});
    // This point is above the viewport's top edge at 250, yet the drag goes on because the press
    // began inside. The content moves by the full distance from the press, 325 - 225 = 100,
    // including the small first move.
    PointerInput::Move({50.f, 325.f});
    PointerInput::Up({50.f, 325.f});
    EXPECT_EQ(list->ContentPosition(), (Vector2{0.f, 100.f}));
    EXPECT_FALSE(list->CellFor(0));
}

// --- layout-ready and reload ------------------------------------------------------------------

TEST_F(ScrollListTest, LayoutReadyRunsOnceAfterTheFirstLayoutOfEachDataSource) {
    Build();
    int ready = 0;
    list->SetLayoutReady([&] {
        ++ready;
        list->SetContentPosition({0.f, 500.f});  // the opening position step
    });
    list->SetDataSource(source);
    // Handing over the source must not run the callback at once, as there is no layout yet for it
    // to position.
    EXPECT_EQ(ready, 0);
    Frames(1);
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(list->CellFor(10));
    EXPECT_FALSE(list->CellFor(0));

    list->ReloadData();
    Frames(2);
    // A reload keeps the data source, so it does not count as a new opening and the callback stays
    // quiet.
    EXPECT_EQ(ready, 1);

    // Even the same source counts as new when set again: the position returns to 0 at once, and
    // the next layout runs the callback a second time.
    list->SetDataSource(source);
    EXPECT_EQ(list->ContentPosition(), (Vector2{0.f, 0.f})) << "a new data source starts at the start";
    Frames(1);
    EXPECT_EQ(ready, 2);
    EXPECT_EQ(list->ContentPosition(), (Vector2{0.f, 500.f}));
}

TEST_F(ScrollListTest, LayoutReadyOfAGoneOwnerIsSkipped) {
    Build();
    auto owner = GameObject::Create("Popup");
    int ready = 0;
    // The second argument ties the callback to an object's lifetime. Once that object is destroyed
    // the callback is dropped, while the layout itself still goes ahead.
    list->SetLayoutReady([&] { ++ready; }, owner);
    Destroy(owner);
    Frames(1);
    list->SetDataSource(source);
    Frames(1);
    EXPECT_EQ(ready, 0);
    EXPECT_EQ(list->ActiveCellCount(), 6);
}

TEST_F(ScrollListTest, AReloadWithFewerItemsParksTheCellsItNoLongerNeeds) {
    Build();
    list->SetDataSource(source);
    Frames(1);
    list->SetContentPosition({0.f, 1000.f});
    const int created = list->CreatedCellCount();

    source->count = 3;
    source->filled.clear();
    list->ReloadData();
    Frames(1);
    EXPECT_EQ(list->ItemCount(), 3);
    // Three lines fit the view, so the old position of 1000 no longer exists and is pulled back to
    // 0.
    EXPECT_EQ(list->ContentPosition(), (Vector2{0.f, 0.f}));
    ExpectShowing(0, 2);
    EXPECT_EQ(source->filled, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list->PooledCellCount(), created - 3);
    for (const auto& cell : CellObjects()) {
        if (cell->activeSelf()) {
            EXPECT_LT(cell->GetComponent<NumberCell>()->shown, 3);
        }
    }

    source->count = 0;
    list->ReloadData();
    list->LayoutNow();
    EXPECT_EQ(list->ActiveCellCount(), 0);

    source->count = 100;
    list->ReloadData();
    Frames(1);
    EXPECT_EQ(list->ActiveCellCount(), 6);
    EXPECT_EQ(list->CreatedCellCount(), created) << "the parked cells come back";
}

TEST_F(ScrollListTest, AReloadRefillsTheCellsInViewAndKeepsThePosition) {
    Build();
    list->SetDataSource(source);
    Frames(1);
    list->SetContentPosition({0.f, 200.f});
    source->filled.clear();
    list->ReloadData();
    Frames(1);
    EXPECT_EQ(list->ContentPosition(), (Vector2{0.f, 200.f}));
    EXPECT_EQ(source->filled.size(), static_cast<std::size_t>(list->ActiveCellCount()));
    ExpectShowing(3, 9);
}

TEST_F(ScrollListTest, CellsDestroyedByTheCallerAreReplacedInTheSameFrame) {
    // The room strip's opening: destroy every child of the content, then hand the source over.
    Build();
    list->SetDataSource(source);
    Frames(1);
    // Destruction takes effect later, so for the rest of this frame the doomed cells are still
    // children of the content. The list has to tell them from usable ones and must not fill or
    // park them.
    for (const auto& cell : CellObjects()) Destroy(cell);
    list->SetDataSource(source);
    list->LayoutNow();
    ExpectShowing(0, 5);
    for (int i = 0; i <= 5; ++i) EXPECT_FALSE(list->CellFor(i)->IsDestroyRequested());
    Frames(1);
    EXPECT_EQ(list->PooledCellCount(), 0);
    // After the frame the old cells are gone, and only the six replacements remain as children.
    EXPECT_EQ(static_cast<int>(CellObjects().size()), 6);
    ExpectShowing(0, 5);
}

TEST_F(ScrollListTest, ThePrototypeIsHiddenAndNeverUsedAsACell) {
    Build();
    list->SetDataSource(source);
    Frames(1);
    EXPECT_FALSE(prototype->activeSelf());
    EXPECT_EQ(prototype->GetComponent<NumberCell>()->fills, 0);
}

// --- bad set-up -------------------------------------------------------------------------------

struct BadSetupCase {
    const char* name;
    friend void PrintTo(const BadSetupCase& c, std::ostream* os) { *os << c.name; }
    // Runs after Build has made a working set-up, breaks one thing and then hands over the source
    // itself, because the check happens from there on.
    std::function<void(RecyclableScrollList&, NumberSource&)> spoil;
    std::string fragment;
    int items;  // what ItemCount() reports afterwards
};

class ScrollListBadSetup : public ScrollListTest, public ::testing::WithParamInterface<BadSetupCase> {};

TEST_P(ScrollListBadSetup, ShowsNoCellsAndSaysSoOnce) {
    Build();
    GetParam().spoil(*list, *source);
    Frames(3);
    list->SetContentPosition({0.f, 100.f});
    list->ReloadData();
    Frames(1);
    EXPECT_EQ(list->ActiveCellCount(), 0);
    EXPECT_EQ(list->ItemCount(), GetParam().items);
    // Four frames, a scroll and a reload all meet the same bad set-up, but only one error line may
    // result, or the log would fill up frame by frame.
    EXPECT_EQ(ErrorLines(), 1u);
    EXPECT_TRUE(LogContains(GetParam().fragment));
}

// A faulty prototype leaves the item count readable, so it stays 100; a bad source, size or count
// makes it 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollListBadSetup,
    ::testing::Values(
        BadSetupCase{"no_prototype",
                     [](RecyclableScrollList& l, NumberSource& s) {
                         l.prototypeCell = {};
                         l.SetDataSource(Ref<Component>(&s));
                     },
                     "has no cell prototype", 100},
        BadSetupCase{"prototype_without_a_cell_component",
                     [](RecyclableScrollList& l, NumberSource& s) {
                         l.prototypeCell = GameObject::Create("Plain");
                         l.SetDataSource(Ref<Component>(&s));
                     },
                     "has no IRecyclableScrollCell component", 100},
        BadSetupCase{"not_a_data_source",
                     [](RecyclableScrollList& l, NumberSource&) { l.SetDataSource(GameObject::Create("X")->AddComponent<Image>()); },
                     "is not a data source", 0},
        BadSetupCase{"zero_cell_size",
                     [](RecyclableScrollList& l, NumberSource& s) {
                         // With no height and no spacing, lines take no room along the scroll
                         // axis, so no number of them could fill the view.
                         l.cellSize = {100.f, 0.f};
                         l.SetDataSource(Ref<Component>(&s));
                     },
                     "the cell size must be positive", 0},
        BadSetupCase{"negative_count",
                     [](RecyclableScrollList& l, NumberSource& s) {
                         s.count = -4;
                         l.SetDataSource(Ref<Component>(&s));
                     },
                     "reports -4 items", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollListTest, AGoneDataSourceEmptiesTheListOnTheNextReload) {
    Build();
    list->SetDataSource(source);
    Frames(1);
    Destroy(source->gameObject());
    // Lets the destruction take effect, so that the reload meets a source that is really gone.
    // This counts as an empty list, not as an error.
    Frames(1);
    list->ReloadData();
    Frames(1);
    EXPECT_EQ(list->ItemCount(), 0);
    EXPECT_EQ(list->ActiveCellCount(), 0);
    EXPECT_EQ(ErrorLines(), 0u);
}

}  // namespace
