// A map keyed by an enumeration whose values run from 0, held in place: a slot per enumerator in
// the enumerators' order, each holding an entry or not. It reads and iterates as the ordered map it
// replaces (entries in ascending key order, the inserting subscript, find, at), but a look-up is an
// index and a copy is flat, which the combatants' bodies, looked at every step, need.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

#include <magic_enum/magic_enum.hpp>

namespace util {

template <typename Key, typename Value, std::size_t Size = magic_enum::enum_count<Key>()>
class EnumMap {
    static_assert(Size <= 64, "the entries held are a 64-bit mask");
    using Slot = std::pair<const Key, Value>;

public:
    using key_type = Key;
    using mapped_type = Value;
    using value_type = Slot;

    // Walks the held entries by their bits: the lowest left is the current one.
    template <bool Const>
    class Iterator {
        using Map = std::conditional_t<Const, const EnumMap, EnumMap>;

    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Slot;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<Const, const Slot&, Slot&>;
        using pointer = std::conditional_t<Const, const Slot*, Slot*>;

        Iterator() = default;
        Iterator(Map* map, std::uint64_t left) : map_{map}, left_{left} {}
        // A mutable iterator passes for a const one, as the map's do.
        operator Iterator<true>() const { return {map_, left_}; }

        reference operator*() const { return map_->slots_[std::countr_zero(left_)]; }
        pointer operator->() const { return &map_->slots_[std::countr_zero(left_)]; }
        Iterator& operator++() {
            left_ &= left_ - 1;
            return *this;
        }
        Iterator operator++(int) {
            auto before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const { return left_ == other.left_; }

    private:
        Map* map_ = nullptr;
        std::uint64_t left_ = 0;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    EnumMap() : EnumMap(std::make_index_sequence<Size>{}) {}
    EnumMap(std::initializer_list<std::pair<const Key, Value>> entries) : EnumMap() {
        for (const auto& [key, value] : entries) (*this)[key] = value;
    }
    EnumMap(const EnumMap& other) : EnumMap() { *this = other; }
    EnumMap& operator=(const EnumMap& other) {
        if (this == &other) return *this;
        for (std::size_t i = 0; i < Size; ++i) slots_[i].second = other.slots_[i].second;
        held_ = other.held_;
        return *this;
    }
    EnumMap(EnumMap&& other) noexcept : EnumMap() { *this = std::move(other); }
    EnumMap& operator=(EnumMap&& other) noexcept {
        for (std::size_t i = 0; i < Size; ++i) slots_[i].second = std::move(other.slots_[i].second);
        held_ = other.held_;
        return *this;
    }
    ~EnumMap() = default;

    // The inserting subscript: an entry not held yet is made with the value's default.
    Value& operator[](Key key) {
        const auto i = slotOf(key);
        held_ |= bit(i);
        return slots_[i].second;
    }
    Value& at(Key key) { return slots_[heldSlot(key)].second; }
    const Value& at(Key key) const { return slots_[heldSlot(key)].second; }

    iterator find(Key key) { return holds(key) ? iterator{this, fromSlot(index(key))} : end(); }
    const_iterator find(Key key) const { return holds(key) ? const_iterator{this, fromSlot(index(key))} : end(); }
    [[nodiscard]] bool contains(Key key) const { return holds(key); }
    [[nodiscard]] std::size_t count(Key key) const { return holds(key) ? 1 : 0; }

    // Removes the entry, its value back to the default; returns how many were removed (0 or 1).
    std::size_t erase(Key key) {
        if (!holds(key)) return 0;
        const auto i = index(key);
        held_ &= ~bit(i);
        slots_[i].second = Value{};
        return 1;
    }
    void clear() {
        for (std::size_t i = 0; i < Size; ++i) {
            if ((held_ & bit(i)) != 0) slots_[i].second = Value{};
        }
        held_ = 0;
    }

    [[nodiscard]] std::size_t size() const { return static_cast<std::size_t>(std::popcount(held_)); }
    [[nodiscard]] bool empty() const { return held_ == 0; }

    iterator begin() { return {this, held_}; }
    iterator end() { return {this, 0}; }
    const_iterator begin() const { return {this, held_}; }
    const_iterator end() const { return {this, 0}; }

    bool operator==(const EnumMap& other) const {
        if (held_ != other.held_) return false;
        for (std::size_t i = 0; i < Size; ++i) {
            if ((held_ & bit(i)) != 0 && !(slots_[i].second == other.slots_[i].second)) return false;
        }
        return true;
    }

private:
    template <std::size_t... I>
    explicit EnumMap(std::index_sequence<I...>) : slots_{Slot{static_cast<Key>(I), Value{}}...} {}

    static constexpr std::uint64_t bit(std::size_t i) { return std::uint64_t{1} << i; }
    static std::size_t index(Key key) { return static_cast<std::size_t>(key); }
    [[nodiscard]] bool holds(Key key) const { return index(key) < Size && (held_ & bit(index(key))) != 0; }
    static std::size_t slotOf(Key key) {
        if (index(key) >= Size) throw std::out_of_range("no entry for value " + std::to_string(index(key)));
        return index(key);
    }
    [[nodiscard]] std::size_t heldSlot(Key key) const {
        if (!holds(key)) throw std::out_of_range("no entry for " + std::string(magic_enum::enum_name(key)));
        return index(key);
    }
    // The held entries from slot i on.
    [[nodiscard]] std::uint64_t fromSlot(std::size_t i) const { return held_ & ~(bit(i) - 1); }

    Slot slots_[Size];
    std::uint64_t held_ = 0;
};

}  // namespace util
