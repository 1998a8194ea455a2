// Whether MindManager maps fit into the program's document before any of it is replaced: a document
// holds at most MaxTaskCount topics, nested at most MaxTaskDepth levels (a root topic at level 1).
#pragma once
#include "common/MaxTaskCount.h"
#include "common/MaxTaskDepth.h"

#include <utility>
#include <vector>

class ImportLimits {
public:
    // Counts the topic `root`, to become a task at `level`, and every topic below it, as
    // `children(node)` gives a node's subtopics. The walk keeps its own stack (a map from outside
    // may nest deeper than the call stack reaches) and stops as soon as the import no longer fits.
    // False when it does not fit.
    template <class Node, class Children>
    bool Add(Node root, int level, Children&& children)
    {
        std::vector<std::pair<Node, int>> pending;
        pending.emplace_back(std::move(root), level);
        while (!pending.empty() && Fits()) {
            auto [node, depth] = std::move(pending.back());
            pending.pop_back();
            ++m_topics;
            if (depth > m_deepest)
                m_deepest = depth;
            for (auto& child : children(node))
                pending.emplace_back(std::move(child), depth + 1);
        }
        return Fits();
    }

    bool Fits() const { return m_topics <= MaxTaskCount && m_deepest <= MaxTaskDepth; }
    long long Topics() const { return m_topics; }
    int Deepest() const { return m_deepest; }

private:
    long long m_topics = 0;
    int m_deepest = 0;
};
