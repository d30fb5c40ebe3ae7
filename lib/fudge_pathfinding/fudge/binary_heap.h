// An implicit binary heap of node pointers whose top has the smallest priority value.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "priority_queue.h"

namespace fudge {

// Node supplies the static less_priority, get_priority and set_priority of its pointers.
template <typename Element, typename Priority, typename Node>
class BinaryHeap : public PriorityQueue<Element, Priority> {
public:
    using node_type = Node;

    void insert(Element e) override {
        queue_.push_back(e);
        up(queue_.size() - 1);
    }

    Element remove_front() override {
        Element top = queue_.front();
        queue_.front() = queue_.back();
        queue_.pop_back();
        if (!queue_.empty()) {
            down(0);
        }
        return top;
    }

    Element front() override { return queue_.front(); }

    int find(Element e) override {
        for (std::size_t i = 0; i < queue_.size(); ++i) {
            if (queue_[i] == e) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    void increase_priority(Element e, Priority p) override {
        const int i = find(e);
        Node::set_priority(e, p);
        up(static_cast<std::size_t>(i));
    }

    bool is_empty() override { return queue_.empty(); }
    void clear() override { queue_.clear(); }
    std::size_t size() override { return queue_.size(); }

    // Takes over a whole batch of elements and orders them in one pass. (down() cannot serve here: its
    // final lift may climb above the subtree being built, into elements not yet ordered.)
    void assign(std::vector<Element>&& elements) {
        queue_ = std::move(elements);
        std::make_heap(queue_.begin(), queue_.end(), Node::less_priority);
    }

    std::vector<Element> queue_;

private:
    // Equal priorities never swap, so among ties the element already higher stays on top.
    void up(std::size_t i) {
        Element held = queue_[i];
        while (i > 0) {
            const std::size_t parent = (i - 1) / 2;
            if (!Node::less_priority(queue_[parent], held)) {
                break;
            }
            queue_[i] = queue_[parent];
            i = parent;
        }
        queue_[i] = held;
    }

    // Sinks the hole to the bottom along the better children, then lifts the held element back up.
    void down(std::size_t i) {
        Element held = queue_[i];
        const std::size_t n = queue_.size();
        std::size_t c = 2 * (i + 1);
        while (c < n) {
            if (Node::less_priority(queue_[c], queue_[c - 1])) {
                --c;
            }
            queue_[i] = queue_[c];
            i = c;
            c = 2 * (i + 1);
        }
        if (c == n) {
            queue_[i] = queue_[c - 1];
            i = c - 1;
        }
        queue_[i] = held;
        up(i);
    }
};

}  // namespace fudge
