// The entity registry: creation and recycling of handles, component storage per
// type, views over several types, construct/update/destroy signals, and a saved copy of
// its contents to put back.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "delegate.hpp"
#include "entity.hpp"
#include "storage.hpp"

namespace entt {

namespace internal {
inline std::size_t next_type_index() {
    static std::atomic<std::size_t> counter{0};
    return counter++;
}
inline constexpr std::size_t unassigned_type_index = static_cast<std::size_t>(-1);
// A type's index, assigned on first use. Constant-initialised, so look-ups read it with no
// guard and no call: a call anywhere in a loop of look-ups makes the compiler keep the loop's
// own values in memory around it.
template <typename Type>
inline std::atomic<std::size_t> type_slot{unassigned_type_index};
template <typename Type>
std::size_t type_index() {
    auto index = type_slot<Type>.load(std::memory_order_relaxed);
    if (index == unassigned_type_index) {
        const auto fresh = next_type_index();
        // Another thread may have assigned one meanwhile: theirs stands, and `index` holds it.
        if (type_slot<Type>.compare_exchange_strong(index, fresh, std::memory_order_relaxed)) index = fresh;
    }
    return index;
}
}  // namespace internal

template <typename... Type>
struct exclude_t {};
template <typename... Type>
inline constexpr exclude_t<Type...> exclude{};

template <typename... Component>
class basic_view;

// A view of `const` components reads them: it hands out const references and marks nothing,
// so a pool's changes() stays put while it is walked.
template <typename... Component, typename... Exclude>
class basic_view<std::tuple<Component...>, std::tuple<Exclude...>> {
    template <typename Type>
    using pool_type = storage<std::remove_const_t<Type>>;
    template <std::size_t Index>
    using component_at = std::tuple_element_t<Index, std::tuple<Component...>>;
    template <std::size_t Index>
    static constexpr bool writable = !std::is_const_v<component_at<Index>>;

public:
    basic_view(pool_type<Component>&... pools, storage<Exclude>&... excluded)
        : pools_{&pools...}, excluded_{&excluded...} {
        const std::size_t extents[] = {pools.extent()...};
        lead_ = static_cast<std::size_t>(std::min_element(std::begin(extents), std::end(extents)) - std::begin(extents));
    }

    [[nodiscard]] bool contains(entity e) const {
        return (std::get<pool_type<Component>*>(pools_)->contains(e) && ...) &&
               !(std::get<storage<Exclude>*>(excluded_)->contains(e) || ...);
    }

    template <typename... Type>
    decltype(auto) get(entity e) const {
        if constexpr (sizeof...(Type) == 0) {
            return std::forward_as_tuple(fetch<Component>(e)...);
        } else if constexpr (sizeof...(Type) == 1) {
            return (fetch<Type>(e), ...);
        } else {
            return std::forward_as_tuple(fetch<Type>(e)...);
        }
    }

    // Walks the shortest pool back to front by position, so the current entity may be
    // destroyed or lose a component: that only leaves a tombstone behind.
    template <typename Func>
    void each(Func func) const {
        walk_from_lead(func, std::index_sequence_for<Component...>{});
    }

    // Iteration over a snapshot of the matching entities.
    [[nodiscard]] std::vector<entity> entities() const {
        std::vector<entity> out;
        const auto& lead = lead_pool();
        for (auto pos = lead.extent(); pos > 0; --pos) {
            const auto e = lead.owner(pos - 1);
            if (!internal::is_tombstone(e) && contains(e)) out.push_back(e);
        }
        return out;
    }

    // Range-for support: iterates a snapshot, so the loop body may change the registry. A
    // snapshot of a few entities stays inside the view, with no allocation.
    const entity* begin() const {
        const auto& lead = lead_pool();
        std::size_t count = 0;
        snapshot_.clear();
        for (auto pos = lead.extent(); pos > 0; --pos) {
            const auto e = lead.owner(pos - 1);
            if (internal::is_tombstone(e) || !contains(e)) continue;
            if (count == inline_snapshot_.size() && snapshot_.empty()) {
                snapshot_.assign(inline_snapshot_.begin(), inline_snapshot_.end());
            }
            if (count < inline_snapshot_.size() && snapshot_.empty()) {
                inline_snapshot_[count] = e;
            } else {
                snapshot_.push_back(e);
            }
            ++count;
        }
        first_ = snapshot_.empty() ? inline_snapshot_.data() : snapshot_.data();
        last_ = first_ + count;
        return first_;
    }
    const entity* end() const { return last_; }

