// Sparse-set storage of one component type. Each component sits at its entity's position in
// the packed array, in fixed pages that never move, so a reference stays valid while other
// entities gain or lose the type; an erased position becomes a tombstone until reused, oldest
// first. Pools count the components sitting at their entity's own index: the owner there
// finds them, so only the others have a sparse entry (a pool where all sit in place has no
// sparse array), and views know such pools line up without comparing owners. The sparse array
// is paged, so an entity with a high index costs a small pool one page. Each pool marks the
// positions handed out for writing (or made or erased) since it last equalled a saved copy,
// so putting the copy back visits those alone.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cassert>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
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

// The sparse array comes in pages, so an entity with a high index costs a pool one page, not
// an array up to its index; pages no entity of the pool falls in all share this empty one.
inline constexpr std::uint32_t sparse_page_size = 1024;
inline constexpr std::uint32_t sparse_npos = 0xFFFFFFFFu;
inline constexpr auto empty_sparse_page = [] {
    std::array<std::uint32_t, sparse_page_size> page{};
    for (auto& ref : page) ref = sparse_npos;
    return page;
}();
// Hands out fixed-size pages carved from blocks that double in size up to a limit: pages
// never move, and a large pool costs a few big allocations rather than thousands of small
// ones (which the C library would hand back to the system and fault in again).
template <typename Value>
class page_allocator {
public:
    explicit page_allocator(std::size_t page_size) : page_size_{page_size} {}

    Value* allocate() {
        if (used_ == block_pages_) {
            block_pages_ = blocks_.empty() ? 1 : std::min<std::size_t>(block_pages_ * 2, max_block_pages);
            blocks_.push_back(std::make_unique_for_overwrite<Value[]>(block_pages_ * page_size_));
            used_ = 0;
        }
        return blocks_.back().get() + page_size_ * used_++;
    }

private:
    static constexpr std::size_t max_block_pages = 64;
    std::size_t page_size_;
    std::size_t block_pages_ = 0;
    std::size_t used_ = 0;
    std::vector<std::unique_ptr<Value[]>> blocks_;
};
}  // namespace internal

// What the registry and views need of a storage without knowing its type.
class base_storage {
public:
    using signal_type = signal<registry&, entity>;
    static constexpr std::uint32_t page_size = 1024;

    base_storage(const base_storage&) = delete;
    base_storage& operator=(const base_storage&) = delete;
    virtual ~base_storage() = default;

    [[nodiscard]] bool contains(entity e) const { return lookup(e) != npos; }
    // Live components, not counting tombstones.
    [[nodiscard]] std::size_t size() const { return count_; }
    // Positions in use, tombstones included: what a view walks.
    [[nodiscard]] std::size_t extent() const { return extent_; }
    // The owner at a position below extent(), or a tombstone.
    [[nodiscard]] entity owner(std::size_t pos) const { return owner_pages_[pos / page_size][pos % page_size]; }
    // The owners of positions page * page_size onwards, contiguous up to the page's end.
    [[nodiscard]] const entity* owners(std::size_t page) const { return owner_pages_[page]; }
    [[nodiscard]] bool has_tombstones() const { return head_ != none; }
    // Whether each of the page's first count positions holds the entity whose index is that
    // position; pools for which that holds have the same owners there without comparing them.
    [[nodiscard]] bool page_in_place(std::size_t page, std::size_t count) const {
        const auto first = page * page_size;
        return first + count <= extent_ && in_place_[page] == std::min<std::size_t>(extent_ - first, page_size);
    }
    // Grows with every erase: a view that saw it unchanged knows no owner left a position.
    [[nodiscard]] std::uint32_t erasures() const { return erasures_; }
    [[nodiscard]] std::uint32_t position(entity e) const {
        assert(contains(e));
        // When every component sits at its entity's index, so does e's: nothing to read.
        return in_place_total_ == count_ ? to_entity(e) : lookup(e);
    }

