// Compile-time bound callbacks (a function or a member function plus its instance)
// and a signal that holds a list of them without duplicates.
#pragma once

#include <algorithm>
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

    // Connecting a slot that is already there keeps the one connection.
    void connect(slot s) {
        if (std::find(slots_.begin(), slots_.end(), s) == slots_.end()) slots_.push_back(s);
    }
    void disconnect(slot s) { slots_.erase(std::remove(slots_.begin(), slots_.end(), s), slots_.end()); }
    void clear() { slots_.clear(); }
    [[nodiscard]] std::size_t size() const { return slots_.size(); }
    [[nodiscard]] bool empty() const { return slots_.empty(); }

    // A copy of the list, so a listener may connect or disconnect while being called.
    void publish(Args... args) const {
        const auto current = slots_;
        for (const auto& s : current) s.thunk(s.instance, args...);
    }

private:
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

private:
    signal_type* sig_;
};

}  // namespace entt