    [[nodiscard]] std::size_t size_hint() const { return lead_pool().extent(); }

private:
    // The component as the view names it: a const one through the pool's read-only get.
    template <typename Type>
    decltype(auto) fetch(entity e) const {
        auto& pool = *std::get<pool_type<Type>*>(pools_);
        if constexpr (std::is_const_v<Type>) {
            return std::as_const(pool).get(e);
        } else {
            return pool.get(e);
        }
    }
    template <std::size_t Index>
    component_at<Index>* page_of(std::size_t page) const {
        return std::get<Index>(pools_)->page(page);
    }
    template <std::size_t Index>
    void touch_if_writable(std::uint32_t pos) const {
        if constexpr (writable<Index>) std::get<Index>(pools_)->touch(pos);
    }

    template <typename Func, typename... Type>
    static void call(Func& func, entity e, Type&... components) {
        if constexpr (std::is_invocable_v<Func&, entity, Type&...>) {
            func(e, components...);
        } else {
            func(components...);
        }
    }

    template <typename Func, std::size_t... Index>
    void walk_from_lead(Func& func, std::index_sequence<Index...>) const {
        ((lead_ == Index ? walk<Index>(func, std::index_sequence<Index...>{}) : void()), ...);
    }

    // A page at a time. Where the other pools hold the same owners at the same positions and
    // the lead has no tombstone, the page is a straight loop over the components.
    template <std::size_t Lead, typename Func, std::size_t... Index>
    void walk(Func& func, std::index_sequence<Index...> indices) const {
        constexpr std::size_t page_size = base_storage::page_size;
        const std::size_t extent = std::get<Lead>(pools_)->extent();
        for (auto page = (extent + page_size - 1) / page_size; page-- > 0;) {
            auto count = std::min(extent - page * page_size, page_size);
            if (lined_up<Lead>(page, count, indices)) count = walk_lined_up<Lead>(func, page, count, indices);
            walk_checked<Lead>(func, page, count, indices);
        }
    }

    template <std::size_t Lead, std::size_t... Index>
    bool lined_up(std::size_t page, std::size_t count, std::index_sequence<Index...>) const {
        if constexpr (sizeof...(Exclude) > 0) {
            return false;
        } else {
            if ((std::get<Index>(pools_)->page_in_place(page, count) && ...)) return true;
            const auto& lead = *std::get<Lead>(pools_);
            const auto* owners = lead.owners(page);
            const auto end = page * base_storage::page_size + count;
            if (lead.has_tombstones()) {
                bool tombstone = false;
                for (std::size_t i = 0; i < count; ++i) tombstone |= internal::is_tombstone(owners[i]);
                if (tombstone) return false;
            }
            const auto same_owners = [&](const base_storage& other) {
                return &other == &lead ||
                       (end <= other.extent() && std::memcmp(owners, other.owners(page), count * sizeof(entity)) == 0);
            };
            return (same_owners(*std::get<Index>(pools_)) && ...);
        }
    }

    // Visits the page from the end until an erase in one of the pools may have broken the line-up;
    // returns how many positions from the start of the page are left unvisited.
    template <std::size_t Lead, typename Func, std::size_t... Index>
    std::size_t walk_lined_up(Func& func, std::size_t page, std::size_t count, std::index_sequence<Index...>) const {
        const std::uint32_t erasures[] = {std::get<Index>(pools_)->erasures()...};
        const auto components = std::make_tuple(page_of<Index>(page)...);
        const auto* owners = std::get<Lead>(pools_)->owners(page);
        const auto first = static_cast<std::uint32_t>(page * base_storage::page_size);
        for (auto offset = count; offset-- > 0;) {
            if (((std::get<Index>(pools_)->erasures() != erasures[Index]) || ...)) return offset + 1;
            (touch_if_writable<Index>(first + static_cast<std::uint32_t>(offset)), ...);
            call(func, owners[offset], std::get<Index>(components)[offset]...);
        }
        return 0;
    }

