/*
 * Tests the two priority queues that can hold the open nodes of a search: a binary heap, and a hot
 * queue that keeps only the lowest band of priorities in such a heap and the rest in unsorted
 * buckets. A lower f_ comes out first in both. The queues store pointers to nodes owned by the
 * test, so the node vector must outlive the queue and must not be resized while it is in use. Each
 * node carries its index as its x, which lets a drained queue be compared with a plain list of
 * numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <fudge/binary_heap.h>
#include <fudge/grid_node.h>
#include <fudge/hot_queue.h>

namespace {

using Node = fudge::GridNode<double>;
using Heap = fudge::BinaryHeap<Node*, double, Node>;
using Hot = fudge::HotQueue<Node*, double, Heap>;

std::vector<Node> nodesWithPriorities(const std::vector<double>& priorities) {
    std::vector<Node> nodes(priorities.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        nodes[i].x(static_cast<int>(i));
        nodes[i].f_ = priorities[i];
    }
    return nodes;
}

// Empties the queue and returns the nodes' indices in the order of removal.
template <typename Queue>
std::vector<int> drain(Queue& queue) {
    std::vector<int> order;
    while (!queue.is_empty()) {
        order.push_back(queue.remove_front()->x());
    }
    return order;
}

TEST(BinaryHeap, PrioritiesWithinTheToleranceKeepTheFirstInsertedOnTop) {
    // A difference of 1e-6 counts as a tie, so even a slightly better second node does not
    // displace the first. Below, 2e-5 is large enough to do so.
    for (const double second : {1.0, 1.0 - 1e-6, 1.0 + 1e-6}) {
        auto nodes = nodesWithPriorities({1.0, second});
        Heap heap;
        heap.insert(&nodes[0]);
        heap.insert(&nodes[1]);
        EXPECT_EQ(heap.front(), &nodes[0]) << second;
        EXPECT_EQ(drain(heap), (std::vector<int>{0, 1})) << second;
    }
    auto nodes = nodesWithPriorities({1.0, 1.0 - 2e-5});
    Heap heap;
    heap.insert(&nodes[0]);
    heap.insert(&nodes[1]);
    EXPECT_EQ(heap.front(), &nodes[1]) << "better by more than the tolerance";
}

TEST(BinaryHeap, RemovesInPriorityOrderAndFollowsAnIncreasedPriority) {
    auto nodes = nodesWithPriorities({5, 3, 9, 1, 7, 4, 8, 2, 6});
    Heap heap;
    for (auto& n : nodes) {
        heap.insert(&n);
    }
    EXPECT_EQ(heap.size(), 9u);
    EXPECT_EQ(heap.find(&nodes[2]) >= 0, true);
    // Raising a priority means lowering f_. The heap writes the new value into the node itself, so
    // callers should not set f_ beforehand; node 2 goes from last place, with 9, to first.
    heap.increase_priority(&nodes[2], 0.5);
    EXPECT_EQ(nodes[2].f_, 0.5);
    EXPECT_EQ(drain(heap), (std::vector<int>{2, 3, 7, 1, 5, 0, 8, 4, 6}));
    Node absent;
    EXPECT_EQ(heap.find(&absent), -1);
}

TEST(HotQueue, KeepsTheFirstBandHotAndLaterBandsInBuckets) {
    // Bands of width 1.4143: f 1.0 -> 0, 2.0 -> 1, 5.0 -> 3, 0.5 -> 0.
    auto nodes = nodesWithPriorities({1.0, 5.0, 2.0, 0.5});
    Hot queue;
    // -1 means that no band has been chosen yet; the first insertion sets the threshold to its own
    // band.
    EXPECT_EQ(queue.threshold_, -1);
    for (auto& n : nodes) {
        queue.insert(&n);
    }
    EXPECT_EQ(queue.threshold_, 0);
    EXPECT_EQ(queue.hot_.size(), 2u);
    ASSERT_EQ(queue.cold_.size(), 3u);
    // With the threshold at 0, cold_[i] holds band i + 1. Priority 2.0 is in band 1 and 5.0 in
    // band 3, which leaves an empty bucket for band 2 between them.
    EXPECT_EQ(queue.cold_[0], (std::vector<Node*>{&nodes[2]}));
    EXPECT_TRUE(queue.cold_[1].empty());
    EXPECT_EQ(queue.cold_[2], (std::vector<Node*>{&nodes[1]}));
    EXPECT_EQ(queue.size(), 4u);
    EXPECT_EQ(queue.find(&nodes[1]), 0);
    EXPECT_EQ(drain(queue), (std::vector<int>{3, 0, 2, 1}));
    EXPECT_EQ(queue.threshold_, 3) << "empty bands are skipped on the way";
}

TEST(HotQueue, BandTakenFromABucketComesOutInPriorityOrder) {
    // One node opens band 0; the rest share band 1 and arrive in scrambled order.
    std::vector<double> priorities{0.0};
    for (int i = 0; i < 31; ++i) {
        // 17 and 31 share no factor, so the remainders run through 0 to 30 once each, out of
        // order: 1.45, 2.13, 1.57 and so on. The largest value is 2.65, so all of them stay inside
        // band 1, which spans 1.4143 to 2.8286.
        priorities.push_back(1.45 + 0.04 * ((i * 17) % 31));
    }
    auto nodes = nodesWithPriorities(priorities);
    Hot queue;
    for (auto& n : nodes) {
        queue.insert(&n);
    }
    std::vector<double> drained;
    while (!queue.is_empty()) {
        drained.push_back(queue.remove_front()->f_);
    }
    EXPECT_TRUE(std::is_sorted(drained.begin(), drained.end()));
    EXPECT_EQ(drained.size(), nodes.size());
}

TEST(HotQueue, IncreasingAColdPriorityMovesTheNodeToItsNewBand) {
    auto nodes = nodesWithPriorities({1.0, 5.0, 6.0, 4.5});
    Hot queue;
    for (auto& n : nodes) {
        queue.insert(&n);
    }
    // 6.0 lies in band 4 and 0.2 in band 0, so the node leaves its bucket for the heap while the
    // total stays at 4.
    queue.increase_priority(&nodes[2], 0.2);
    EXPECT_EQ(queue.hot_.size(), 2u);
    EXPECT_EQ(queue.size(), 4u);
    // 3.0 is in band 2, where the node is alone, so it is found at position 0.
    queue.increase_priority(&nodes[1], 3.0);
    EXPECT_EQ(queue.find(&nodes[1]), 0);
    queue.increase_priority(&nodes[0], 0.1);
    EXPECT_EQ(drain(queue), (std::vector<int>{0, 2, 1, 3}));
}

TEST(HotQueue, ClearEmptiesEverythingButKeepsTheThreshold) {
    auto nodes = nodesWithPriorities({3.0, 9.0});
    Hot queue;
    queue.insert(&nodes[0]);
    queue.insert(&nodes[1]);
    queue.clear();
    EXPECT_TRUE(queue.is_empty());
    EXPECT_EQ(queue.size(), 0u);
    // 3.0 opened band 2, and clearing does not reset that. The node of band 6 inserted next must
    // still reach the front although the heap holds nothing.
    EXPECT_EQ(queue.threshold_, 2);
    queue.insert(&nodes[1]);
    EXPECT_EQ(queue.front(), &nodes[1]);
}

}  // namespace
