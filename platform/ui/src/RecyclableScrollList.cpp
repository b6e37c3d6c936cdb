/*
 * Shows a long list with a small set of cell objects: Layout works out which indexes are in view,
 * hands cells that left the view to indexes that entered it, and parks the leftovers inactive in a
 * pool. SetDataSource and ReloadData just mark a layout as pending; LateUpdate or LayoutNow then
 * runs it, asking the source for the count and refilling every shown cell. Scrolling goes through
 * SetContentPosition, which clamps, moves the content and fills just the newly shown cells. The
 * source and cells may call back into the list during a layout, so laying_ defers such calls.
 */
#include "platform/ui/RecyclableScrollList.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

namespace Platform {

namespace {

// An object can still be reachable after its destruction was requested; the list treats it as gone
// already.
bool Usable(const Ref<GameObject>& object) { return object && !object->IsDestroyRequested(); }

// The first component that implements the interface is the one filled; null when the object has
// none.
IRecyclableScrollCell* CellInterface(GameObject& object) {
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        if (auto* cell = dynamic_cast<IRecyclableScrollCell*>(object.ComponentAt(i))) return cell;
    }
    return nullptr;
}

// Rounds up, so a partly filled line counts: 7 items at 3 per line give (7 + 2) / 3 = 3 lines.
// perLine must be at least 1.
int Lines(int count, int perLine) { return count <= 0 ? 0 : (count + perLine - 1) / perLine; }

}  // namespace

// --- set-up -----------------------------------------------------------------------------------

void RecyclableScrollList::Awake() {
    // Called for its side effect: the content object exists from here on, before the first layout.
    content();
    if (prototypeCell && prototypeCell->activeSelf()) prototypeCell->SetActive(false);
}

Ref<Transform> RecyclableScrollList::content() {
    // Code elsewhere may have destroyed the content object, so it is made again when needed.
    if (!content_ || content_->IsDestroyRequested()) {
        auto object = GameObject::Create("Content", gameObject());
        content_ = object->transformRef();
        // With the pivot at the top left, localPosition is the content's top left corner, and
        // cells count right and down from there.
        content_->pivot = {0.f, 1.f};
        PlaceContent();
    }
    return content_;
}

void RecyclableScrollList::SetDataSource(Ref<Component> source) {
    // A component of the wrong kind is reported and dropped, which leaves the list with no source;
    // the pending layout then shows no items.
    if (source && !dynamic_cast<IRecyclableScrollDataSource*>(source.Get())) {
        Debug::LogError("RecyclableScrollList " + name() + ": " + source->name() +
                        " is not a data source (IRecyclableScrollDataSource); the list has none");
        source = {};
    }
    source_ = source;
    // A new source starts at the beginning of the list, whereas ReloadData keeps the scroll
    // position.
    position_ = {};
    // Arms the layout-ready callback for the next full layout, so it runs once per SetDataSource
    // and not after each reload.
    layoutReadyArmed_ = true;
    pending_ = true;
}

void RecyclableScrollList::SetLayoutReady(std::function<void()> callback, Ref<Object> owner) {
    layoutReady_ = std::move(callback);
    // Remembers whether an owner was given at all. Later an empty owner Ref alone could not tell
    // "no owner", where the callback runs, from "owner gone", where it is skipped.
    layoutReadyOwned_ = owner.Slot() != RefBase::kNoSlot;
    layoutReadyOwner_ = owner;
}

void RecyclableScrollList::ReloadData() { pending_ = true; }

void RecyclableScrollList::LayoutNow() {
    if (pending_) Layout(true);
}

void RecyclableScrollList::LateUpdate() { LayoutNow(); }

IRecyclableScrollDataSource* RecyclableScrollList::Source() const {
    return source_ ? dynamic_cast<IRecyclableScrollDataSource*>(source_.Get()) : nullptr;
}

// The caller's flag silences repeats, since layouts run often. Both prototype errors share one
// flag, so the first of them to occur is the one logged.
void RecyclableScrollList::ReportOnce(bool& reported, const std::string& text) const {
    if (reported) return;
    reported = true;
    Debug::LogError("RecyclableScrollList " + name() + ": " + text);
}