    // Visits the first count positions of the page from the end, checking each owner.
    template <std::size_t Lead, typename Func, std::size_t... Index>
    void walk_checked(Func& func, std::size_t page, std::size_t count, std::index_sequence<Index...>) const {
        auto* const lead_components = page_of<Lead>(page);
        const auto* owners = std::get<Lead>(pools_)->owners(page);
        for (auto offset = count; offset-- > 0;) {
            const auto e = owners[offset];
            if (internal::is_tombstone(e)) continue;
            if (!((Index == Lead || std::get<Index>(pools_)->contains(e)) && ...)) continue;
            if ((std::get<storage<Exclude>*>(excluded_)->contains(e) || ...)) continue;
            touch_if_writable<Lead>(static_cast<std::uint32_t>(page * base_storage::page_size + offset));
            call(func, e, component<Index, Lead>(e, lead_components[offset])...);
        }
    }

    template <std::size_t Index, std::size_t Lead, typename LeadType>
    decltype(auto) component(entity e, LeadType& lead_component) const {
        if constexpr (Index == Lead) {
            return lead_component;
        } else {
            return fetch<component_at<Index>>(e);
        }
    }

    [[nodiscard]] const base_storage& lead_pool() const {
        const base_storage* pools[] = {std::get<pool_type<Component>*>(pools_)...};
        return *pools[lead_];
    }

    std::tuple<pool_type<Component>*...> pools_;
    std::tuple<storage<Exclude>*...> excluded_;
    std::size_t lead_;
    mutable std::array<entity, 16> inline_snapshot_;
    mutable std::vector<entity> snapshot_;
    mutable const entity* first_ = nullptr;
    mutable const entity* last_ = nullptr;
};

// A registry's entities and components at one moment, for registry::restore: a
// simulation saves its prepared world once and puts it back after each run.
class registry_contents {
    friend class registry;
    std::uint64_t id_ = 0;  // names this copy for the pools' marks
    std::vector<entity> entities_;
    std::uint32_t head_ = entity_index_mask;
    std::uint32_t tail_ = entity_index_mask;
    std::size_t alive_ = 0;
    std::vector<std::unique_ptr<base_storage>> pools_;  // by type index, null where there was no pool
};

class registry {
public:
    registry() = default;
    registry(const registry&) = delete;
    registry& operator=(const registry&) = delete;
    ~registry() { pools_.clear(); }

    entity create() {
        if (head_ != none) {
            const auto index = head_;
            written(index);
            head_ = to_entity(entities_[index]);
            if (head_ == none) tail_ = none;
            entities_[index] = make_entity(index, to_version(entities_[index]));
            ++alive_;
            return entities_[index];
        }
        if (entities_.size() == none) throw std::length_error("entt::registry: every entity index is in use");
        written(static_cast<std::uint32_t>(entities_.size()));
        const auto e = make_entity(static_cast<std::uint32_t>(entities_.size()), 0);
        entities_.push_back(e);
        ++alive_;
        return e;
    }

    [[nodiscard]] bool valid(entity e) const {
        const auto index = to_entity(e);
        return index < entities_.size() && entities_[index] == e;
    }

    // Removes every component (running destroy signals), then recycles the index with a new version.
    void destroy(entity e) {
        if (!valid(e)) return;
        // Pools nobody listens to are emptied of e in a loop with no call in it.
        const auto* const pools = pools_.data();
        const auto count = pools_.size();
        std::size_t i = 0;
        while (i < count && (!pools[i] || pools[i]->erase_unobserved(e))) ++i;
        if (i < count) {
            // By index: a destroy listener may touch a component type seen for the first time, which grows pools_.
            for (; i < pools_.size(); ++i) {
                if (auto* pool = pools_[i].get()) pool->remove(*this, e);
            }
            // A destroy listener may have destroyed the entity already.
            if (!valid(e)) return;
        }
        // The free list runs through the entity array, a free slot holding the next free index,
        // oldest first: with the pools' tombstones also reused oldest first, an entity made in
        // place of others gets its components back at its own index, in line across the pools.
        const auto index = to_entity(e);
        written(index);
        entities_[index] = make_entity(none, next_version(to_version(e)));
        if (tail_ == none) {
            head_ = index;
        } else {
            written(tail_);
            entities_[tail_] = make_entity(index, to_version(entities_[tail_]));
        }
        tail_ = index;
        --alive_;
    }

    [[nodiscard]] std::size_t alive() const { return alive_; }

