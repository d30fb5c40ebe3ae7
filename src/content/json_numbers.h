// Whole numbers read from JSON, the one conversion every reader of outside input goes through:
// a number outside the target type's range is refused, since converting it wraps or is
// undefined. Content files may write a whole number with a fraction, which is cut as the JSON
// library cuts it; files the arena writes never do, so their readers refuse one.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

namespace init {

enum class Fractions { CUT, REFUSED };

template <typename Whole>
Whole wholeNumber(const nlohmann::json& value, Fractions fractions = Fractions::CUT) {
    static_assert(std::is_integral_v<Whole> && !std::is_same_v<Whole, bool>);
    using limits = std::numeric_limits<Whole>;
    const auto outOfRange = [&] { return std::out_of_range("number " + value.dump() + " is out of range"); };
    if (value.is_boolean()) throw std::invalid_argument(value.dump() + " is not a number");
    if (value.is_number_unsigned()) {
        if (std::cmp_greater(value.get<std::uint64_t>(), limits::max())) throw outOfRange();
    } else if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (std::cmp_less(number, limits::min()) || std::cmp_greater(number, limits::max())) throw outOfRange();
    } else if (value.is_number_float()) {
        if (fractions == Fractions::REFUSED) throw std::invalid_argument(value.dump() + " is not a whole number");
        const double number = value.get<double>();
        const double below = static_cast<double>(limits::min()) - 1.0;
        const double above = static_cast<double>(limits::max()) + 1.0;
        if (!(number > below && number < above)) throw outOfRange();
    }
    return value.get<Whole>();
}

}  // namespace init