    // Runs the destroy signal, then erases the component, when the entity has one; returns
    // whether it had.
    bool remove(registry& reg, entity e) {
        const auto pos = lookup(e);
        if (pos == npos) return false;
        if (!on_destroy.empty()) [[unlikely]] {
            remove_signalled(reg, e);
        } else {
            erase_at(e, pos);
        }
        return true;
    }
    // Erases e's component, if any, unless listeners wait for its destruction: then it does
    // nothing and returns false, for the caller to remove() it with the signal.
    bool erase_unobserved(entity e) {
        const auto index = to_entity(e);
        if (index < extent_) {
            auto& slot = owner_ref(index);
            if (slot == e) {
                if (!on_destroy.empty()) return false;
                erase_slot(e, index, slot);
                return true;
            }
        }
        const auto pos = in_place_total_ == count_ ? npos : lookup_sparse(e);
        if (pos == npos) return true;
        if (!on_destroy.empty()) return false;
        erase_at(e, pos);
        return true;
    }
    // Destroys the component without running the destroy signal.
    void erase(entity e) {
        assert(contains(e));
        erase_at(e, lookup(e));
    }

    // A copy of the components and their positions, without the listeners: what restore() takes.
    [[nodiscard]] virtual std::unique_ptr<base_storage> copy_contents() const = 0;
    // Makes the components and positions those of `saved` (a copy_contents() of this type), or
    // empties the pool when there is none; the listeners stay and no signal runs. `copy` names
    // the saved contents: when the pool last equalled that same copy, only the positions marked
    // since are put back.
    virtual void restore(const base_storage* saved, std::uint64_t copy) = 0;
    // The pool equals the saved contents named `copy` now (it was just copied or put back).
    void equals_copy(std::uint64_t copy) {
        clear_marks();
        copy_ = copy;
    }

    // Marks a position as possibly written: a reference to its component was handed out.
    void touch(std::uint32_t pos) {
        marks_[pos / mark_bits] |= std::uint64_t{1} << (pos % mark_bits);
        ++changes_;
    }

    // Moves on whenever a component may have changed (handed out for writing, made, erased or
    // put back), and differs between pools: a reader that noted it and finds it again knows the
    // pool is as it read it.
    [[nodiscard]] std::uint64_t changes() const { return changes_; }

protected:
    using destroy_fn = void (*)(base_storage&, std::uint32_t);
    static constexpr std::uint32_t npos = internal::sparse_npos;
    static constexpr std::uint32_t none = entity_index_mask;

    explicit base_storage(destroy_fn destroy) : destroy_{destroy} {}

    // Every component may have changed at once (the pool emptied or copied whole).
    void changed_whole() { ++changes_; }

    // The position of e's component, or npos. Where most components sit at their entity's
    // index, the owner there is asked first, and when all of them do, the sparse array is not
    // read at all; elsewhere the sparse array is, and the owner only on pages holding some
    // component in place, so a miss does not wait on a random owner. Always inlined: a call
    // around these few loads cost a third of a look-up.
    [[nodiscard, gnu::always_inline]] std::uint32_t lookup(entity e) const {
        if (in_place_total_ * 2 >= count_) {
            if (holds_in_place(e)) return to_entity(e);
            return in_place_total_ == count_ ? npos : lookup_sparse(e);
        }
        const auto pos = lookup_sparse(e);
        if (pos != npos) return pos;
        return in_place_[to_entity(e) / page_size] != 0 && holds_in_place(e) ? to_entity(e) : npos;
    }

