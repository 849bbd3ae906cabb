// Tree views of the stand-in's dialog kit: nodes with a text and a tag, children in the order
// they were appended, and one current node.
#include "platform/host/tree_view.hpp"

#include <memory>
#include <string>
#include <vector>

#include "platform/host/host_session.hpp"

// A node owns its children. They are held by pointer, so a node's address stays the same while the
// lists grow, and callers can keep it as a handle until the tree is freed.
struct KUI_TREE_NODE {
  std::u16string text;
  int32_t tag = 0;
  std::vector<std::unique_ptr<KUI_TREE_NODE>> children;
};

struct KUI_TREE {
  std::vector<std::unique_ptr<KUI_TREE_NODE>> tops;
  // Points into the nodes owned by tops, or is null while none is chosen.
  KUI_TREE_NODE* current = nullptr;
};

namespace {

using Nodes = std::vector<std::unique_ptr<KUI_TREE_NODE>>;

// The nodes in display order (each node before its children), with their depth.
void walk(const Nodes& nodes, int depth, std::vector<std::pair<KUI_TREE_NODE*, int>>& out) {
  for (const auto& node : nodes) {
    out.emplace_back(node.get(), depth);
    walk(node->children, depth + 1, out);
  }
}

// The position in this list plus one is the node number, both in the log and in a script's answer.
// With tops A and B and a child A1 under A, the numbers are A 1, A1 2, B 3. A null tree gives an
// empty list.
std::vector<std::pair<KUI_TREE_NODE*, int>> shown(const KUI_TREE* tree) {
  std::vector<std::pair<KUI_TREE_NODE*, int>> out;
  if (tree) walk(tree->tops, 0, out);
  return out;
}

}  // namespace

KUI_TREE* kui_tree_init() { return new KUI_TREE; }

// Frees the nodes with the tree, so node pointers handed out earlier end here.
void kui_tree_free(KUI_TREE* tree) { delete tree; }

// A null parent adds a top node; otherwise the parent must be a node of this same tree. A null
// text is stored as empty.
KUI_TREE_NODE* kui_tree_append(KUI_TREE* tree, KUI_TREE_NODE* parent, const char16_t* text, int32_t tag) {
  if (!tree || host::should_fail("kui_tree_append")) return nullptr;
  auto node = std::make_unique<KUI_TREE_NODE>();
  node->text = text ? text : u"";
  node->tag = tag;
  // Taken before the move, which leaves `node` empty.
  KUI_TREE_NODE* raw = node.get();
  (parent ? parent->children : tree->tops).push_back(std::move(node));
  return raw;
}

void kui_tree_set_current(KUI_TREE* tree, KUI_TREE_NODE* node) {
  if (tree) tree->current = node;
}

KUI_TREE_NODE* kui_tree_get_current(const KUI_TREE* tree) { return tree ? tree->current : nullptr; }

int32_t kui_tree_get_tag(const KUI_TREE_NODE* node) { return node ? node->tag : 0; }

void host::log_tree(const KUI_TREE* tree) {
  int n = 0;
  for (const auto& [node, depth] : shown(tree)) {
    std::string line =
        "  node " + std::to_string(++n) + ": " + std::string(size_t(2 * depth), ' ') + to_utf8(node->text);
    if (node == tree->current) line += " (current)";
    log_line(line);
  }
}

bool host::choose_tree_node(KUI_TREE* tree, int n) {
  const auto nodes = shown(tree);
  // Testing n < 1 first keeps a negative number from becoming a huge size_t. A refused number
  // leaves the current node as it was.
  if (n < 1 || size_t(n) > nodes.size()) return false;
  tree->current = nodes[size_t(n) - 1].first;
  return true;
}
