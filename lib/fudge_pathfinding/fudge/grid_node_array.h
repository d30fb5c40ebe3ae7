// One node record per grid cell, row-major, each knowing its own coordinate.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "grid_node.h"

namespace fudge {

// Nodes are written on first access rather than all at once: a map serves one search, and a jump point
// search on a large grid touches a few thousand of its hundreds of thousands of cells, so writing every
// node up front (megabytes) would cost more than the search itself. Every access sees the same default
// node with its coordinate that an eager fill would have written.
template <typename Cost>
class GridNodeArray {
public:
    GridNodeArray(int w, int h) : w_(w), h_(h) {}
    virtual ~GridNodeArray() = default;
    GridNodeArray(const GridNodeArray&) = delete;
    GridNodeArray& operator=(const GridNodeArray&) = delete;

    // Every node back to the default, as a fresh array has it (the memory is kept).
    void reset() {
        const auto count = static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_);
        if (!array_) array_.reset(static_cast<GridNode<Cost>*>(::operator new[](count * sizeof(GridNode<Cost>))));
        built_.assign(count, false);
    }

    GridNode<Cost>& at(int x, int y) { return build(x, y); }
    const GridNode<Cost>& at(int x, int y) const { return build(x, y); }

    int w_;
    int h_;

private:
    static_assert(std::is_trivially_destructible_v<GridNode<Cost>>, "nodes are released without destructors");

    struct Release {
        void operator()(GridNode<Cost>* nodes) const { ::operator delete[](nodes); }
    };

    GridNode<Cost>& build(int x, int y) const {
        const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x);
        if (!built_[i]) {
            built_[i] = true;
            ::new (array_.get() + i) GridNode<Cost>{Coord{x, y}};
        }
        return array_[i];
    }

    std::unique_ptr<GridNode<Cost>[], Release> array_;
    mutable std::vector<bool> built_;
};

}  // namespace fudge
