/*
 * Fills a tree from the database once, then lists the parameters of whichever node is current.
 * Each tool or operation node carries a tag that leads to its entry in the node table, and from
 * there to the element's id, which is read afresh when the node is chosen. The order is fixed:
 * fill_tree makes the columns and nodes that run_dialog puts on the screen, and the dialog's hook
 * calls node_chosen while it runs.
 */
#include "frame/machining_browser.hpp"

#include <algorithm>
#include <vector>

#include "frame/frame_messages.hpp"

namespace {

// The host's lists hold at least this many rows; more when there are more tools to list.
constexpr int least_rows = 64;

// The dialog's hook of edits: for the tree view, the user chose a node.
void selection_hook(int, KuiWidget* widget, const KUI_EVENT*, void* browser) {
  static_cast<MachiningBrowser*>(browser)->node_chosen(widget);
}

// A copy of element `id` when it is a tool (an operation), else false.
bool read_tool(uint32_t id, K_MACH_ELEM& element) {
  return DB_attribute_get_mach_element(id, nullptr, &element) && element.tool();
}
bool read_operation(uint32_t id, K_MACH_ELEM& element) {
  return DB_attribute_get_mach_element(id, nullptr, &element) && element.operation();
}

}  // namespace

// A constructor returns no result, so ready_ records whether all three lists have storage, and
// fill_tree tests it before using them.
MachiningBrowser::MachiningBrowser() : tree_(kui_tree_init()) {
  ready_ = tool_ids_.capacity && machining_ids_.capacity && nodes_.capacity ? 1 : 0;
}

MachiningBrowser::~MachiningBrowser() {
  kui_tree_free(tree_);
  kui_li_free(labels_);
  kui_li_free(values_);
}

void MachiningBrowser::make_columns() {
  // list_all_tools needs one row per tool, so the tool ids must have been read before the columns
  // are sized.
  rows_ = std::max<int>(least_rows, int(tool_ids_.positions()));
  labels_ = kui_li_init_rows(frame_msg(msg_parameter), 1, 22, rows_);
  values_ = kui_li_init_rows(frame_msg(msg_value), 0, 22, rows_);
}

int16_t MachiningBrowser::fill_tree() {
  shown_ = nullptr;
  // Both id lists are read before anything is appended, since each tool's node is followed at once
  // by a walk over the machinings.
  if (!ready_ || !tree_ || !DB_get_tools(&tool_ids_) || !DB_attribute_get_machining_list(&machining_ids_)) return 0;
  make_columns();
  root_ = kui_tree_append(tree_, nullptr, frame_msg(msg_operations), 0);
  if (!root_) return 0;
  bool first = true;
  for (uint32_t p = 1; p < tool_ids_.len; ++p) {
    const uint32_t* id = tool_ids_.get(p);
    K_MACH_ELEM tool;
    if (!id) continue;
    // add_tool_node must come first: it sets tool_node_, the parent under which add_operations_of
    // appends.
    if (!read_tool(*id, tool) || !add_tool_node(*id, *tool.tool()) || !add_operations_of(*id)) return 0;
    // Later tools only add nodes; the first one also becomes current and fills the list, so the
    // dialog opens with something shown.
    if (!first) continue;
    first = false;
    kui_tree_set_current(tree_, tool_node_);
    list_tool(*tool.tool());
    shown_ = tool_node_;
  }
  return 1;
}

int16_t MachiningBrowser::add_node(KUI_TREE_NODE* parent, const char16_t* text, BrowserNode entry,
                                   KUI_TREE_NODE** made) {
  // Read before the append, when the length is still the position the new entry will take; read
  // afterwards, the tag would lead to the wrong entry.
  const uint32_t tag = nodes_.len;
  if (!nodes_.append(entry)) return 0;
  *made = kui_tree_append(tree_, parent, text, int32_t(tag));
  return *made ? 1 : 0;
}

int16_t MachiningBrowser::add_tool_node(uint32_t tool_id, const K_TOOL& tool) {
  // Kind names are consecutive messages starting with tool_ball's, so the offset from tool_ball
  // picks the name. A kind outside tool_ball to tool_bull still gets a node, with empty text.
  const int name =
      tool.kind >= tool_ball && tool.kind <= tool_bull ? msg_first_tool_kind_name + tool.kind - tool_ball : 0;
  return add_node(root_, name ? frame_msg(name) : u"", {tool_id, browser_tool_node}, &tool_node_);
}

