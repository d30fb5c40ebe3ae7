// A list that is empty in nearly every record that holds one (what stands on a tile): one
// pointer wide, its elements on the heap only once there are any. Reads as a vector.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace util {

template <typename T>
class CompactList {
public:
    CompactList() = default;
    CompactList(const CompactList& other) : items_{other.empty() ? nullptr : std::make_unique<std::vector<T>>(*other.items_)} {}
    CompactList& operator=(const CompactList& other) {
        if (this == &other) return *this;
        if (other.empty()) {
            items_.reset();
        } else if (items_) {
            *items_ = *other.items_;
        } else {
            items_ = std::make_unique<std::vector<T>>(*other.items_);
        }
        return *this;
    }
    CompactList(CompactList&&) noexcept = default;
    CompactList& operator=(CompactList&&) noexcept = default;
    ~CompactList() = default;

    operator const std::vector<T>&() const { return items_ ? *items_ : none(); }  // NOLINT: reads as a vector

    [[nodiscard]] bool empty() const { return !items_ || items_->empty(); }
    [[nodiscard]] std::size_t size() const { return items_ ? items_->size() : 0; }
    const T& operator[](std::size_t index) const { return (*items_)[index]; }
    T& operator[](std::size_t index) { return (*items_)[index]; }
    const T* begin() const { return items_ ? items_->data() : nullptr; }
    const T* end() const { return items_ ? items_->data() + items_->size() : nullptr; }
    T* begin() { return items_ ? items_->data() : nullptr; }
    T* end() { return items_ ? items_->data() + items_->size() : nullptr; }

    void push_back(const T& item) {
        if (!items_) items_ = std::make_unique<std::vector<T>>();
        items_->push_back(item);
    }
    // Removes [first, last), pointers into this list; the heap part goes with the last element.
    T* erase(T* first, T* last) {
        if (first == last) return first;
        const auto at = first - items_->data();
        items_->erase(items_->begin() + at, items_->begin() + (last - items_->data()));
        if (items_->empty()) {
            items_.reset();
            return nullptr;
        }
        return items_->data() + at;
    }
    void clear() { items_.reset(); }

    bool operator==(const CompactList& other) const {
        return size() == other.size() && (empty() || *items_ == *other.items_);
    }

private:
    static const std::vector<T>& none() {
        static const std::vector<T> empty;
        return empty;
    }
    std::unique_ptr<std::vector<T>> items_;
};

}  // namespace util