// --- geometry ---------------------------------------------------------------------------------

float RecyclableScrollList::Stride() const { return Vertical() ? cellSize.y + spacing.y : cellSize.x + spacing.x; }

float RecyclableScrollList::ViewportLength() const {
    const Vector2 size = transform().sizeDelta;
    return std::max(0.f, Vertical() ? size.y : size.x);
}

// The last line has no gap after it: 3 lines of 100 with spacing 10 are 3 * 110 - 10 = 320 long.
// An empty list has size zero.
Vector2 RecyclableScrollList::ContentSize() const {
    const int perLine = std::max(1, cellsPerLine);
    const int lines = Lines(count_, perLine);
    if (lines == 0) return {};
    const float along = lines * Stride() - (Vertical() ? spacing.y : spacing.x);
    const float across = Vertical() ? perLine * cellSize.x + (perLine - 1) * spacing.x
                                    : perLine * cellSize.y + (perLine - 1) * spacing.y;
    return Vertical() ? Vector2{across, along} : Vector2{along, across};
}

// Zero when the content fits the viewport, which pins the list to its start.
float RecyclableScrollList::ScrollLength() const {
    const Vector2 size = ContentSize();
    return std::max(0.f, (Vertical() ? size.y : size.x) - ViewportLength());
}

// Also resets the other axis to 0. The vertical offset is stored as positive y (content moves up),
// the horizontal one as negative x (content moves left): offset 50 becomes {0, 50} or {-50, 0}.
void RecyclableScrollList::ClampPosition() {
    const float offset = std::clamp(Offset(), 0.f, ScrollLength());
    position_ = Vertical() ? Vector2{0.f, offset} : Vector2{-offset, 0.f};
}

void RecyclableScrollList::PlaceContent() {
    if (!content_) return;
    const Transform& viewport = transform();
    // The viewport's top left corner measured from its pivot: size 400 x 600 with pivot (0.5, 0.5)
    // gives (-200, 300).
    const Vector2 topLeft{-viewport.pivot.x * viewport.sizeDelta.x, (1.f - viewport.pivot.y) * viewport.sizeDelta.y};
    content_->sizeDelta = ContentSize();
    content_->localPosition = Vector3(topLeft + position_);
}

// Guards the divisions by stride and cellsPerLine in the layout. The stride is tested too because
// a negative spacing can cancel out a positive cell size.
bool RecyclableScrollList::GeometryUsable() {
    if (cellSize.x <= 0.f || cellSize.y <= 0.f || Stride() <= 0.f || cellsPerLine <= 0) {
        ReportOnce(reportedGeometry_, "the cell size must be positive and cellsPerLine at least 1; no cells are shown");
        return false;
    }
    return true;
}

RecyclableScrollList::Range RecyclableScrollList::VisibleRange() const {
    const int lines = Lines(count_, cellsPerLine);
    if (lines == 0) return {};
    const float stride = Stride();
    const float offset = Offset();
    int first = static_cast<int>(std::floor(offset / stride)) - std::max(0, marginLines);
    int last = static_cast<int>(std::ceil((offset + ViewportLength()) / stride)) - 1 + std::max(0, marginLines);
    first = std::clamp(first, 0, lines - 1);
    last = std::clamp(last, first, lines - 1);
    // The last line may be partly filled, so the end stops at the item count.
    return {first * cellsPerLine, std::min(count_, (last + 1) * cellsPerLine)};
}

void RecyclableScrollList::PlaceCell(GameObject& cell, int index) const {
    const int line = index / cellsPerLine;
    const int slot = index % cellsPerLine;
    const float x = static_cast<float>(Vertical() ? slot : line) * (cellSize.x + spacing.x);
    const float y = -static_cast<float>(Vertical() ? line : slot) * (cellSize.y + spacing.y);
    Transform& t = cell.transform();
    t.sizeDelta = cellSize;
    // x and y are the cell's top left corner, while localPosition places its pivot: for a 100 x
    // 100 cell with a centred pivot that adds 50 to x and takes 50 from y.
    t.localPosition = {x + t.pivot.x * cellSize.x, y - (1.f - t.pivot.y) * cellSize.y, 0.f};
}

