// A small stand-in for the behaviour-tree library, written for this game: node
// status values, a node base with one child for decorators, and the three
// decorators the game names (force success, force failure, keep running until failure).
#pragma once

#include <memory>
#include <string>
#include <utility>

namespace BT {

enum class NodeStatus { IDLE = 0, RUNNING, SUCCESS, FAILURE };

class TreeNode {
public:
    explicit TreeNode(std::string name) : name_{std::move(name)} {}
    virtual ~TreeNode() = default;
    NodeStatus executeTick() {
        status_ = tick();
        return status_;
    }
    [[nodiscard]] NodeStatus status() const { return status_; }
    [[nodiscard]] const std::string& name() const { return name_; }

protected:
    virtual NodeStatus tick() = 0;

private:
    std::string name_;
    NodeStatus status_ = NodeStatus::IDLE;
};

class DecoratorNode : public TreeNode {
public:
    using TreeNode::TreeNode;
    void setChild(std::unique_ptr<TreeNode> child) { child_ = std::move(child); }
    [[nodiscard]] TreeNode* child() const { return child_.get(); }

private:
    std::unique_ptr<TreeNode> child_;
};

// Success whenever the child has finished, whatever its result.
class ForceSuccessNode : public DecoratorNode {
public:
    using DecoratorNode::DecoratorNode;

protected:
    NodeStatus tick() override {
        const auto s = child()->executeTick();
        return s == NodeStatus::RUNNING ? NodeStatus::RUNNING : NodeStatus::SUCCESS;
    }
};

// Failure whenever the child has finished, whatever its result.
class ForceFailureNode : public DecoratorNode {
public:
    using DecoratorNode::DecoratorNode;

protected:
    NodeStatus tick() override {
        const auto s = child()->executeTick();
        return s == NodeStatus::RUNNING ? NodeStatus::RUNNING : NodeStatus::FAILURE;
    }
};

// Keeps ticking the child: running while it succeeds, failure once it fails.
class KeepRunningUntilFailureNode : public DecoratorNode {
public:
    using DecoratorNode::DecoratorNode;

protected:
    NodeStatus tick() override {
        const auto s = child()->executeTick();
        return s == NodeStatus::FAILURE ? NodeStatus::FAILURE : NodeStatus::RUNNING;
    }
};

}  // namespace BT
