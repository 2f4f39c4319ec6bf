#pragma once

#include "core/allocation.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace varno {

/// An ordered map that only grows, with unique keys compared by their `<`. It has no lock, and
/// only `insert` allocates.
template <class Key, class Value>
class BTree {
public:
    std::size_t size() const noexcept { return count; }

    /// The stored value, or null. The pointer holds until the next `insert`.
    Value* find(const Key& key) noexcept {
        for (Node* node = root.get(); node;) {
            const int i = node->lowerBound(key);
            if (i < node->numKeys && !(key < node->entries[i].key))
                return &node->entries[i].value;
            node = node->children[i].get();
        }
        return nullptr;
    }

    /// False, and nothing changes, when the key is there already.
    bool insert(const Key& key, Value value) {
        if (find(key))
            return false;

        if (!root) {
            root = mallocNew<Node>();
        } else if (root->isFull()) {
            Owned<Node> oldRoot = std::exchange(root, mallocNew<Node>());
            root->children[0] = std::move(oldRoot);
            splitChild(*root, 0);
        }
        insertNonFull(*root, {key, std::move(value)});
        ++count;
        return true;
    }

    /// Calls `visit(key, value)` in increasing key order.
    template <class Visit>
    void forEach(Visit visit) {
        visitInOrder(root.get(), visit);
    }

private:
    static constexpr int minKeys = 15;
    static constexpr int maxKeys = 2 * minKeys + 1;

    struct Entry {
        Key key;
        Value value;
    };

    struct Node {
        int numKeys = 0;
        std::array<Entry, maxKeys> entries{};
        std::array<Owned<Node>, maxKeys + 1> children; // all null in a leaf

        bool isLeaf() const noexcept { return !children[0]; }
        bool isFull() const noexcept { return numKeys == maxKeys; }

        int lowerBound(const Key& key) const noexcept {
            int i = 0;
            while (i < numKeys && entries[i].key < key)
                ++i;
            return i;
        }

        /// `greater` is the subtree that follows the new entry.
        void insertAt(int position, Entry entry, Owned<Node> greater) {
            for (int i = numKeys; i > position; --i) {
                entries[i] = std::move(entries[i - 1]);
                children[i + 1] = std::move(children[i]);
            }
            entries[position] = std::move(entry);
            children[position + 1] = std::move(greater);
            ++numKeys;
        }
    };

    /// Moves a full child's middle entry up and its upper half into a new sibling.
    static void splitChild(Node& parent, int position) {
        Node& lower = *parent.children[position];
        Owned<Node> upper = mallocNew<Node>();
        std::move(lower.entries.begin() + minKeys + 1, lower.entries.end(), upper->entries.begin());
        std::move(lower.children.begin() + minKeys + 1, lower.children.end(),
                  upper->children.begin());
        lower.numKeys = upper->numKeys = minKeys;
        parent.insertAt(position, std::move(lower.entries[minKeys]), std::move(upper));
    }

    /// Splits full nodes on the way down, so that it never has to climb back.
    static void insertNonFull(Node& node, Entry entry) {
        int i = node.lowerBound(entry.key);
        if (node.isLeaf()) {
            node.insertAt(i, std::move(entry), nullptr);
            return;
        }
        if (node.children[i]->isFull()) {
            splitChild(node, i);
            if (node.entries[i].key < entry.key)
                ++i;
        }
        insertNonFull(*node.children[i], std::move(entry));
    }

    template <class Visit>
    static void visitInOrder(Node* node, Visit& visit) {
        if (!node)
            return;
        for (int i = 0; i < node->numKeys; ++i) {
            visitInOrder(node->children[i].get(), visit);
            visit(std::as_const(node->entries[i].key), node->entries[i].value);
        }
        visitInOrder(node->children[node->numKeys].get(), visit);
    }

    Owned<Node> root;
    std::size_t count = 0;
};

} // namespace varno
