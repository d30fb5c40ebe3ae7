// One node record per grid cell, row-major, each knowing its own coordinate.
#pragma once

#include <memory>

#include "grid_node.h"

namespace fudge {

template <typename Cost>
class GridNodeArray {
public:
    GridNodeArray(int w, int h) : w_(w), h_(h) {}
    virtual ~GridNodeArray() = default;
    GridNodeArray(const GridNodeArray&) = delete;
    GridNodeArray& operator=(const GridNodeArray&) = delete;

    void reset() {
        array_ = std::make_unique<GridNode<Cost>[]>(static_cast<std::size_t>(w_) * h_);
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                at(x, y).c_ = Coord{x, y};
            }
        }
    }

    GridNode<Cost>& at(int x, int y) { return array_[static_cast<std::size_t>(y) * w_ + x]; }
    const GridNode<Cost>& at(int x, int y) const { return array_[static_cast<std::size_t>(y) * w_ + x]; }

    int w_;
    int h_;
    std::unique_ptr<GridNode<Cost>[]> array_;
};

}  // namespace fudge
