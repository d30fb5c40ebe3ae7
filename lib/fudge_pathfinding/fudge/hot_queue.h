// A two-level open list: the current priority band is a heap, farther bands wait unsorted in buckets.
#pragma once

#include <cassert>
#include <cstddef>
#include <deque>
#include <vector>

#include "priority_queue.h"

namespace fudge {

// Hot is the heap type of the current band (a BinaryHeap over the same elements).
template <typename Element, typename Priority, typename Hot>
class HotQueue : public PriorityQueue<Element, Priority> {
public:
    void insert(Element e) override {
        ++count_;
        const int b = band(e);
        // The first element inserted sets the hot band, so a search starting at a high priority
        // needs no empty buckets below it.
        if (threshold_ < 0) {
            threshold_ = b;
        }
        if (b <= threshold_) {
            hot_.insert(e);
            return;
        }
        // cold_[k] holds band threshold_ + 1 + k. With threshold_ 2, an element of band 5 gives
        // index 3, so cold_ grows to three buckets and the element goes into cold_[2].
        const auto index = static_cast<std::size_t>(b - threshold_);
        if (cold_.size() < index) {
            cold_.resize(index);
        }
        cold_[index - 1].push_back(e);
    }

    Element remove_front() override {
        keep_hot();
        --count_;
        return hot_.remove_front();
    }

    Element front() override {
        keep_hot();
        return hot_.front();
    }

    // The result is a position inside the hot heap or inside one bucket, depending on the band of
    // e, and -1 if e is absent.
    int find(Element e) override {
        const int b = band(e);
        if (b <= threshold_) {
            return hot_.find(e);
        }
        const auto index = static_cast<std::size_t>(b - threshold_ - 1);
        if (index >= cold_.size()) {
            return -1;
        }
        const auto& bucket = cold_[index];
        for (std::size_t i = 0; i < bucket.size(); ++i) {
            if (bucket[i] == e) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    void increase_priority(Element e, Priority p) override {
        if (band(e) <= threshold_) {
            hot_.increase_priority(e, p);
            return;
        }
        // Removal must come before set_priority, since the bucket is found from the priority
        // stored in the element. insert then picks the new band and restores count_.
        remove_from_cold(e);
        Hot::node_type::set_priority(e, p);
        insert(e);
    }

    bool is_empty() override { return count_ == 0; }
    std::size_t size() override { return static_cast<std::size_t>(count_); }

    void clear() override {
        hot_.clear();
        for (auto& bucket : cold_) {
            bucket.clear();
        }
        count_ = 0;
    }
    // Back to the state of a new queue, whose first insert sets the bands.
    void reset() {
        hot_.clear();
        cold_.clear();
        threshold_ = -1;
        count_ = 0;
    }

    Hot hot_;
    std::deque<std::vector<Element>> cold_;
    int threshold_ = -1;
    // Width of a band: priority 3.0 / 1.4143 = 2.12 is cut to band 2. Changing it while elements
    // are queued would misplace them.
    double kc_ = 1.4143;
    int count_ = 0;

private:
    [[nodiscard]] int band(Element e) const { return static_cast<int>(Hot::node_type::get_priority(e) / kc_); }

    // Makes the nearest non-empty band the hot one when the hot heap has run dry.
    void keep_hot() {
        if (!hot_.is_empty()) {
            return;
        }
        assert(!cold_.empty());
        // Gaps between bands are empty buckets. Each one dropped moves threshold_ up by one, which
        // keeps cold_ aligned.
        while (cold_.front().empty()) {
            cold_.pop_front();
            ++threshold_;
        }
        hot_.assign(std::move(cold_.front()));
        cold_.pop_front();
        ++threshold_;
    }

    void remove_from_cold(Element e) {
        const int index = find(e);
        if (band(e) <= threshold_ || index < 0) {
            assert(0);
            return;
        }
        auto& bucket = cold_[static_cast<std::size_t>(band(e) - threshold_ - 1)];
        // Order within a bucket is free, so the last element can fill the gap.
        bucket[static_cast<std::size_t>(index)] = bucket.back();
        bucket.pop_back();
        --count_;
    }
};

}  // namespace fudge
