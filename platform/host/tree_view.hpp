#pragma once
// What the dialog kit needs of the tree views (their calls are in host_api.hpp): the nodes a
// dialog shows in its log, and the choice of a node by a script's `node N` answer.
#include "platform/host/host_api.hpp"

namespace host {

// Logs the tree's nodes in the order the tree shows them, one line each: "  node N: TEXT",
// indented by two blanks per level below the top; the current node is marked "(current)".
void log_tree(const KUI_TREE* tree);

// Makes node `n` (from 1, in the order the tree shows its nodes) the current one. False when the
// tree has no such node.
bool choose_tree_node(KUI_TREE* tree, int n);

}  // namespace host