    // Takes the position for a new component of e: the oldest tombstone, or a new one at the end.
    std::uint32_t claim(entity e) {
        if (head_ != none) {
            const auto pos = head_;
            auto& slot = owner_ref(pos);
            head_ = to_entity(slot);
            if (head_ == none) tail_ = none;
            slot = e;
            layout_marked_ = true;
            touch(pos);
            return pos;
        }
        const auto pos = extent_;
        if (pos / page_size >= owner_pages_.size()) add_owner_page();
        owner_ref(pos) = e;
        ++extent_;
        layout_marked_ = true;
        touch(pos);
        return pos;
    }
    // Gives the position back when constructing the component failed.
    void unclaim(std::uint32_t pos) {
        if (pos + 1 == extent_) {
            --extent_;
            return;
        }
        // It came off the front of the free list: it goes back there.
        owner_ref(pos) = internal::make_tombstone(head_);
        if (head_ == none) tail_ = pos;
        head_ = pos;
    }
    void commit(entity e, std::uint32_t pos) {
        ++count_;
        if (to_entity(e) == pos) {
            ++in_place_[pos / page_size];
            ++in_place_total_;
        } else {
            own_sparse_entry(to_entity(e)) = to_integral(make_entity(pos, to_version(e)));
        }
    }
    // Takes the owners, positions and free list of `from`, reusing this pool's pages; the
    // components are the caller's to move over.
    void copy_layout(const base_storage& from) {
        for (std::size_t page = from.sparse_.size(); page < sparse_.size(); ++page) {
            if (sparse_[page] != empty_page()) copy_if_different(empty_page(), internal::sparse_page_size, sparse_[page]);
        }
        for (std::size_t page = 0; page < from.sparse_.size(); ++page) {
            if (from.sparse_[page] == empty_page()) {
                if (page < sparse_.size() && sparse_[page] != empty_page()) {
                    copy_if_different(empty_page(), internal::sparse_page_size, sparse_[page]);
                }
                continue;
            }
            own_sparse_entry(static_cast<std::uint32_t>(page * internal::sparse_page_size));
            copy_if_different(from.sparse_[page], internal::sparse_page_size, sparse_[page]);
        }
        const auto pages = (from.extent_ + page_size - 1) / page_size;
        while (owner_pages_.size() < pages) add_owner_page();
        for (std::size_t page = 0; page < pages; ++page) {
            copy_if_different(from.owner_pages_[page], std::min<std::size_t>(page_size, from.extent_ - page * page_size),
                              owner_pages_[page]);
        }
        in_place_ = from.in_place_;
        extent_ = from.extent_;
        head_ = from.head_;
        tail_ = from.tail_;
        count_ = from.count_;
        in_place_total_ = from.in_place_total_;
        erasures_ = from.erasures_;
    }
    template <typename Value>
    static void copy_if_different(const Value* from, std::size_t count, Value* to) {
        if (std::memcmp(from, to, count * sizeof(Value)) != 0) std::copy_n(from, count, to);
    }
    // Calls visit(pos) for each position marked since the pool last equalled the saved copy
    // `copy`, and puts the owners and positions back when any was made or erased; false (and
    // nothing done) when the pool has been set to anything else since.
    template <typename Visit>
    bool restore_marked(const base_storage& from, std::uint64_t copy, Visit visit) {
        if (copy_ == 0 || copy_ != copy) return false;
        for (std::size_t word = 0; word < marks_.size(); ++word) {
            if (marks_[word] != 0) ++changes_;
            for (auto bits = marks_[word]; bits != 0; bits &= bits - 1) {
                visit(static_cast<std::uint32_t>(word * mark_bits + static_cast<std::size_t>(std::countr_zero(bits))));
            }
        }
        if (layout_marked_) copy_layout(from);
        return true;
    }
    void clear_marks() {
        std::fill(marks_.begin(), marks_.end(), 0);
        layout_marked_ = false;
    }
    void clear_layout() {
        for (auto* page : sparse_) {
            if (page != empty_page()) std::fill_n(page, internal::sparse_page_size, npos);
        }
        std::fill(in_place_.begin(), in_place_.end(), 0);
        extent_ = 0;
        head_ = tail_ = none;
        count_ = 0;
        in_place_total_ = 0;
    }

private:
    // Out of line, so a pool nobody listens to keeps the listeners' call off the loop of destroys.
    [[gnu::noinline]] void remove_signalled(registry& reg, entity e) {
        on_destroy.publish(reg, e);
        // A listener may have removed it already, or removed and added it again.
        const auto pos = lookup(e);
        if (pos != npos) erase_at(e, pos);
    }
    [[nodiscard, gnu::always_inline]] bool holds_in_place(entity e) const {
        const auto index = to_entity(e);
        return index < extent_ && owner(index) == e;
    }
    [[nodiscard, gnu::always_inline]] std::uint32_t lookup_sparse(entity e) const {
        const auto index = to_entity(e);
        const auto page = index / internal::sparse_page_size;
        if (page >= sparse_.size()) return npos;
        const auto ref = sparse_[page][index % internal::sparse_page_size];
        return ref != npos && to_version(entity{ref}) == to_version(e) ? to_entity(entity{ref}) : npos;
    }
    // Turns the position of e's component into the newest tombstone.
    void erase_at(entity e, std::uint32_t pos) { erase_slot(e, pos, owner_ref(pos)); }
    void erase_slot(entity e, std::uint32_t pos, entity& slot) {
        layout_marked_ = true;
        touch(pos);
        if (to_entity(e) == pos) {
            --in_place_[pos / page_size];
            --in_place_total_;
        } else {
            sparse_[to_entity(e) / internal::sparse_page_size][to_entity(e) % internal::sparse_page_size] = npos;
        }
        slot = internal::make_tombstone(none);
        --count_;
        ++erasures_;
        if (count_ == 0) {
            // An emptied pool forgets its tombstones and fills from position 0 again, as a new one does.
            extent_ = 0;
            head_ = tail_ = none;
        } else {
            if (tail_ == none) {
                head_ = pos;
            } else {
                owner_ref(tail_) = internal::make_tombstone(pos);
            }
            tail_ = pos;
        }
        if (destroy_) destroy_(*this, pos);
    }