// --- position ---------------------------------------------------------------------------------

void RecyclableScrollList::SetContentPosition(Vector2 position) {
    position_ = position;
    // Before a pending layout the count is not known yet: that layout clamps it.
    if (pending_) return;
    // Called by the source or a cell during a layout: the position is kept, and the end of Layout
    // applies it through recheck_.
    if (laying_) {
        recheck_ = true;
        return;
    }
    ClampPosition();
    PlaceContent();
    // No refill: cells that stay in view keep their content while scrolling.
    Layout(false);
}

float RecyclableScrollList::NormalizedPosition() const {
    const float length = ScrollLength();
    return length > 0.f ? Offset() / length : 0.f;
}

// The value is scaled by the length of the last layout; after ReloadData, call LayoutNow first to
// have it measured against the new count.
void RecyclableScrollList::SetNormalizedPosition(float value) {
    // std::clamp would let NaN through into the position.
    if (!std::isfinite(value)) value = 0.f;
    const float offset = std::clamp(value, 0.f, 1.f) * ScrollLength();
    SetContentPosition(Vertical() ? Vector2{0.f, offset} : Vector2{-offset, 0.f});
}

void RecyclableScrollList::OnBeginDrag(const PointerEventData&) {}

// Pointer deltas are screen pixels and the position is in local units: at scale 2 a move of 30
// pixels scrolls by 15. A zero scale counts as 1 to avoid the division by zero.
void RecyclableScrollList::OnDrag(const PointerEventData& data) {
    const Vector3 scale = transform().lossyScale();
    const float sx = scale.x != 0.f ? scale.x : 1.f;
    const float sy = scale.y != 0.f ? scale.y : 1.f;
    const Vector2 delta{data.delta.x / sx, data.delta.y / sy};
    SetContentPosition(Vertical() ? Vector2{0.f, position_.y + delta.y} : Vector2{position_.x + delta.x, 0.f});
}

void RecyclableScrollList::OnEndDrag(const PointerEventData&) {}

// --- cells ------------------------------------------------------------------------------------

Ref<GameObject> RecyclableScrollList::CellFor(int index) const {
    // Searches the shown cells alone; an index out of view gives an empty Ref.
    for (const auto& cell : active_) {
        if (cell.index == index && Usable(cell.object)) return cell.object;
    }
    return {};
}

Ref<GameObject> RecyclableScrollList::TakeCell(std::vector<Cell>& spare) {
    // A cell that just left the view is reused as it is; a parked one wakes; else a new copy.
    if (!spare.empty()) {
        Ref<GameObject> cell = spare.back().object;
        spare.pop_back();
        return cell;
    }
    while (!pool_.empty()) {
        Ref<GameObject> cell = pool_.back();
        pool_.pop_back();
        // A parked cell destroyed meanwhile is dropped and the next one tried.
        if (Usable(cell)) {
            cell->SetActive(true);
            return cell;
        }
    }
    if (!Usable(prototypeCell)) {
        ReportOnce(reportedPrototype_, "has no cell prototype; no cells are made");
        return {};
    }
    // Without the interface a copy could not be filled, so none is made.
    if (!CellInterface(*prototypeCell)) {
        ReportOnce(reportedPrototype_, "the cell prototype " + prototypeCell->name() +
                                           " has no IRecyclableScrollCell component; no cells are made");
        return {};
    }
    Ref<GameObject> cell = Instantiate(prototypeCell, content());
    if (!cell) return {};
    ++created_;
    // The prototype is kept inactive, so the copy is switched on explicitly.
    cell->SetActive(true);
    return cell;
}

void RecyclableScrollList::FillCell(GameObject& cell, int index) {
    IRecyclableScrollDataSource* source = Source();
    IRecyclableScrollCell* target = CellInterface(cell);
    if (source && target) source->SetCell(*target, index);
}

