// Sparse-set storage of one component type. Components live in fixed pages and
// never move, so a reference stays valid while other entities gain or lose the type.
#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "delegate.hpp"
#include "entity.hpp"

namespace entt {

class registry;

class base_storage {
public:
    virtual ~base_storage() = default;
    [[nodiscard]] bool contains(entity e) const {
        const auto index = to_entity(e);
        return index < sparse_.size() && sparse_[index] != npos && packed_[sparse_[index]] == e;
    }
    [[nodiscard]] std::size_t size() const { return packed_.size(); }
    [[nodiscard]] const std::vector<entity>& entities() const { return packed_; }
    // Runs the destroy signal, then erases the component.
    virtual void remove(registry& reg, entity e) = 0;

protected:
    static constexpr std::uint32_t npos = 0xFFFFFFFFu;
    std::vector<std::uint32_t> sparse_;  // entity index -> position in packed_
    std::vector<entity> packed_;         // dense list of owners
};

template <typename Type>
class storage final : public base_storage {
    static constexpr std::uint32_t page_size = 1024;
    struct alignas(Type) cell {
        std::byte bytes[sizeof(Type)];
    };

public:
    using signal_type = signal<registry&, entity>;

    storage() = default;
    storage(const storage&) = delete;
    storage& operator=(const storage&) = delete;
    ~storage() override {
        for (auto slot : slots_) destroy_slot(slot);
    }

    template <typename... Args>
    Type& emplace(entity e, Args&&... args) {
        assert(!contains(e));
        const auto slot = acquire_slot();
        Type* object;
        if constexpr (std::is_aggregate_v<Type>) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
            object = ::new (address(slot)) Type{std::forward<Args>(args)...};
#pragma GCC diagnostic pop
        } else {
            object = ::new (address(slot)) Type(std::forward<Args>(args)...);
        }
        const auto index = to_entity(e);
        if (index >= sparse_.size()) sparse_.resize(index + 1, npos);
        sparse_[index] = static_cast<std::uint32_t>(packed_.size());
        packed_.push_back(e);
        slots_.push_back(slot);
        return *object;
    }

    Type& get(entity e) {
        assert(contains(e));
        return *address(slots_[sparse_[to_entity(e)]]);
    }
    Type* try_get(entity e) { return contains(e) ? &get(e) : nullptr; }

    // Swap-and-pop in the dense arrays only; the component itself stays in its slot until freed.
    void erase(entity e) {
        const auto pos = sparse_[to_entity(e)];
        const auto slot = slots_[pos];
        const auto last = packed_.back();
        packed_[pos] = last;
        slots_[pos] = slots_.back();
        sparse_[to_entity(last)] = pos;
        packed_.pop_back();
        slots_.pop_back();
        sparse_[to_entity(e)] = npos;
        destroy_slot(slot);
        free_.push_back(slot);
    }

    void remove(registry& reg, entity e) override {
        if (!contains(e)) return;
        on_destroy.publish(reg, e);
        if (contains(e)) erase(e);
    }

    signal_type on_construct;
    signal_type on_update;
    signal_type on_destroy;

private:
    Type* address(std::uint32_t slot) {
        return std::launder(reinterpret_cast<Type*>(pages_[slot / page_size][slot % page_size].bytes));
    }
    std::uint32_t acquire_slot() {
        if (!free_.empty()) {
            const auto slot = free_.back();
            free_.pop_back();
            return slot;
        }
        if (next_ == pages_.size() * page_size) pages_.push_back(std::make_unique<cell[]>(page_size));
        return next_++;
    }
    void destroy_slot(std::uint32_t slot) { address(slot)->~Type(); }

    std::vector<std::uint32_t> slots_;  // parallel to packed_: where each component lives
    std::vector<std::unique_ptr<cell[]>> pages_;
    std::vector<std::uint32_t> free_;
    std::uint32_t next_ = 0;
};

}  // namespace entt