int16_t MachiningBrowser::add_operation_node(uint32_t operation_id, const K_OPERATION& operation) {
  KUI_TREE_NODE* made = nullptr;
  const int name = operation_name_message(operation);
  return add_node(tool_node_, name ? frame_msg(name) : u"", {operation_id, browser_operation_node}, &made);
}

// The operation nodes of every machining whose operation uses the tool.
int16_t MachiningBrowser::add_operations_of(uint32_t tool_id) {
  // The whole machining list is walked again for each tool: 5 tools and 100 machinings take 500
  // passes through this loop. An operation shared by two machinings appears twice under its tool.
  for (uint32_t p = 1; p < machining_ids_.len; ++p) {
    const uint32_t* id = machining_ids_.get(p);
    if (!id) continue;
    uint32_t operation_id = 0;
    K_MACH_ELEM operation;
    if (!DB_get_machining_operation(*id, &operation_id) || !read_operation(operation_id, operation)) return 0;
    if (operation.operation()->tool_id == tool_id && !add_operation_node(operation_id, *operation.operation()))
      return 0;
  }
  return 1;
}

void MachiningBrowser::show(const Listing& rows) {
  // Goes through all rows of the columns, not just those of the listing, so a short listing leaves
  // no text of a longer one: with 10 entries and 64 rows, rows 10 to 63 are blanked. Entries
  // beyond rows_ are not shown.
  for (int r = 0; r < rows_; ++r) {
    const bool filled = size_t(r) < rows.size();
    kui_li_set_text(labels_, r, filled ? frame_msg(rows[size_t(r)].label) : u"");
    kui_li_set_text(values_, r, filled ? rows[size_t(r)].value.c_str() : u"");
  }
}

void MachiningBrowser::list_tool(const K_TOOL& tool) { show(tool_listing(tool)); }

void MachiningBrowser::list_operation(const K_OPERATION& operation) { show(operation_listing(operation)); }

void MachiningBrowser::list_all_tools() {
  // The rows are collected first and shown in one go, so a read that fails halfway has not touched
  // the columns.
  Listing rows;
  for (uint32_t p = 1; p < tool_ids_.len; ++p) {
    const uint32_t* id = tool_ids_.get(p);
    K_MACH_ELEM tool;
    if (!id) continue;
    if (!read_tool(*id, tool)) return;
    rows.push_back({msg_tool_label, tool_summary(*tool.tool())});
  }
  show(rows);
}

void MachiningBrowser::node_chosen(const KuiWidget* widget) {
  // The hook hands over whatever widget was edited, so other widgets are turned away here.
  if (widget != tree_view_) return;
  KUI_TREE_NODE* node = kui_tree_get_current(tree_);
  if (!node || node == shown_) return;
  const int32_t tag = kui_tree_get_tag(node);
  // Tag 0 is the top node and has no entry of its own; it is handled first below, so that a null
  // entry there means a tag that leads nowhere, and the list stays.
  const BrowserNode* entry = tag > 0 ? nodes_.get(uint32_t(tag)) : nullptr;
  K_MACH_ELEM element;
  if (tag == 0) {
    list_all_tools();
  } else if (!entry) {
    return;
  } else if (entry->kind == browser_operation_node) {
    if (!read_operation(entry->element, element)) return;
    list_operation(*element.operation());
  } else {
    if (!read_tool(entry->element, element)) return;
    list_tool(*element.tool());
  }
  // The returns above leave shown_ alone, so choosing the same node again tries its read once
  // more.
  shown_ = node;
  kui_redraw_listview(view_);
}

void MachiningBrowser::run_dialog() {
  KuiWidget* dialog = kui_create_column(nullptr, 0);
  KuiWidget* row = kui_create_row(dialog, 0);
  tree_view_ = kui_create_treeview(row, tree_, 30, 20);
  KUI_LIST* columns[] = {labels_, values_};
  view_ = kui_create_listview(row, columns, 2, 20);
  kui_create_row(dialog, 0);
  // The hook receives this object as its data, so it is removed as soon as the dialog ends and
  // cannot be called for a browser that is gone.
  kui_install_dialog_hook(kui_hook_field, selection_hook, this);
  kui_manage_dialog(dialog, 258, frame_msg(msg_machining_browser));
  kui_remove_dialog_hook(kui_hook_field);
  view_ = tree_view_ = nullptr;  // the dialog released its widgets
}

int16_t browse_machinings() {
  MachiningBrowser browser;
  if (browser.fill_tree()) browser.run_dialog();
  return 1;
}
