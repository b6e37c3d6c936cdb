#pragma once
// UIGrid: lays the children of its object out in rows of `col` cells, rows running downward,
// a short last row placed inside the widest row by `alignment.x`, and the whole grid placed by
// `pivot` around the object's origin.

#include <functional>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace VexaEngine::UI {

// A component that re-lays out its object's children on request.
class ILayoutGroup {
public:
    virtual ~ILayoutGroup() = default;
    virtual void Reposition() = 0;
};

// A cell width used when the child count modulo the column count equals `col`.
struct VariantSizeWithQuantity {
    int col = 0;
    float size = 0.f;
};

class UIGrid : public Platform::Behaviour, public ILayoutGroup {
public:
    enum class Sorting { None = 0, Alphabetic = 1, Horizontal = 2, Vertical = 3, Custom = 4 };
    // Negative, zero or positive, as a comparison.
    using Comparison = std::function<int(const Platform::Transform&, const Platform::Transform&)>;

    Platform::Vector2 cellSize{0.f, 0.f};
    std::vector<VariantSizeWithQuantity> variantCellSize;
    int col = 1;  // below 1 is taken as 1, with one error line
    bool hideInactive = false;
    Sorting sorting = Sorting::None;
    Platform::Vector2 pivot{0.5f, 0.5f};
    Platform::Vector2 alignment{0.5f, 0.5f};  // only x is used
    Comparison onCustomSort;

    UIGrid() = default;
    UIGrid(const UIGrid&) = default;

    void Reposition() override;
    // Custom sorting without a comparison: the order is left to a subclass.
    virtual void Sort(std::vector<Platform::Ref<Platform::Transform>>& /*list*/) {}

    // The number of children laid out, modulo the column count.
    int CurrentCol() const;
    Platform::Vector2 CellSize() const { return cellSize; }
    void SetCellSize(Platform::Vector2 size) { cellSize = size; }
    // The positions Reposition would give to `count` children, in sorted order.
    std::vector<Platform::Vector3> GetSortPosition(int count) const;

    static int SortByName(const Platform::Transform& a, const Platform::Transform& b);
    static int SortHorizontal(const Platform::Transform& a, const Platform::Transform& b);
    static int SortVertical(const Platform::Transform& a, const Platform::Transform& b);

private:
    int Columns() const;
    std::vector<Platform::Ref<Platform::Transform>> LaidOutChildren() const;
    Platform::Vector2 CellSizeFor(int count) const;
    mutable bool loggedBadCol_ = false;
};

}  // namespace VexaEngine::UI
