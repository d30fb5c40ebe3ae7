// Whole numbers read from content: a fraction is truncated as the JSON library does, but a
// number outside the target type's range is refused, since converting it is undefined.
#pragma once

#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace init {

template <typename Whole>
Whole wholeNumber(const nlohmann::json& value) {
    if (value.is_number_float()) {
        const double number = value.get<double>();
        const double below = static_cast<double>(std::numeric_limits<Whole>::min()) - 1.0;
        const double above = static_cast<double>(std::numeric_limits<Whole>::max()) + 1.0;
        if (!(number > below && number < above)) throw std::out_of_range("number " + value.dump() + " is out of range");
    }
    return value.get<Whole>();
}

}  // namespace init
