// Read-only view of the caller's cell weights (row-major); a negative weight is a wall.
#pragma once

#include <limits>
#include <vector>

#include "coord.h"

namespace fudge {

template <typename Cost>
class VertexMatrix {
public:
    VertexMatrix(int width, int height, const std::vector<Cost>& matrix)
        : width_(width), height_(height), matrix_(matrix) {}
    virtual ~VertexMatrix() = default;

    [[nodiscard]] Cost weight(const Coord& c) const {
        return matrix_[static_cast<std::size_t>(c.first) + static_cast<std::size_t>(c.second) * width_];
    }
    [[nodiscard]] bool is_off(const Coord& c) const {
        // One unsigned comparison per axis also rejects negative coordinates.
        return static_cast<unsigned>(c.first) >= static_cast<unsigned>(width_) ||
               static_cast<unsigned>(c.second) >= static_cast<unsigned>(height_);
    }
    [[nodiscard]] bool is_passable(const Coord& c, Cost max = std::numeric_limits<Cost>::max()) const {
        if (is_off(c)) {
            return false;
        }
        const Cost w = weight(c);
        return w >= 0 && w <= max;
    }

    int width_;
    int height_;
    const std::vector<Cost>& matrix_;
};

}  // namespace fudge
