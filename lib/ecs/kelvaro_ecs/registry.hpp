// The entity registry: creation and recycling of handles, component storage per
// type, views over several types, and construct/update/destroy signals.
#pragma once

#include <algorithm>
#include <atomic>
#include <memory>
#include <tuple>
#include <type_traits>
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
template <typename Type>
std::size_t type_index() {
    static const std::size_t value = next_type_index();
    return value;
}
}  // namespace internal

template <typename... Type>
struct exclude_t {};
template <typename... Type>
inline constexpr exclude_t<Type...> exclude{};

template <typename... Component>
class basic_view;

template <typename... Component, typename... Exclude>
class basic_view<std::tuple<Component...>, std::tuple<Exclude...>> {
public:
    basic_view(storage<std::remove_const_t<Component>>&... pools, storage<Exclude>&... excluded)
        : pools_{&pools...}, excluded_{&excluded...} {
        const base_storage* smallest = std::get<0>(pools_);
        ((smallest = pools.size() < smallest->size() ? &pools : smallest), ...);
        lead_ = smallest;
    }

    [[nodiscard]] bool contains(entity e) const {
        return (std::get<storage<std::remove_const_t<Component>>*>(pools_)->contains(e) && ...) &&
               !(std::get<storage<Exclude>*>(excluded_)->contains(e) || ...);
    }

    template <typename... Type>
    decltype(auto) get(entity e) const {
        if constexpr (sizeof...(Type) == 0) {
            return std::forward_as_tuple(std::get<storage<std::remove_const_t<Component>>*>(pools_)->get(e)...);
        } else if constexpr (sizeof...(Type) == 1) {
            return (std::get<storage<std::remove_const_t<Type>>*>(pools_)->get(e), ...);
        } else {
            return std::forward_as_tuple(std::get<storage<std::remove_const_t<Type>>*>(pools_)->get(e)...);
        }
    }

    // Visits back to front, so the current entity may be destroyed or lose a component.
    template <typename Func>
    void each(Func func) const {
        const auto& list = lead_->entities();
        for (auto pos = list.size(); pos > 0; --pos) {
            if (pos > list.size()) continue;
            const auto e = list[pos - 1];
            if (!contains(e)) continue;
            if constexpr (std::is_invocable_v<Func, entity, Component&...>) {
                func(e, std::get<storage<std::remove_const_t<Component>>*>(pools_)->get(e)...);
            } else {
                func(std::get<storage<std::remove_const_t<Component>>*>(pools_)->get(e)...);
            }
        }
    }

    // Iteration over a snapshot of the matching entities.
    [[nodiscard]] std::vector<entity> entities() const {
        std::vector<entity> out;
        const auto& list = lead_->entities();
        for (auto pos = list.size(); pos > 0; --pos) {
            if (contains(list[pos - 1])) out.push_back(list[pos - 1]);
        }
        return out;
    }

    // Range-for support: iterates a snapshot, so the loop body may change the registry.
    auto begin() const {
        snapshot_ = entities();
        return snapshot_.cbegin();
    }
    auto end() const { return snapshot_.cend(); }

    [[nodiscard]] std::size_t size_hint() const { return lead_->size(); }

private:
    std::tuple<storage<std::remove_const_t<Component>>*...> pools_;
    std::tuple<storage<Exclude>*...> excluded_;
    const base_storage* lead_;
    mutable std::vector<entity> snapshot_;
};

class registry {
public:
    registry() = default;
    registry(const registry&) = delete;
    registry& operator=(const registry&) = delete;
    ~registry() { pools_.clear(); }

    entity create() {
        if (!free_.empty()) {
            const auto index = free_.back();
            free_.pop_back();
            const auto e = make_entity(index, to_version(entities_[index]));
            entities_[index] = e;
            return e;
        }
        const auto e = make_entity(static_cast<std::uint32_t>(entities_.size()), 0);
        entities_.push_back(e);
        return e;
    }

    [[nodiscard]] bool valid(entity e) const {
        const auto index = to_entity(e);
        return index < entities_.size() && entities_[index] == e && e != null;
    }

    // Removes every component (running destroy signals), then recycles the index with a new version.
    void destroy(entity e) {
        if (!valid(e)) return;
        // By index: a destroy listener may touch a component type seen for the first time, which grows pools_.
        for (std::size_t i = 0; i < pools_.size(); ++i) {
            if (pools_[i] && pools_[i]->contains(e)) pools_[i]->remove(*this, e);
        }
        const auto index = to_entity(e);
        auto version = (to_version(e) + 1) & entity_version_mask;
        entities_[index] = make_entity(entity_index_mask, version);
        free_.push_back(index);
    }

    [[nodiscard]] std::size_t alive() const { return entities_.size() - free_.size(); }

    void clear() {
        for (std::size_t index = entities_.size(); index > 0; --index) {
            const auto e = make_entity(static_cast<std::uint32_t>(index - 1), to_version(entities_[index - 1]));
            if (valid(e)) destroy(e);
        }
    }

    template <typename Type, typename... Args>
    Type& emplace(entity e, Args&&... args) {
        auto& pool = assure<Type>();
        pool.emplace(e, std::forward<Args>(args)...);
        pool.on_construct.publish(*this, e);
        return pool.get(e);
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
        if constexpr (std::is_aggregate_v<Type>) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
            pool.get(e) = Type{std::forward<Args>(args)...};
#pragma GCC diagnostic pop
        } else {
            pool.get(e) = Type(std::forward<Args>(args)...);
        }
        pool.on_update.publish(*this, e);
        return pool.get(e);
    }

    // Applies the functions to the component, then runs the update signal.
    template <typename Type, typename... Func>
    Type& patch(entity e, Func&&... func) {
        auto& pool = assure<Type>();
        auto& component = pool.get(e);
        (std::forward<Func>(func)(component), ...);
        pool.on_update.publish(*this, e);
        return pool.get(e);
    }

    template <typename Type, typename... Args>
    Type& get_or_emplace(entity e, Args&&... args) {
        auto& pool = assure<Type>();
        if (pool.contains(e)) return pool.get(e);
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

    template <typename Type>
    Type* try_get(entity e) {
        return assure<Type>().try_get(e);
    }

    // Returns how many of the types were removed; destroy signals run first.
    template <typename... Type>
    std::size_t remove(entity e) {
        std::size_t count = 0;
        ((count += assure<Type>().contains(e) ? (assure<Type>().remove(*this, e), 1u) : 0u), ...);
        return count;
    }

    template <typename... Type>
    void erase(entity e) {
        (assure<Type>().remove(*this, e), ...);
    }

    template <typename... Type>
    [[nodiscard]] bool all_of(entity e) {
        return (assure<Type>().contains(e) && ...);
    }

    template <typename... Type>
    [[nodiscard]] bool any_of(entity e) {
        return (assure<Type>().contains(e) || ...);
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
    template <typename Type>
    storage<Type>& assure() {
        static_assert(std::is_same_v<Type, std::decay_t<Type>>, "component types are plain records");
        const auto index = internal::type_index<Type>();
        if (index >= pools_.size()) pools_.resize(index + 1);
        if (!pools_[index]) pools_[index] = std::make_unique<storage<Type>>();
        return static_cast<storage<Type>&>(*pools_[index]);
    }

    std::vector<entity> entities_;
    std::vector<std::uint32_t> free_;
    std::vector<std::unique_ptr<base_storage>> pools_;
};

}  // namespace entt
