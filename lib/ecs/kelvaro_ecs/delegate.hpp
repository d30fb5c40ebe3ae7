// Compile-time bound callbacks (a function or a member function plus its instance)
// and a signal that holds a list of them without duplicates.
#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace entt {

template <typename... Args>
class signal {
public:
    using thunk_type = void (*)(void*, Args...);

    struct slot {
        thunk_type thunk;
        void* instance;
        bool operator==(const slot&) const = default;
    };

    template <auto Candidate>
    static void free_thunk(void*, Args... args) {
        std::invoke(Candidate, std::forward<Args>(args)...);
    }

    template <auto Candidate, typename Type>
    static void member_thunk(void* instance, Args... args) {
        std::invoke(Candidate, *static_cast<Type*>(instance), std::forward<Args>(args)...);
    }

    // Connecting a slot that is already there moves it to the end: it runs last, once.
    void connect(slot s) {
        disconnect(s);
        slots_.push_back(s);
    }
    void disconnect(slot s) { slots_.erase(std::remove(slots_.begin(), slots_.end(), s), slots_.end()); }
    void clear() { slots_.clear(); }
    [[nodiscard]] std::size_t size() const { return slots_.size(); }
    [[nodiscard]] bool empty() const { return slots_.empty(); }
    [[nodiscard]] bool holds(slot s) const { return std::find(slots_.begin(), slots_.end(), s) != slots_.end(); }

    // Calls a copy of the list, so a listener may connect or disconnect while being called;
    // the copy lives on the stack unless the list is long.
    void publish(Args... args) const {
        const auto count = slots_.size();
        if (count == 0) return;
        if (count == 1) {
            const auto only = slots_.front();
            only.thunk(only.instance, args...);
            return;
        }
        if (count > inline_slots) {
            const auto current = slots_;
            for (const auto& s : current) s.thunk(s.instance, args...);
            return;
        }
        std::array<slot, inline_slots> current;
        std::copy(slots_.begin(), slots_.end(), current.begin());
        for (std::size_t i = 0; i < count; ++i) current[i].thunk(current[i].instance, args...);
    }

private:
    static constexpr std::size_t inline_slots = 8;
    std::vector<slot> slots_;
};

// The sink of a signal: the only way callers connect to it.
template <typename... Args>
class sink {
public:
    using signal_type = signal<Args...>;
    explicit sink(signal_type& sig) : sig_{&sig} {}

    template <auto Candidate>
    void connect() { sig_->connect({&signal_type::template free_thunk<Candidate>, nullptr}); }

    template <auto Candidate, typename Type>
    void connect(Type& instance) {
        sig_->connect({&signal_type::template member_thunk<Candidate, Type>, &instance});
    }

    template <auto Candidate>
    void disconnect() { sig_->disconnect({&signal_type::template free_thunk<Candidate>, nullptr}); }

    template <auto Candidate, typename Type>
    void disconnect(Type& instance) {
        sig_->disconnect({&signal_type::template member_thunk<Candidate, Type>, &instance});
    }

    [[nodiscard]] bool empty() const { return sig_->empty(); }

    // Whether the function is the signal's one and only listener: then what publishing does
    // is what the function does.
    template <auto Candidate>
    [[nodiscard]] bool only() const {
        return sig_->size() == 1 && sig_->holds({&signal_type::template free_thunk<Candidate>, nullptr});
    }

private:
    signal_type* sig_;
};

}  // namespace entt
