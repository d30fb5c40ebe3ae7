// The open-list interface: a queue of node pointers whose front has the best priority.
#pragma once

#include <cstddef>

namespace fudge {

template <typename Element, typename Priority>
class PriorityQueue {
public:
    virtual ~PriorityQueue() = default;

    virtual void insert(Element e) = 0;
    virtual Element remove_front() = 0;
    virtual Element front() = 0;
    virtual int find(Element e) = 0;
    // Gives e the better priority p and restores the order.
    virtual void increase_priority(Element e, Priority p) = 0;
    virtual bool is_empty() = 0;
    virtual void clear() = 0;
    virtual std::size_t size() = 0;
};

}  // namespace fudge
