// The dialog kit of the stand-in: widget trees whose values a script sets. A dialog run takes
// its steps from the script queue: the dialog step with its title, then field settings, check
// boxes, radio choices, button presses (whose actions may run nested dialogs) and list
// selections, up to its end step.
#include <charconv>
#include <cstdio>
#include <string_view>
#include <memory>
#include <vector>

#include "platform/host/event_queue.hpp"
#include "platform/host/field_text.hpp"
#include "platform/host/frames.hpp"
#include "platform/host/host_api.hpp"
#include "platform/host/host_session.hpp"
#include "platform/host/tree_view.hpp"

// One column of a list view. rows and selected run in parallel, and kui_li_append lengthens both
// together, so an index valid in one is valid in the other.
struct KUI_LIST {
  std::u16string heading;
  std::vector<std::u16string> rows;
  std::vector<char> selected;
  // Where the next search for a selected row starts; kui_li_get_first_setted sets it back to 0.
  size_t cursor = 0;
};

// One struct serves every widget type, and type decides which members count. The pointers lead to
// the caller's variables, while the shown values hold what the user sees. Steps change only the
// shown values, and write_back copies them to the caller when the dialog is accepted.
struct KuiWidget {
  enum Type { column, row, text, separator, double_field, int_field, short_field, string_field, check_box, radio, button, combo, list_box, list_view, tree_view };
  Type type = column;
  std::u16string label;
  // Null marks a root, which is what kui_manage_dialog and kui_destroy_widgets test before they
  // take or free a tree.
  KuiWidget* parent = nullptr;
  std::vector<std::unique_ptr<KuiWidget>> children;
  bool enabled = true;
  // The caller's variables must live until the dialog has returned, as write_back stores through
  // these pointers.
  double* double_value = nullptr;
  int32_t* int_value = nullptr;
  int16_t* short_value = nullptr;
  char16_t* buffer = nullptr;
  int capacity = 0;
  int16_t choice = 0;
  bool checked = false;
  double shown_double = 0;
  int32_t shown_int = 0;
  std::u16string shown_text;
  std::vector<std::u16string> choices;
  // Borrowed lists: freeing the widget tree leaves them alone, and they must outlive the view.
  std::vector<KUI_LIST*> columns;
  KUI_TREE* tree = nullptr;
  // Rows counted from 0, in the order the script named them.
  std::vector<int> selection;
  KuiHook hook = nullptr;
  void* hook_data = nullptr;
  KuiHook action = nullptr;
  void* action_data = nullptr;
};

