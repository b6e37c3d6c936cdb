/*
 * Places an object's children on a grid of rows and columns. Reposition gathers the children,
 * sorts them by the chosen rule and writes the positions that GetSortPosition works out from their
 * number alone. Nothing here follows later changes to the children, so Reposition must be called
 * again after one. CurrentCol, the cell size and the positions rely on Columns, which turns a col
 * below 1 into 1 and so keeps the divisions valid.
 */
#include "framework/UIGrid.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/engine/Log.h"

namespace VexaEngine::UI {

namespace {

// Case-insensitive first, so "b" sorts after "A" as a reader expects; ties fall back to the
// exact text.
int CompareNames(const std::string& a, const std::string& b) {
    const auto lower = [](unsigned char c) { return std::tolower(c); };
    const auto n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int ca = lower(static_cast<unsigned char>(a[i]));
        const int cb = lower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // With the shared part equal, the shorter name comes first: "Item" before "item2".
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

}  // namespace

int UIGrid::SortByName(const Platform::Transform& a, const Platform::Transform& b) {
    return CompareNames(a.name(), b.name());
}

int UIGrid::SortHorizontal(const Platform::Transform& a, const Platform::Transform& b) {
    const float x = a.localPosition.x;
    const float y = b.localPosition.x;
    return x < y ? -1 : (x > y ? 1 : 0);
}

int UIGrid::SortVertical(const Platform::Transform& a, const Platform::Transform& b) {
    const float x = a.localPosition.y;
    const float y = b.localPosition.y;
    // Reversed against SortHorizontal: a greater y sorts first, as rows run from top to bottom.
    return x > y ? -1 : (x < y ? 1 : 0);
}

int UIGrid::Columns() const {
    if (col >= 1) return col;
    if (!loggedBadCol_) {
        loggedBadCol_ = true;
        Platform::Debug::LogError("UIGrid on \"" + name() + "\": col is " + std::to_string(col) +
                                  "; laying out one column");
    }
    return 1;
}

std::vector<Platform::Ref<Platform::Transform>> UIGrid::LaidOutChildren() const {
    std::vector<Platform::Ref<Platform::Transform>> list;
    const Platform::Transform& self = transform();
    for (int i = 0; i < self.childCount(); ++i) {
        auto child = self.GetChild(i);
        if (!child) continue;
        if (hideInactive && !child->GetGameObject().activeSelf()) continue;
        list.push_back(child);
    }
    return list;
}

int UIGrid::CurrentCol() const { return static_cast<int>(LaidOutChildren().size()) % Columns(); }

Platform::Vector2 UIGrid::CellSizeFor(int count) const {
    const int current = count % Columns();
    for (const auto& variant : variantCellSize) {
        // Seven children in three columns leave 1, so a variant with col 1 sets the width for
        // every cell, not just the last row; the first match wins.
        if (variant.col == current) return {variant.size, cellSize.y};
    }
    return cellSize;
}

std::vector<Platform::Vector3> UIGrid::GetSortPosition(int count) const {
    std::vector<Platform::Vector3> out;
    if (count <= 0) return out;
    const int columns = Columns();
    const Platform::Vector2 cell = CellSizeFor(count);
    const float w = cell.x;
    const float h = cell.y;
    const int used = std::min(count, columns);
    const int rows = (count + columns - 1) / columns;
    // If count divides evenly, lastRow equals rows, which no r reaches, so every row counts as
    // full.
    const int lastRow = count / columns;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int r = i / columns;
        const int c = i % columns;
        const int inRow = r == lastRow ? count % columns : columns;
        // Five children in three columns, with w and h of 10, pivot and alignment.x of 0.5: the
        // first row has x of -10, 0 and 10, the second shifts by 5 to -5 and 5, and the rows stand
        // at y of 5 and -5.
        const float x = alignment.x * (static_cast<float>(used - 1) * w - static_cast<float>(inRow - 1) * w) +
                        static_cast<float>(c) * w - pivot.x * static_cast<float>(used - 1) * w;
        const float y = -static_cast<float>(r) * h + (1.f - pivot.y) * static_cast<float>(rows - 1) * h;
        out.emplace_back(x, y, 0.f);
    }
    return out;
}

void UIGrid::Reposition() {
    auto list = LaidOutChildren();
    const auto less = [](const Comparison& cmp) {
        // cmp is captured by reference; the temporary Comparison passed below lives until its
        // stable_sort statement ends, so the returned lambda must not be stored.
        return [&cmp](const Platform::Ref<Platform::Transform>& a, const Platform::Ref<Platform::Transform>& b) {
            return cmp(*a, *b) < 0;
        };
    };
    switch (sorting) {
        case Sorting::None:
            break;
        case Sorting::Alphabetic:
            // stable_sort keeps children with equal keys in child order, so repeated calls do not
            // shuffle them.
            std::stable_sort(list.begin(), list.end(), less(Comparison(&SortByName)));
            break;
        case Sorting::Horizontal:
            std::stable_sort(list.begin(), list.end(), less(Comparison(&SortHorizontal)));
            break;
        case Sorting::Vertical:
            std::stable_sort(list.begin(), list.end(), less(Comparison(&SortVertical)));
            break;
        case Sorting::Custom:
            if (onCustomSort) {
                std::stable_sort(list.begin(), list.end(), less(onCustomSort));
            } else {
                Sort(list);
            }
            break;
    }
    const auto positions = GetSortPosition(static_cast<int>(list.size()));
    for (std::size_t i = 0; i < list.size() && i < positions.size(); ++i) {
        if (list[i]) list[i]->localPosition = positions[i];
    }
}

}  // namespace VexaEngine::UI