    static std::uint32_t* empty_page() { return const_cast<std::uint32_t*>(internal::empty_sparse_page.data()); }
    std::uint32_t& own_sparse_entry(std::uint32_t index) {
        const auto page = index / internal::sparse_page_size;
        if (page < sparse_.size() && sparse_[page] != empty_page()) [[likely]] {
            return sparse_[page][index % internal::sparse_page_size];
        }
        return own_sparse_page(index);
    }
    [[gnu::noinline]] std::uint32_t& own_sparse_page(std::uint32_t index) {
        const auto page = index / internal::sparse_page_size;
        if (page >= sparse_.size()) sparse_.resize(page + 1, empty_page());
        if (sparse_[page] == empty_page()) {
            auto* fresh = sparse_allocator_.allocate();
            std::fill_n(fresh, internal::sparse_page_size, npos);
            sparse_[page] = fresh;
        }
        return sparse_[page][index % internal::sparse_page_size];
    }

    entity& owner_ref(std::uint32_t pos) { return owner_pages_[pos / page_size][pos % page_size]; }
    // Owner pages and marks grow together, so every position a pool can hold has its mark.
    void add_owner_page() {
        owner_pages_.push_back(owner_allocator_.allocate());
        marks_.resize(owner_pages_.size() * (page_size / mark_bits), 0);
    }

    static constexpr std::uint32_t mark_bits = 64;
    // Each pool counts from its own start, far from any other's.
    static std::uint64_t first_change() {
        static std::atomic<std::uint64_t> pools{0};
        return ++pools << 40;
    }
    // A bit per position handed out for writing, made or erased since the pool last equalled a
    // saved copy (copy_); layout_marked_ when any position was made or erased.
    std::vector<std::uint64_t> marks_;
    bool layout_marked_ = false;
    std::uint64_t copy_ = 0;
    std::uint64_t changes_ = first_change();

    // Entity index -> position and version of a component away from its entity's index, or
    // npos; a page per sparse_page_size indices, the shared empty page (never written) where
    // the pool has no such component.
    std::vector<std::uint32_t*> sparse_;
    // Owner of each position, or a tombstone, in pages like the components': they never move.
    std::vector<entity*> owner_pages_;
    // Per page of positions (every one an entity index can have, so it needs no bounds check),
    // how many hold the entity whose index is the position.
    std::array<std::uint16_t, (entity_index_mask + 1) / page_size> in_place_{};
    std::uint32_t extent_ = 0;
    // The free list runs from the oldest tombstone to the newest, so components taken away
    // and given back in the same order (as systems walking a view do) return to their old
    // positions, in line with the other pools.
    std::uint32_t head_ = none;
    std::uint32_t tail_ = none;
    std::uint32_t count_ = 0;
    std::uint32_t in_place_total_ = 0;
    std::uint32_t erasures_ = 0;
    destroy_fn destroy_;  // null when the type needs no destructor call

public:
    signal_type on_construct;
    signal_type on_update;
    signal_type on_destroy;

private:
    internal::page_allocator<std::uint32_t> sparse_allocator_{internal::sparse_page_size};
    internal::page_allocator<entity> owner_allocator_{page_size};
};

template <typename Type>
class storage final : public base_storage {
    struct alignas(Type) cell {
        std::byte bytes[sizeof(Type)];
    };

public:
    storage() : base_storage{std::is_trivially_destructible_v<Type> ? nullptr : &destroy_at} {}
    ~storage() override { destroy_all(); }

    [[nodiscard]] std::unique_ptr<base_storage> copy_contents() const override {
        auto copy = std::make_unique<storage>();
        copy->copy_components(*this);
        return copy;
    }
    void restore(const base_storage* saved, std::uint64_t copy) override {
        if (saved == nullptr) {
            destroy_all();
            clear_layout();
            changed_whole();
        } else {
            const auto& from = static_cast<const storage&>(*saved);
            if (!restore_marked(from, copy, [&](std::uint32_t pos) { put_back(from, pos); })) {
                copy_components(from);
                changed_whole();
            }
        }
        equals_copy(copy);
    }

