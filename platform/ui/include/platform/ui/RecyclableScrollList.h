#pragma once
// The recyclable scroll list: a viewport (this component's object) over a long list of cells
// that a data source fills by index. Only the cells in view, plus `marginLines` lines on each
// side, exist; a cell that scrolls out is reused for the next index that scrolls in, so all of a
// cell's looks must come from the data source's SetCell.
//
// Geometry, in this object's local units: cells of `cellSize`, `spacing` apart, in lines of
// `cellsPerLine` across the scroll direction, from the viewport's top-left corner. A vertical list
// runs its lines downward, a horizontal one rightward; index i is in line i / cellsPerLine, slot
// i % cellsPerLine. Cells are copies of `prototypeCell` (keep it outside the content; the list
// hides it) under the list's content object.
//
// Content position: how far the content is from its rest position, read like the content's
// anchored position: a vertical list scrolled by d reads (0, d), a horizontal one (-d, 0). It stays
// within [0, ScrollLength()]. The normalized position is that distance over ScrollLength(): 0 at
// the start (top or left), 1 at the end.
//
// Timing: SetDataSource and ReloadData take effect at the list's next LateUpdate (the same frame
// when called before it) or at once with LayoutNow. The layout-ready callback runs once, after the
// first layout that follows SetDataSource; it may set the content position.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/ui/UI.h"

namespace Platform {

// Implemented by the component of a cell's object that the data source fills.
class IRecyclableScrollCell {
public:
    virtual ~IRecyclableScrollCell() = default;
};

// Implemented by the component that feeds a list.
class IRecyclableScrollDataSource {
public:
    virtual ~IRecyclableScrollDataSource() = default;
    virtual int GetItemCount() = 0;
    virtual void SetCell(IRecyclableScrollCell& cell, int index) = 0;
};

class RecyclableScrollList : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    enum class Direction { Vertical, Horizontal };

    Direction direction = Direction::Vertical;
    Vector2 cellSize{100.f, 100.f};
    Vector2 spacing{0.f, 0.f};
    int cellsPerLine = 1;
    int marginLines = 1;
    Ref<GameObject> prototypeCell;

    // `source` must implement IRecyclableScrollDataSource; anything else is refused with one
    // error line. Resets the content position to the start and arms the layout-ready callback.
    void SetDataSource(Ref<Component> source);
    Ref<Component> dataSource() const { return source_; }
    // Replaces the layout-ready callback. With an owner, it is skipped once the owner is gone.
    void SetLayoutReady(std::function<void()> callback, Ref<Object> owner = {});
    // Asks the source again for the count and refills every cell in view; the position is kept
    // (within the new length).
    void ReloadData();
    // Applies a pending SetDataSource or ReloadData now.
    void LayoutNow();

    // As of the last layout.
    int ItemCount() const { return count_; }
    Vector2 ContentSize() const;
    float ScrollLength() const;

    Vector2 ContentPosition() const { return position_; }
    void SetContentPosition(Vector2 position);
    float NormalizedPosition() const;
    void SetNormalizedPosition(float value);

    // The content object the cells live under (made on first use).
    Ref<Transform> content();
    // The live cell showing `index`, or an empty Ref.
    Ref<GameObject> CellFor(int index) const;
    int ActiveCellCount() const { return static_cast<int>(active_.size()); }
    int PooledCellCount() const { return static_cast<int>(pool_.size()); }
    // Cells made from the prototype so far.
    int CreatedCellCount() const { return created_; }

    void Awake() override;
    void LateUpdate() override;
    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;
    std::string Describe() const override;

private:
    struct Cell {
        Ref<GameObject> object;
        int index = -1;
    };
    struct Range {
        int begin = 0;
        int end = 0;
    };

    IRecyclableScrollDataSource* Source() const;
    bool Vertical() const { return direction == Direction::Vertical; }
    float Stride() const;
    float ViewportLength() const;
    float Offset() const { return Vertical() ? position_.y : -position_.x; }
    void ClampPosition();
    void PlaceContent();
    Range VisibleRange() const;
    bool GeometryUsable();
    void Layout(bool refillAll);
    Ref<GameObject> TakeCell(std::vector<Cell>& spare);
    void PlaceCell(GameObject& cell, int index) const;
    void FillCell(GameObject& cell, int index);
    void ReportOnce(bool& reported, const std::string& text) const;

    Ref<Component> source_;
    Ref<Transform> content_;
    std::function<void()> layoutReady_;
    Ref<Object> layoutReadyOwner_;
    bool layoutReadyOwned_ = false;
    bool layoutReadyArmed_ = false;
    bool pending_ = false;   // a SetDataSource or ReloadData waits for the layout
    bool laying_ = false;    // inside Layout: changes wait until it ends
    bool recheck_ = false;   // the position moved during Layout
    int count_ = 0;
    Vector2 position_;
    std::vector<Cell> active_;
    std::vector<Ref<GameObject>> pool_;
    int created_ = 0;
    bool reportedPrototype_ = false;
    bool reportedGeometry_ = false;
    bool reportedCount_ = false;
};

}  // namespace Platform
