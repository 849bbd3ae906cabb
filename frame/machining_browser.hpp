#pragma once
// Menu command 20: a read-only browser of the machining database. A tree holds every tool with
// the operations that use it; beside it a list shows the parameters of the chosen node (all
// tools for the top node). Nothing is changed.
#include <cstdint>

#include "frame/parameter_listing.hpp"
#include "platform/host/host_api.hpp"

// Node kinds of the browser's node table.
inline constexpr int16_t browser_operation_node = 23, browser_tool_node = 24;

struct BrowserNode {
  uint32_t element = 0;  // the tool's or the operation's id
  int16_t kind = 0;
};

class MachiningBrowser {
 public:
  MachiningBrowser();
  MachiningBrowser(const MachiningBrowser&) = delete;
  MachiningBrowser& operator=(const MachiningBrowser&) = delete;
  ~MachiningBrowser();

  // Reads the tools and the machinings and builds the tree; the first tool becomes the current
  // node and fills the list. 0 when a list is missing or a read or an append failed.
  int16_t fill_tree();
  // Shows the dialog until the user leaves it.
  void run_dialog();
  // The selection hook, for edits of the tree view `widget`: lists the node the user made
  // current, unless it is the one shown.
  void node_chosen(const KuiWidget* widget);

  void list_tool(const K_TOOL& tool);
  void list_operation(const K_OPERATION& operation);
  // One row per tool; a failed read leaves the list as it was.
  void list_all_tools();
  int16_t add_operation_node(uint32_t operation_id, const K_OPERATION& operation);

  KUI_LIST* label_column() const { return labels_; }
  KUI_LIST* value_column() const { return values_; }
  KUI_TREE* tree() const { return tree_; }

 private:
  int16_t add_tool_node(uint32_t tool_id, const K_TOOL& tool);
  int16_t add_node(KUI_TREE_NODE* parent, const char16_t* text, BrowserNode entry, KUI_TREE_NODE** made);
  int16_t add_operations_of(uint32_t tool_id);
  void make_columns();
  void show(const Listing& rows);

  KUI_TREE* tree_ = nullptr;
  KUI_TREE_NODE* root_ = nullptr;
  KUI_TREE_NODE* tool_node_ = nullptr;  // the tool whose operations are being appended
  // The node whose parameters the list shows, so choosing it again does not list it again.
  KUI_TREE_NODE* shown_ = nullptr;
  List<uint32_t> tool_ids_{64};
  List<uint32_t> machining_ids_{64};
  List<BrowserNode> nodes_{64};  // the node's tag is its position here (0: the top node)
  int16_t ready_ = 0;
  KUI_LIST* labels_ = nullptr;
  KUI_LIST* values_ = nullptr;
  int rows_ = 0;
  KuiWidget* view_ = nullptr;
  KuiWidget* tree_view_ = nullptr;
};

// Menu command 20. Always 1; nothing is shown when the database cannot be read.
int16_t browse_machinings();
