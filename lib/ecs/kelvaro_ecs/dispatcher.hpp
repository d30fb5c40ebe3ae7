// Synchronous event dispatcher: listeners connect per event type through a sink
// and run, in connection order, inside trigger().
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "delegate.hpp"
#include "registry.hpp"

namespace entt {

// Keeps one handler per event type, found by the type's index and created on first use, whether
// that is connecting, triggering or clearing.
class dispatcher {
public:
    template <typename Event>
    entt::sink<Event&> sink() {
        return entt::sink<Event&>{assure<Event>()};
    }

    template <typename Event>
    void trigger(Event&& event) {
        // Listeners take the event by reference and share this copy: a change made by one reaches
        // the next, but not the caller's object.
        std::decay_t<Event> copy = std::forward<Event>(event);
        assure<std::decay_t<Event>>().publish(copy);
    }

    template <typename Event, typename... Args>
    void trigger(Args&&... args) {
        Event event{std::forward<Args>(args)...};
        assure<Event>().publish(event);
    }

    template <typename Event>
    void clear() {
        // Drops the listeners but keeps the handler, so sinks already handed out still point to a
        // live signal.
        assure<Event>().clear();
    }

private:
    struct base_handler {
        virtual ~base_handler() = default;
    };
    template <typename Event>
    struct handler final : base_handler {
        signal<Event&> sig;
    };

    template <typename Event>
    signal<Event&>& assure() {
        const auto index = internal::type_index<Event>();
        if (index >= handlers_.size()) handlers_.resize(index + 1);
        if (!handlers_[index]) handlers_[index] = std::make_unique<handler<Event>>();
        // The cast holds because a type's index only ever receives that type's handler.
        return static_cast<handler<Event>&>(*handlers_[index]).sig;
    }

    std::vector<std::unique_ptr<base_handler>> handlers_;
};

}  // namespace entt
