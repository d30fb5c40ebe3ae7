// Sparse-set storage of one component type. Each component sits at its entity's position in
// the packed array, in fixed pages that never move, so a reference stays valid while other
// entities gain or lose the type; an erased position becomes a tombstone until reused.
#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "delegate.hpp"
#include "entity.hpp"

namespace entt {

class registry;

namespace internal {
// A packed slot with the reserved version is free; its index field links the next free slot.
constexpr entity make_tombstone(std::uint32_t next) noexcept { return make_entity(next, entity_tombstone_version); }
constexpr bool is_tombstone(entity e) noexcept {
    return to_integral(e) >= (entity_tombstone_version << entity_version_shift);
}
}  // namespace internal

// What the registry and views need of a storage without knowing its type.
class base_storage {
public:
    using signal_type = signal<registry&, entity>;
    static constexpr std::uint32_t page_size = 1024;

    base_storage(const base_storage&) = delete;
    base_storage& operator=(const base_storage&) = delete;
    virtual ~base_storage() = default;

    [[nodiscard]] bool contains(entity e) const {
        const auto index = to_entity(e);
        if (index >= sparse_.size()) return false;
        const auto ref = sparse_[index];
        return ref != npos && to_version(entity{ref}) == to_version(e);
    }
    // Live components, not counting tombstones.
    [[nodiscard]] std::size_t size() const { return count_; }
    // Owners by position, tombstones included: what a view walks.
    [[nodiscard]] const std::vector<entity>& packed() const { return packed_; }
    [[nodiscard]] bool has_tombstones() const { return free_ != none; }
    // Grows with every erase: a view that saw it unchanged knows no owner left a position.
    [[nodiscard]] std::uint32_t erasures() const { return erasures_; }
    [[nodiscard]] std::uint32_t position(entity e) const {
        assert(contains(e));
        return to_entity(entity{sparse_[to_entity(e)]});
    }

    // Runs the destroy signal, then erases the component; the entity must have one.
    void remove(registry& reg, entity e) {
        assert(contains(e));
        if (!on_destroy.empty()) {
            on_destroy.publish(reg, e);
            // A listener may have removed it already.
            if (!contains(e)) return;
        }
        erase(e);
    }
    // Destroys the component without running the destroy signal.
    void erase(entity e) {
        assert(contains(e));
        const auto pos = release(e);
        if (destroy_) destroy_(*this, pos);
    }

    signal_type on_construct;
    signal_type on_update;
    signal_type on_destroy;

protected:
    using destroy_fn = void (*)(base_storage&, std::uint32_t);
    static constexpr std::uint32_t npos = 0xFFFFFFFFu;
    static constexpr std::uint32_t none = entity_index_mask;

    explicit base_storage(destroy_fn destroy) : destroy_{destroy} {}

    // Takes the position for a new component of e: the last freed one, or a new one at the end.
    std::uint32_t claim(entity e) {
        const auto index = to_entity(e);
        if (index >= sparse_.size()) sparse_.resize(index + 1, npos);
        if (free_ != none) {
            const auto pos = free_;
            free_ = to_entity(packed_[pos]);
            packed_[pos] = e;
            return pos;
        }
        packed_.push_back(e);
        return static_cast<std::uint32_t>(packed_.size() - 1);
    }
    // Gives the position back when constructing the component failed.
    void unclaim(std::uint32_t pos) {
        if (pos + 1 == packed_.size()) {
            packed_.pop_back();
        } else {
            packed_[pos] = internal::make_tombstone(free_);
            free_ = pos;
        }
    }
    void commit(entity e, std::uint32_t pos) {
        sparse_[to_entity(e)] = to_integral(make_entity(pos, to_version(e)));
        ++count_;
    }

    std::vector<entity> packed_;  // owner of each position, or a tombstone

private:
    // Turns the position of e into a tombstone and returns it.
    std::uint32_t release(entity e) {
        const auto index = to_entity(e);
        const auto pos = to_entity(entity{sparse_[index]});
        sparse_[index] = npos;
        packed_[pos] = internal::make_tombstone(free_);
        free_ = pos;
        --count_;
        ++erasures_;
        return pos;
    }

    std::vector<std::uint32_t> sparse_;  // entity index -> position and version of the owner, or npos
    std::uint32_t free_ = none;          // last tombstone, head of the free list
    std::uint32_t count_ = 0;
    std::uint32_t erasures_ = 0;
    destroy_fn destroy_;  // null when the type needs no destructor call
};

template <typename Type>
class storage final : public base_storage {
    struct alignas(Type) cell {
        std::byte bytes[sizeof(Type)];
    };

public:
    storage() : base_storage{std::is_trivially_destructible_v<Type> ? nullptr : &destroy_at} {}
    ~storage() override {
        if constexpr (!std::is_trivially_destructible_v<Type>) {
            for (std::uint32_t pos = 0; pos < packed_.size(); ++pos) {
                if (!internal::is_tombstone(packed_[pos])) at(pos).~Type();
            }
        }
    }

    template <typename... Args>
    Type& emplace(entity e, Args&&... args) {
        assert(!contains(e));
        const auto pos = claim(e);
        Type* object;
        try {
            if (pos / page_size == pages_.size()) pages_.push_back(std::make_unique_for_overwrite<cell[]>(page_size));
            object = construct(address(pos), std::forward<Args>(args)...);
        } catch (...) {
            unclaim(pos);
            throw;
        }
        commit(e, pos);
        return *object;
    }

    Type& get(entity e) { return at(position(e)); }
    Type* try_get(entity e) { return contains(e) ? &at(position(e)) : nullptr; }

    // The component at a position of the packed array, which must not be a tombstone.
    Type& at(std::uint32_t pos) { return *std::launder(reinterpret_cast<Type*>(address(pos))); }
    // The first component of a page: positions page * page_size onwards are contiguous.
    Type* page(std::size_t index) { return std::launder(reinterpret_cast<Type*>(pages_[index][0].bytes)); }

private:
    template <typename... Args>
    static Type* construct(void* where, Args&&... args) {
        if constexpr (std::is_aggregate_v<Type>) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
            return ::new (where) Type{std::forward<Args>(args)...};
#pragma GCC diagnostic pop
        } else {
            return ::new (where) Type(std::forward<Args>(args)...);
        }
    }
    static void destroy_at(base_storage& self, std::uint32_t pos) { static_cast<storage&>(self).at(pos).~Type(); }
    void* address(std::uint32_t pos) { return pages_[pos / page_size][pos % page_size].bytes; }

    std::vector<std::unique_ptr<cell[]>> pages_;
};

}  // namespace entt