    template <typename... Args>
    Type& emplace(entity e, Args&&... args) {
        assert(!contains(e));
        const auto pos = claim(e);
        Type* object;
        try {
            if (pos / page_size == pages_.size()) pages_.push_back(allocator_.allocate());
            object = construct(address(pos), std::forward<Args>(args)...);
        } catch (...) {
            unclaim(pos);
            throw;
        }
        commit(e, pos);
        return *object;
    }

    Type& get(entity e) {
        const auto pos = position(e);
        touch(pos);
        return slot(pos);
    }
    // Read only: marks nothing.
    const Type& get(entity e) const { return slot(position(e)); }
    Type* try_get(entity e) {
        const auto pos = lookup(e);
        if (pos == npos) return nullptr;
        touch(pos);
        return &slot(pos);
    }
    // Read only: marks nothing.
    const Type* try_get(entity e) const {
        const auto pos = lookup(e);
        return pos == npos ? nullptr : &slot(pos);
    }

    // The component at a position of the packed array, which must not be a tombstone.
    Type& at(std::uint32_t pos) {
        touch(pos);
        return slot(pos);
    }
    // The first component of a page: positions page * page_size onwards are contiguous. The
    // caller marks (touch) each position it hands out for writing.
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
    Type& slot(std::uint32_t pos) { return *std::launder(reinterpret_cast<Type*>(address(pos))); }
    const Type& slot(std::uint32_t pos) const {
        return *std::launder(reinterpret_cast<const Type*>(const_cast<storage&>(*this).address(pos)));
    }
    static void destroy_at(base_storage& self, std::uint32_t pos) { static_cast<storage&>(self).slot(pos).~Type(); }
    void destroy_all() {
        if constexpr (!std::is_trivially_destructible_v<Type>) {
            for (std::uint32_t pos = 0; pos < extent(); ++pos) {
                if (!internal::is_tombstone(owner(pos))) slot(pos).~Type();
            }
        }
    }
    [[nodiscard]] bool live(std::uint32_t pos) const { return pos < extent() && !internal::is_tombstone(owner(pos)); }
    // Makes this pool a copy of `from`, writing only what differs: a component equal to the saved
    // one is left alone (compared bytewise, or with == where the type has it), so putting back a
    // world a run barely touched stays cheap and leaves pages shared with a parent process.
    void copy_components(const storage& from) {
        if constexpr (!std::is_copy_constructible_v<Type>) {
            throw std::logic_error("entt::storage: a component type that cannot be copied cannot be saved");
        } else {
            for (std::uint32_t pos = 0; pos < std::max(extent(), from.extent()); ++pos) put_back(from, pos);
            copy_layout(from);
        }
    }
    // The component at pos made the saved one's (or none, where the saved pool has none); the
    // owners and positions are copy_layout's to put back, after every component.
    void put_back(const storage& from, std::uint32_t pos) {
        if constexpr (!std::is_copy_constructible_v<Type>) {
            throw std::logic_error("entt::storage: a component type that cannot be copied cannot be saved");
        } else {
            const bool here = live(pos);
            if (!from.live(pos)) {
                if constexpr (!std::is_trivially_destructible_v<Type>) {
                    if (here) slot(pos).~Type();
                }
                return;
            }
            while (pages_.size() * page_size <= pos) pages_.push_back(allocator_.allocate());
            const Type& saved = from.slot(pos);
            if (!here) {
                ::new (address(pos)) Type(saved);
            } else if (!same(slot(pos), saved)) {
                if constexpr (std::is_copy_assignable_v<Type>) {
                    slot(pos) = saved;
                } else {
                    slot(pos).~Type();
                    ::new (address(pos)) Type(saved);
                }
            }
        }
    }
    static bool same(const Type& current, const Type& saved) {
        if constexpr (std::is_trivially_copyable_v<Type>) {
            return std::memcmp(&current, &saved, sizeof(Type)) == 0;
        } else if constexpr (std::equality_comparable<Type>) {
            return current == saved;
        } else {
            return false;
        }
    }
    void* address(std::uint32_t pos) { return pages_[pos / page_size][pos % page_size].bytes; }

    std::vector<cell*> pages_;
    internal::page_allocator<cell> allocator_{page_size};
};

}  // namespace entt