    // Copies every entity and component (not the listeners). Throws std::logic_error when a
    // component type in use cannot be copied.
    [[nodiscard]] registry_contents save() const {
        static std::atomic<std::uint64_t> copies{0};
        registry_contents saved;
        saved.id_ = ++copies;
        saved.entities_ = entities_;
        saved.head_ = head_;
        saved.tail_ = tail_;
        saved.alive_ = alive_;
        saved.pools_.resize(pools_.size());
        for (std::size_t i = 0; i < pools_.size(); ++i) {
            if (pools_[i]) {
                saved.pools_[i] = pools_[i]->copy_contents();
                pools_[i]->equals_copy(saved.id_);
            }
        }
        entities_copy_ = saved.id_;
        written_from_ = none;
        return saved;
    }

    // Puts back what save() copied: the same handles, versions, free list and components at
    // the same positions, so iteration runs in the same order. Pools made since are emptied;
    // listeners stay connected and no signal runs. References into the pools are invalidated:
    // a pool puts back only the components it handed out since it last equalled the copy.
    void restore(const registry_contents& saved) {
        for (std::size_t i = 0; i < pools_.size(); ++i) {
            if (pools_[i]) pools_[i]->restore(i < saved.pools_.size() ? saved.pools_[i].get() : nullptr, saved.id_);
        }
        if (entities_copy_ == saved.id_) {
            // Only created and destroyed since: the handles below the lowest one written are as saved.
            if (written_from_ != none) {
                entities_.resize(saved.entities_.size());
                if (written_from_ < entities_.size()) {
                    std::copy(saved.entities_.begin() + written_from_, saved.entities_.end(),
                              entities_.begin() + written_from_);
                }
            }
        } else if (entities_.size() != saved.entities_.size() ||
                   (!entities_.empty() &&
                    std::memcmp(entities_.data(), saved.entities_.data(), entities_.size() * sizeof(entity)) != 0)) {
            entities_ = saved.entities_;
        }
        entities_copy_ = saved.id_;
        written_from_ = none;
        head_ = saved.head_;
        tail_ = saved.tail_;
        alive_ = saved.alive_;
    }

    // Destroys every entity, lowest index first, so the next ones made get the indices in the
    // order a new registry gives them.
    void clear() {
        for (std::uint32_t index = 0; index < entities_.size(); ++index) {
            const auto e = entities_[index];
            if (to_entity(e) == index) destroy(e);
        }
    }

    template <typename Type, typename... Args>
    Type& emplace(entity e, Args&&... args) {
        auto& pool = assure<Type>();
        auto& component = pool.emplace(e, std::forward<Args>(args)...);
        pool.on_construct.publish(*this, e);
        return component;
    }

    template <typename Type, typename... Args>
    Type& emplace_or_replace(entity e, Args&&... args) {
        auto& pool = assure<Type>();
        if (pool.contains(e)) return replace<Type>(e, std::forward<Args>(args)...);
        return emplace<Type>(e, std::forward<Args>(args)...);
    }

    template <typename Type, typename... Args>
    Type& replace(entity e, Args&&... args) {
        auto& pool = assure<Type>();
        auto& component = pool.get(e);
        if constexpr (std::is_aggregate_v<Type>) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
            component = Type{std::forward<Args>(args)...};
#pragma GCC diagnostic pop
        } else {
            component = Type(std::forward<Args>(args)...);
        }
        pool.on_update.publish(*this, e);
        return component;
    }

    // Applies the functions to the component, then runs the update signal.
    template <typename Type, typename... Func>
    Type& patch(entity e, Func&&... func) {
        auto& pool = assure<Type>();
        auto& component = pool.get(e);
        (std::forward<Func>(func)(component), ...);
        pool.on_update.publish(*this, e);
        return component;
    }

    template <typename Type, typename... Args>
    Type& get_or_emplace(entity e, Args&&... args) {
        if (auto* component = assure<Type>().try_get(e)) return *component;
        return emplace<Type>(e, std::forward<Args>(args)...);
    }

    template <typename... Type>
    decltype(auto) get(entity e) {
        if constexpr (sizeof...(Type) == 1) {
            return (assure<Type>().get(e), ...);
        } else {
            return std::forward_as_tuple(assure<Type>().get(e)...);
        }
    }

    // Read only: the components are not marked as possibly written.
    template <typename... Type>
    decltype(auto) get(entity e) const {
        if constexpr (sizeof...(Type) == 1) {
            return (read_pool<Type>().get(e), ...);
        } else {
            return std::forward_as_tuple(read_pool<Type>().get(e)...);
        }
    }