void RecyclableScrollList::Layout(bool refillAll) {
    // A refill asked for during a layout stays pending for the next LayoutNow; it must not change
    // active_ while the outer call is working on it.
    if (laying_) {
        if (refillAll) pending_ = true;
        return;
    }
    laying_ = true;
    content();
    // Set after Awake (code, not the editor, wired it): still only a pattern, never on screen.
    if (Usable(prototypeCell) && prototypeCell->activeSelf()) prototypeCell->SetActive(false);
    if (refillAll) {
        // Cleared before the source is asked, so a ReloadData made from GetItemCount or SetCell
        // sets it again and is not lost.
        pending_ = false;
        int count = 0;
        if (IRecyclableScrollDataSource* source = Source()) {
            count = source->GetItemCount();
            if (count < 0) {
                ReportOnce(reportedCount_, "the data source reports " + std::to_string(count) + " items; none are shown");
                count = 0;
            }
        }
        count_ = count;
    }
    const bool usable = GeometryUsable();
    // With a count of zero the content size and scroll length become zero as well, so the clamp
    // below returns the list to its start.
    if (!usable) count_ = 0;
    ClampPosition();
    PlaceContent();

    // Destroyed cells go first; an index they held then counts as not shown and gets a new cell.
    std::erase_if(active_, [](const Cell& c) { return !Usable(c.object); });
    std::erase_if(pool_, [](const Ref<GameObject>& c) { return !Usable(c); });

    const Range range = usable ? VisibleRange() : Range{};
    std::vector<Cell> spare;
    std::vector<Cell> kept;
    for (auto& cell : active_) {
        (cell.index >= range.begin && cell.index < range.end ? kept : spare).push_back(cell);
    }
    active_ = kept;
    // After a reload the data or the cell size may have changed, so cells that stay in view are
    // placed and filled again.
    if (refillAll) {
        for (const auto& cell : kept) {
            if (!Usable(cell.object)) continue;
            PlaceCell(*cell.object, cell.index);
            FillCell(*cell.object, cell.index);
        }
    }
    for (int index = range.begin; index < range.end; ++index) {
        const bool shown = std::any_of(active_.begin(), active_.end(), [index](const Cell& c) { return c.index == index; });
        if (shown) continue;
        Ref<GameObject> cell = TakeCell(spare);
        // The next index would fail for the same reason, so the loop ends.
        if (!cell) break;
        PlaceCell(*cell, index);
        // Entered before it is filled, so CellFor already finds the cell from inside SetCell.
        active_.push_back({cell, index});
        FillCell(*cell, index);
    }
    // Parked after the loop above had its chance to reuse them, which spares switching cells off
    // and on while scrolling.
    for (auto& cell : spare) {
        if (!Usable(cell.object)) continue;
        cell.object->SetActive(false);
        pool_.push_back(cell.object);
    }
    // New cells were appended behind the kept ones; Describe reads the first and last index from
    // the ends.
    std::sort(active_.begin(), active_.end(), [](const Cell& a, const Cell& b) { return a.index < b.index; });
    // Released before the callback, which may then scroll or lay out the list directly.
    laying_ = false;

    if (refillAll && layoutReadyArmed_) {
        // Disarmed first, so a SetDataSource made inside the callback arms it again for its own
        // layout.
        layoutReadyArmed_ = false;
        if (layoutReady_ && (!layoutReadyOwned_ || layoutReadyOwner_)) {
            // Runs a copy, because the callback may replace layoutReady_ through SetLayoutReady
            // while it is running.
            const auto callback = layoutReady_;
            callback();
        }
    }
    // Applies a position set during the layout. If a reload is pending too, SetContentPosition
    // leaves the clamping to that layout.
    if (recheck_) {
        recheck_ = false;
        SetContentPosition(position_);
    }
}

std::string RecyclableScrollList::Describe() const {
    if (active_.empty()) return "scroll list, " + std::to_string(count_) + " items";
    return "scroll list, " + std::to_string(count_) + " items, showing " + std::to_string(active_.front().index) + "-" +
           std::to_string(active_.back().index);
}

}  // namespace Platform