namespace {

using host::ScriptStep;
using host::StepKind;

std::string narrow(const std::u16string& s) { return host::to_utf8(s); }

// Appends the widget to its parent, which then owns it. The raw pointer returned stays valid as
// long as the tree does, since the parent holds its children through unique_ptr and growing the
// vector does not move them.
KuiWidget* add(KuiWidget* parent, KuiWidget::Type type, const char16_t* label) {
  auto widget = std::make_unique<KuiWidget>();
  widget->type = type;
  widget->label = label ? label : u"";
  widget->parent = parent;
  KuiWidget* raw = widget.get();
  if (parent) parent->children.push_back(std::move(widget));
  else widget.release();  // a root: owned by the caller until the dialog runs
  return raw;
}

// A widget counts as enabled only if it and all its ancestors are, so disabling a column disables
// everything inside it without touching the children's own flags.
bool enabled(const KuiWidget* w) {
  for (; w; w = w->parent)
    if (!w->enabled) return false;
  return true;
}

// Lists a widget before its children, and children in the order of their creation. The searches
// below rely on this order: the first match is the one created first among siblings.
void collect(KuiWidget* w, std::vector<KuiWidget*>& out) {
  out.push_back(w);
  for (auto& c : w->children) collect(c.get(), out);
}

// The label must match exactly. Restricting the types lets a text and a field carry the same label
// without the text being found in the field's place; of two fields with one label, only the first
// can be reached.
KuiWidget* find(KuiWidget* root, const std::u16string& label, std::initializer_list<KuiWidget::Type> types) {
  std::vector<KuiWidget*> all;
  collect(root, all);
  for (KuiWidget* w : all)
    for (auto t : types)
      if (w->type == t && w->label == label) return w;
  return nullptr;
}

KuiWidget* find_type(KuiWidget* root, KuiWidget::Type type) {
  std::vector<KuiWidget*> all;
  collect(root, all);
  for (KuiWidget* w : all)
    if (w->type == type) return w;
  return nullptr;
}

// The number must fill the whole string, so "12mm" and an empty string are refused. from_chars
// reads a decimal point whatever the locale is.
bool parse_double(const std::string& s, double& v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool parse_long(const std::string& s, long long& v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Runs after a step has changed a widget: first the widget's own hook, then, for fields and trees,
// the hook of the whole dialog. Combo boxes, check boxes and radio buttons reach only their own
// hook.
void changed(KuiWidget* w) {
  if (w->hook) w->hook(w, w->hook_data);
  if (w->type == KuiWidget::double_field || w->type == KuiWidget::int_field || w->type == KuiWidget::short_field ||
      w->type == KuiWidget::string_field || w->type == KuiWidget::tree_view)
    host::call_dialog_hook(kui_hook_field, w, nullptr);
}

// A step as a frame names it: `set "X" 15`, `radio "Feed"`, `icon 463`, ...
std::string step_text(const ScriptStep& step) {
  if (step.kind == StepKind::event) return host::describe_event(host::event_of_step(step));
  std::string text = std::string(host::step_name(step.kind)) + " \"" + narrow(step.label) + "\"";
  if (!step.value.empty()) text += " " + step.value;
  return text;
}

// An icon pressed or a mouse button in the drawing while the dialog is open: the dialog's hook
// takes it.
void dialog_event(KuiWidget* root, const ScriptStep& step, const std::u16string& heading) {
  const KUI_EVENT event = host::event_of_step(step);
  std::string why;
  if (event.kind == kui_event_icon && !host::icon_can_be_pressed(event.code, why))
    return host::script_error(why, &step);
  // Event kinds other than icon and button map to 0, which the test below reports as an event the
  // dialog does not take.
  const int hook = event.kind == kui_event_icon ? kui_hook_icon : event.kind == kui_event_button ? kui_hook_mouse : 0;
  host::log_line("event " + host::describe_event(event));
  if (!hook || !host::call_dialog_hook(hook, root, &event))
    host::script_error("dialog \"" + narrow(heading) + "\" takes no such event", &step);
}

// Sets a field from script text; false when the text does not fit the field.
bool set_field(KuiWidget* w, const std::string& value) {
  // Integers are parsed as long long and then compared with the range of the field, so 40000 is
  // refused by a short field instead of wrapping to a negative number.
  long long n = 0;
  switch (w->type) {
    case KuiWidget::double_field:
      return parse_double(value, w->shown_double);
    case KuiWidget::int_field:
      if (!parse_long(value, n) || n < INT32_MIN || n > INT32_MAX) return false;
      w->shown_int = int32_t(n);
      return true;
    case KuiWidget::short_field:
      if (!parse_long(value, n) || n < INT16_MIN || n > INT16_MAX) return false;
      w->shown_int = int32_t(n);
      return true;
    case KuiWidget::string_field: {
      std::u16string wide = host::from_utf8(value);
      // The terminator needs a place in the caller's buffer: a capacity of 8 accepts at most 7
      // UTF-16 units.
      if (int(wide.size()) + 1 > w->capacity) return false;
      w->shown_text = wide;
      return true;
    }
    case KuiWidget::combo:
      // The text of a choice goes before its index. With the choices "10" and "20", the value "10"
      // picks index 0 by its text, while "1" matches no text and picks index 1.
      for (size_t i = 0; i < w->choices.size(); ++i)
        if (narrow(w->choices[i]) == value) {
          w->shown_int = int32_t(i);
          return true;
        }
      if (!parse_long(value, n) || n < 0 || n >= (long long)w->choices.size()) return false;
      w->shown_int = int32_t(n);
      return true;
    default:
      return false;
  }
}

// Radio buttons form a group by pointing to the same caller variable, not by their place in the
// tree. Choosing one clears the others of its group and leaves other groups as they are.
void choose_radio(KuiWidget* root, KuiWidget* chosen) {
  std::vector<KuiWidget*> all;
  collect(root, all);
  for (KuiWidget* w : all)
    if (w->type == KuiWidget::radio && w->short_value == chosen->short_value) w->checked = (w == chosen);
}

// Copies the shown values into the caller's variables. kui_manage_dialog calls it only for an
// accepting answer, so a cancelled dialog leaves those variables untouched.
void write_back(KuiWidget* root) {
  std::vector<KuiWidget*> all;
  collect(root, all);
  for (KuiWidget* w : all) {
    switch (w->type) {
      case KuiWidget::double_field: *w->double_value = w->shown_double; break;
      case KuiWidget::int_field: *w->int_value = w->shown_int; break;
      case KuiWidget::short_field: *w->short_value = int16_t(w->shown_int); break;
      case KuiWidget::combo: *w->short_value = int16_t(w->shown_int); break;
      case KuiWidget::check_box: *w->short_value = w->checked ? 1 : 0; break;
      case KuiWidget::radio:
        // The buttons of a group share one variable, so only the checked one may write; an
        // unchecked button later in the tree would otherwise overwrite the choice.
        if (w->checked) *w->short_value = w->choice;
        break;
      case KuiWidget::string_field:
        for (size_t i = 0; i < w->shown_text.size(); ++i) w->buffer[i] = w->shown_text[i];
        w->buffer[w->shown_text.size()] = 0;
        break;
      case KuiWidget::list_box:
        // The caller gets one row counted from 0, or -1 when nothing is selected; of several
        // selected rows only the first is reported.
        if (w->short_value) *w->short_value = int16_t(w->selection.empty() ? -1 : w->selection.front());
        break;
      case KuiWidget::list_view:
        // The old flags are cleared first, then the selection is set in every column, so the
        // caller can read it from whichever column it holds. A column with fewer rows skips the
        // ones it lacks.
        for (KUI_LIST* column : w->columns) {
          std::fill(column->selected.begin(), column->selected.end(), 0);
          for (int r : w->selection)
            if (size_t(r) < column->selected.size()) column->selected[size_t(r)] = 1;
        }
        break;
      default: break;
    }
  }
}

// Applies one step to the widgets. A failure is reported through script_error together with the
// step, and the loop in kui_manage_dialog then finds the script stopped and answers cancel.
void apply_step(KuiWidget* root, const ScriptStep& step) {
  auto fail = [&](const std::string& what) { host::script_error(what, &step); };
  switch (step.kind) {
    case StepKind::set: {
      KuiWidget* w = find(root, step.label, {KuiWidget::double_field, KuiWidget::int_field, KuiWidget::short_field,
                                             KuiWidget::string_field, KuiWidget::combo});
      if (!w) return fail("no field \"" + narrow(step.label) + "\"");
      if (!enabled(w)) return fail("field \"" + narrow(step.label) + "\" is disabled");
      if (!set_field(w, step.value)) return fail("value \"" + step.value + "\" does not fit \"" + narrow(step.label) + "\"");
      return changed(w);
    }
    case StepKind::check: {
      KuiWidget* w = find(root, step.label, {KuiWidget::check_box});
      if (!w) return fail("no check box \"" + narrow(step.label) + "\"");
      if (!enabled(w)) return fail("check box \"" + narrow(step.label) + "\" is disabled");
      w->checked = step.value == "on";
      return changed(w);
    }
    case StepKind::radio: {
      KuiWidget* w = find(root, step.label, {KuiWidget::radio});
      if (!w) return fail("no radio button \"" + narrow(step.label) + "\"");
      if (!enabled(w)) return fail("radio button \"" + narrow(step.label) + "\" is disabled");
      choose_radio(root, w);
      return changed(w);
    }
    case StepKind::press: {
      KuiWidget* w = find(root, step.label, {KuiWidget::button});
      if (!w) return fail("no button \"" + narrow(step.label) + "\"");
      if (!enabled(w)) return fail("button \"" + narrow(step.label) + "\" is disabled");
      // The action may run a nested dialog, which takes its own steps from the same queue before
      // this call returns.
      if (w->action) w->action(w, w->action_data);
      return;
    }
    case StepKind::select: {
      std::vector<KuiWidget*> all;
      collect(root, all);
      for (KuiWidget* w : all) {
        if (w->type != KuiWidget::list_box && w->type != KuiWidget::list_view) continue;
        // The first column decides how many rows a list view has.
        size_t rows = w->type == KuiWidget::list_box ? w->choices.size()
                                                     : (w->columns.empty() ? 0 : w->columns.front()->rows.size());
        // A select step replaces the earlier selection instead of adding to it. Script rows count
        // from 1 as in the log, so the numbers 1 and 3 are stored as 0 and 2.
        w->selection.clear();
        for (double r : step.numbers) {
          if (r > double(rows)) return fail("row " + std::to_string(int(r)) + " is not in the list");
          w->selection.push_back(int(r) - 1);
        }
        if (w->hook) w->hook(w, w->hook_data);
        // Only the first list of the dialog is served; a second one cannot be selected from.
        return;
      }
      return fail("the dialog has no list");
    }
    case StepKind::node: {
      // Trees have no label, so the step goes to the first tree found and names its node by
      // number.
      KuiWidget* w = find_type(root, KuiWidget::tree_view);
      if (!w) return fail("the dialog has no tree");
      if (!host::choose_tree_node(w->tree, int(step.numbers[0])))
        return fail("node " + std::to_string(int(step.numbers[0])) + " is not in the tree");
      return changed(w);
    }
    default: return;
  }
}

// Joins pieces of a log line (one string built by appending).
std::string join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out.append(p);
  return out;
}

// The rows of a list view up to the last one that shows a text (a host list may hold rows
// that are still empty).
void log_rows(const KuiWidget* view) {
  const size_t rows = view->columns.empty() ? 0 : view->columns.front()->rows.size();
  // Ends up as the number of rows to log. For the rows "a", "", "b", "" it is 3: the gap in row 2
  // is kept so that later row numbers stay right, and the empty tail is dropped.
  size_t shown = 0;
  for (size_t r = 0; r < rows; ++r)
    for (const KUI_LIST* column : view->columns)
      if (r < column->rows.size() && !column->rows[r].empty()) shown = r + 1;
  for (size_t r = 0; r < shown; ++r) {
    std::string line = join({"  row ", std::to_string(r + 1), ":"});
    for (const KUI_LIST* column : view->columns) {
      line.append(" | ");
      if (r < column->rows.size()) line.append(narrow(column->rows[r]));
    }
    host::log_line(line);
  }
}

// Logs what the dialog shows, so a person writing a script sees its labels and rows.
void log_contents(KuiWidget* root) {
  // Walks the widgets in the order find uses, so when a label occurs twice, the first one logged
  // is the one a step of that type will reach.
  std::vector<KuiWidget*> all;
  collect(root, all);
  for (KuiWidget* w : all) {
    const std::string label = join({"\"", narrow(w->label), "\""});
    // Takes the ancestors into account, so a field in a disabled column is marked here just as a
    // set step would refuse it.
    const std::string_view off = enabled(w) ? "" : " (disabled)";
    switch (w->type) {
      case KuiWidget::text: host::log_line(join({"  text ", label})); break;
      case KuiWidget::double_field:
        host::log_line(join({"  field ", label, " = ", host::field_text(w->shown_double), off}));
        break;
      case KuiWidget::int_field:
      case KuiWidget::short_field:
      case KuiWidget::combo: host::log_line(join({"  field ", label, " = ", std::to_string(w->shown_int), off})); break;
      case KuiWidget::string_field:
        host::log_line(join({"  field ", label, " = \"", narrow(w->shown_text), "\"", off}));
        break;
      case KuiWidget::check_box: host::log_line(join({"  check ", label, w->checked ? " on" : " off", off})); break;
      case KuiWidget::radio: host::log_line(join({"  radio ", label, w->checked ? " (chosen)" : "", off})); break;
      case KuiWidget::button: host::log_line(join({"  press ", label, off})); break;
      case KuiWidget::list_box:
        for (size_t r = 0; r < w->choices.size(); ++r)
          host::log_line(join({"  row ", std::to_string(r + 1), ": ", narrow(w->choices[r])}));
        break;
      case KuiWidget::list_view: log_rows(w); break;
      case KuiWidget::tree_view: host::log_tree(w->tree); break;
      default: break;
    }
  }
}

}  // namespace

KuiWidget* kui_create_column(KuiWidget* parent, int) { return add(parent, KuiWidget::column, nullptr); }
KuiWidget* kui_create_row(KuiWidget* parent, int) { return add(parent, KuiWidget::row, nullptr); }
KuiWidget* kui_create_text(KuiWidget* parent, const char16_t* text) { return add(parent, KuiWidget::text, text); }
KuiWidget* kui_create_separator(KuiWidget* parent) { return add(parent, KuiWidget::separator, nullptr); }

// Each hook code holds one function for the session: installing another replaces it, and
// installing null removes it.
void kui_install_dialog_hook(int hook, KuiDialogHook function, void* data) {
  if (function) host::session().dialog_hooks[hook] = {function, data};
  else kui_remove_dialog_hook(hook);
}

void kui_remove_dialog_hook(int hook) { host::session().dialog_hooks.erase(hook); }

// Returns whether a hook was installed for the code, not what the hook did. dialog_event uses this
// to report events that nothing takes.
bool host::call_dialog_hook(int hook, KuiWidget* widget, const KUI_EVENT* event) {
  auto& hooks = session().dialog_hooks;
  auto it = hooks.find(hook);
  if (it == hooks.end()) return false;
  const auto [function, data] = it->second;  // the hook may remove itself
  function(hook, widget, event, data);
  return true;
}

KuiWidget* kui_create_double_field(KuiWidget* parent, const char16_t* label, double* value, int) {
  KuiWidget* w = add(parent, KuiWidget::double_field, label);
  w->double_value = value;
  // The variable is read once, here. If it changes while the dialog is open, the field does not
  // follow, and write_back overwrites the change on acceptance.
  w->shown_double = *value;
  return w;
}

KuiWidget* kui_create_int_field(KuiWidget* parent, const char16_t* label, int32_t* value, int) {
  KuiWidget* w = add(parent, KuiWidget::int_field, label);
  w->int_value = value;
  w->shown_int = *value;
  return w;
}

KuiWidget* kui_create_short_field(KuiWidget* parent, const char16_t* label, int16_t* value, int) {
  KuiWidget* w = add(parent, KuiWidget::short_field, label);
  w->short_value = value;
  w->shown_int = *value;
  return w;
}

KuiWidget* kui_create_string_field(KuiWidget* parent, const char16_t* label, char16_t* buffer, int capacity) {
  KuiWidget* w = add(parent, KuiWidget::string_field, label);
  w->buffer = buffer;
  w->capacity = capacity;
  // Stops at the terminator or at the capacity, whichever comes first, so a full buffer without a
  // terminator is not read past its end.
  for (int i = 0; i < capacity && buffer[i]; ++i) w->shown_text += buffer[i];
  return w;
}

KuiWidget* kui_create_check_box(KuiWidget* parent, const char16_t* label, int16_t* value) {
  KuiWidget* w = add(parent, KuiWidget::check_box, label);
  w->short_value = value;
  w->checked = *value != 0;
  return w;
}

KuiWidget* kui_create_radio_button(KuiWidget* parent, const char16_t* label, int16_t* value, int16_t choice) {
  KuiWidget* w = add(parent, KuiWidget::radio, label);
  w->short_value = value;
  w->choice = choice;
  // The current value of the variable decides which button starts chosen; when it equals no
  // choice, the group starts with none.
  w->checked = *value == choice;
  return w;
}

KuiWidget* kui_create_push_button(KuiWidget* parent, const char16_t* label, KuiHook action, void* data) {
  KuiWidget* w = add(parent, KuiWidget::button, label);
  w->action = action;
  w->action_data = data;
  return w;
}

KuiWidget* kui_create_combo_box(KuiWidget* parent, const char16_t* label, int16_t* value,
                                const char16_t* const* choices, int count) {
  KuiWidget* w = add(parent, KuiWidget::combo, label);
  w->short_value = value;
  for (int i = 0; i < count; ++i) w->choices.push_back(choices[i] ? choices[i] : u"");
  w->shown_int = *value;
  return w;
}

KuiWidget* kui_create_list_box(KuiWidget* parent, const char16_t* const* rows, int count, int16_t* chosen, int, int) {
  KuiWidget* w = add(parent, KuiWidget::list_box, nullptr);
  for (int i = 0; i < count; ++i) w->choices.push_back(rows[i] ? rows[i] : u"");
  w->short_value = chosen;
  // A null pointer or a value outside the rows, such as -1, means that no row starts selected.
  if (chosen && *chosen >= 0 && *chosen < count) w->selection.push_back(*chosen);
  return w;
}

// The view keeps pointers to the columns, so texts changed later through kui_li_set_text show up
// without rebuilding it. The starting selection is different: it is copied once, from the flags of
// the first column.
KuiWidget* kui_create_listview(KuiWidget* parent, KUI_LIST* const* columns, int count, int) {
  KuiWidget* w = add(parent, KuiWidget::list_view, nullptr);
  for (int i = 0; i < count; ++i) w->columns.push_back(columns[i]);
  if (count > 0)
    for (size_t r = 0; r < columns[0]->selected.size(); ++r)
      if (columns[0]->selected[r]) w->selection.push_back(int(r));
  return w;
}

KuiWidget* kui_create_treeview(KuiWidget* parent, KUI_TREE* tree, int, int) {
  KuiWidget* w = add(parent, KuiWidget::tree_view, nullptr);
  w->tree = tree;
  return w;
}

void kui_redraw_listview(KuiWidget* view) {
  if (!view || view->type != KuiWidget::list_view) return;
  host::log_line("  list view redrawn");
  log_rows(view);
}

void kui_set_hook(KuiWidget* widget, KuiHook hook, void* data) {
  if (!widget) return;
  widget->hook = hook;
  widget->hook_data = data;
}

// Changes the widget's own flag only. A widget switched on here stays unusable while one of its
// ancestors is off, which is what kui_is_enabled reports.
void kui_enable(KuiWidget* widget, int on) {
  if (widget) widget->enabled = on != 0;
}

int kui_is_enabled(const KuiWidget* widget) { return widget && enabled(widget) ? 1 : 0; }

// Changes the shown value from code and runs no hook, so a hook can call it on its own widget
// without being called again.
void kui_set_edit_data(KuiWidget* widget, const char16_t* text) {
  if (!widget) return;
  std::string value = host::to_utf8(text ? text : u"");
  if (widget->type == KuiWidget::string_field || widget->type == KuiWidget::text) {
    widget->shown_text = text ? text : u"";
    return;
  }
  // The other types follow the same rules as a set step, but a refused value is only logged and
  // does not count as a script error.
  if (!set_field(widget, value)) host::log_line("field \"" + narrow(widget->label) + "\" refused \"" + value + "\"");
}

// Reads the shown value, so a hook sees what has been entered before write_back stores it.
double kui_get_double(const KuiWidget* widget) { return widget ? widget->shown_double : 0.0; }

int16_t kui_get_check(const KuiWidget* widget) { return widget && widget->checked ? 1 : 0; }

// Only a root may be deleted here: a child belongs to its parent, which would free it a second
// time. Deleting the root frees the whole tree.
void kui_destroy_widgets(KuiWidget* root) {
  if (root && !root->parent) delete root;
}

// Runs one dialog and returns 1 for ok, 2 for yes and 0 for anything else. Steps come off the
// front of the session's queue, each followed by a recorded frame, until the end step or a
// failure.
int16_t kui_manage_dialog(KuiWidget* root, int kind, const char16_t* title) {
  // Takes over a root, so its tree is freed on every way out, the exception included. The caller
  // must not use its widgets or call kui_destroy_widgets on them afterwards.
  std::unique_ptr<KuiWidget> owned(root && !root->parent ? root : nullptr);
  const std::u16string heading = title ? title : u"";
  host::log_line("dialog " + std::to_string(kind) + " \"" + narrow(heading) + "\"");
  auto& steps = host::session().steps;
  if (!root) return 0;
  log_contents(root);
  if (steps.empty()) {
    auto& s = host::session();
    // An unanswered dialog is cancelled, but a command that asks until it gets an answer would
    // never finish. With a limit of 3 and 2 unanswered dialogs so far, this one throws and ends
    // the command.
    if (++s.unanswered_dialogs == s.unanswered_dialog_limit) {
      host::script_error("dialog \"" + narrow(heading) +
                             "\" is shown again and again with no answer left; the command is stopped",
                         nullptr);
      throw HostAssertion("kui_manage_dialog", 0);
    }
    return 0;
  }
  // The titles must be equal as well. A step that does not fit stays in the queue.
  if (steps.front().kind != StepKind::dialog || steps.front().label != heading) {
    host::script_error("dialog \"" + narrow(heading) + "\" found the wrong step", &steps.front());
    return 0;
  }
  // Kept for the message about a missing end, since the step itself is removed on the next line.
  const int opened_at = steps.front().line;
  steps.pop_front();
  host::call_dialog_hook(kui_hook_created, root, nullptr);
  while (true) {
    if (host::script_stopped()) return 0;  // a step of this dialog failed: it answers cancel
    // An action or hook of the previous step may have asked for the close. It counts as cancel:
    // nothing is written back, whatever was entered.
    if (host::take_queued_event(kui_event_close)) {
      host::log_line("dialog \"" + narrow(heading) + "\" closed by the extension");
      return 0;
    }
    if (steps.empty()) {
      host::script_error("dialog \"" + narrow(heading) + "\" (line " + std::to_string(opened_at) + ") has no end", nullptr);
      return 0;
    }
    // A copy, because the step is removed before it runs and is still needed for messages and for
    // the frame.
    const ScriptStep step = steps.front();
    if (step.kind == StepKind::end) {
      steps.pop_front();
      const int16_t answer = step.value == "ok" ? 1 : step.value == "yes" ? 2 : 0;
      // Must happen before returning, as the widgets with the shown values are destroyed on
      // return.
      if (answer) write_back(root);
      return answer;
    }
    if (step.kind != StepKind::set && step.kind != StepKind::check && step.kind != StepKind::radio &&
        step.kind != StepKind::press && step.kind != StepKind::select && step.kind != StepKind::event &&
        step.kind != StepKind::node) {
      host::script_error("dialog \"" + narrow(heading) + "\" found the wrong step", &step);
      return 0;
    }
    // Removed before it runs: a button action that opens a nested dialog must find that dialog's
    // step at the front, not this press.
    steps.pop_front();
    if (step.kind == StepKind::event) dialog_event(root, step, heading);
    else apply_step(root, step);
    host::record_frame(step_text(step), narrow(heading));  // what the user sees after the step
  }
}

// The caller owns the list and releases it with kui_li_free, after the dialog that shows it has
// ended.
KUI_LIST* kui_li_init(const char16_t* heading) {
  auto* list = new KUI_LIST;
  list->heading = heading ? heading : u"";
  return list;
}

int16_t kui_li_append(KUI_LIST* list, const char16_t* text) {
  if (!list) return 0;
  list->rows.push_back(text ? text : u"");
  list->selected.push_back(0);
  return 1;
}

// Makes the rows in advance, empty and unselected, because kui_li_set_text fills existing rows and
// does not add any. With 3 rows, the indexes 0 to 2 can be set.
KUI_LIST* kui_li_init_rows(const char16_t* heading, int, int, int rows) {
  KUI_LIST* list = kui_li_init(heading);
  for (int r = 0; r < rows; ++r) kui_li_append(list, u"");
  return list;
}

int16_t kui_li_set_text(KUI_LIST* list, int row, const char16_t* text) {
  if (!list || row < 0 || size_t(row) >= list->rows.size()) return 0;
  list->rows[size_t(row)] = text ? text : u"";
  return 1;
}

void kui_li_set(KUI_LIST* list, int row, int selected) {
  if (list && row >= 0 && size_t(row) < list->selected.size()) list->selected[size_t(row)] = selected ? 1 : 0;
}

// The cursor moves past the row it returns, so repeated calls list each selected row once. With
// rows 1 and 3 selected out of four, the calls give 1, 3 and then -1.
static int next_selected(KUI_LIST* list) {
  while (list->cursor < list->selected.size()) {
    size_t r = list->cursor++;
    if (list->selected[r]) return int(r);
  }
  return -1;
}

int kui_li_get_first_setted(KUI_LIST* list) {
  if (!list) return -1;
  list->cursor = 0;
  return next_selected(list);
}

// Continues from the cursor, so a loop over the selection begins with kui_li_get_first_setted;
// otherwise it resumes wherever the last one stopped.
int kui_li_get_next_setted(KUI_LIST* list) { return list ? next_selected(list) : -1; }

void kui_li_free(KUI_LIST* list) { delete list; }