    template <typename Type>
    Type* try_get(entity e) {
        auto* pool = find<Type>();
        return pool ? pool->try_get(e) : nullptr;
    }
    // Read only: the component is not marked as possibly written.
    template <typename Type>
    const Type* try_get(entity e) const {
        const auto* pool = find<Type>();
        return pool ? pool->try_get(e) : nullptr;
    }

    // The pool's change count (see base_storage::changes); 0 before the type has a pool.
    template <typename Type>
    [[nodiscard]] std::uint64_t changes() const {
        const auto* pool = find<Type>();
        return pool ? pool->changes() : 0;
    }

    // Returns how many of the types were removed; destroy signals run first.
    template <typename... Type>
    std::size_t remove(entity e) {
        std::size_t count = 0;
        ((count += remove_one(assure<Type>(), e)), ...);
        return count;
    }

    // As remove, for types the entity is expected to have.
    template <typename... Type>
    void erase(entity e) {
        (remove_one(assure<Type>(), e), ...);
    }

    template <typename... Type>
    [[nodiscard]] bool all_of(entity e) const {
        return (has<Type>(e) && ...);
    }

    template <typename... Type>
    [[nodiscard]] bool any_of(entity e) const {
        return (has<Type>(e) || ...);
    }

    template <typename... Component, typename... Exclude>
    basic_view<std::tuple<Component...>, std::tuple<Exclude...>> view(exclude_t<Exclude...> = {}) {
        return {assure<std::remove_const_t<Component>>()..., assure<Exclude>()...};
    }

    template <typename Type>
    [[nodiscard]] std::size_t size() {
        return assure<Type>().size();
    }

    template <typename Type>
    sink<registry&, entity> on_construct() {
        return sink<registry&, entity>{assure<Type>().on_construct};
    }
    template <typename Type>
    sink<registry&, entity> on_update() {
        return sink<registry&, entity>{assure<Type>().on_update};
    }
    template <typename Type>
    sink<registry&, entity> on_destroy() {
        return sink<registry&, entity>{assure<Type>().on_destroy};
    }

    template <typename Type>
    storage<Type>& storage_for() {
        return assure<Type>();
    }

private:
    static constexpr std::uint32_t none = entity_index_mask;

    std::size_t remove_one(base_storage& pool, entity e) { return pool.remove(*this, e) ? 1 : 0; }

    template <typename Type>
    [[nodiscard]] bool has(entity e) const {
        const auto* pool = find<Type>();
        return pool && pool->contains(e);
    }

    // The type's pool, or null when this registry has none yet.
    template <typename Type>
    storage<Type>* find() const {
        const auto index = internal::type_slot<Type>.load(std::memory_order_relaxed);
        return index < pools_.size() ? static_cast<storage<Type>*>(pools_[index].get()) : nullptr;
    }

    template <typename Type>
    const storage<Type>& read_pool() const {
        const auto* pool = find<Type>();
        assert(pool != nullptr);
        return *pool;
    }

    template <typename Type>
    storage<Type>& assure() {
        if (auto* pool = find<Type>()) [[likely]] return *pool;
        return make_pool<Type>();
    }

    // Out of line and cold, so a look-up that finds its pool has no call on its path.
    template <typename Type>
    [[gnu::noinline, gnu::cold]] storage<Type>& make_pool() {
        static_assert(std::is_same_v<Type, std::decay_t<Type>>, "component types are plain records");
        const auto index = internal::type_index<Type>();
        if (index >= pools_.size()) pools_.resize(index + 1);
        pools_[index] = std::make_unique<storage<Type>>();
        return static_cast<storage<Type>&>(*pools_[index]);
    }

    std::vector<entity> entities_;  // live handles, and the free list through the free slots
    // The handle at `index` is about to change.
    void written(std::uint32_t index) { written_from_ = std::min(written_from_, index); }

    mutable std::uint64_t entities_copy_ = 0;  // the saved copy entities_ last equalled, but for what was written since
    mutable std::uint32_t written_from_ = none;  // the lowest handle written since, or none
    std::uint32_t head_ = none;     // oldest free index
    std::uint32_t tail_ = none;     // newest free index
    std::size_t alive_ = 0;
    std::vector<std::unique_ptr<base_storage>> pools_;
};

}  // namespace entt
