/*
 * Runs the host's dialogs with scripted answers and checks what the steps do to the values behind
 * the fields. Scripts are queued before the dialog is managed, because the dialog takes its steps
 * from the session's queue until one ends it. Errors are collected in the session's script_errors,
 * and what was shown goes to its log. The dialog built by run serves several tests, with callbacks
 * that disable a field or open a second dialog; the others cover number display, list views and
 * tree views.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/host/host_api.hpp"
#include "platform/host/testing/host_script.hpp"

namespace {

using host::session;
using host::testing::queue_answers;

class Dialog : public ::testing::Test {
 protected:
  void SetUp() override { host::reset_session(); }
};

// The variables behind the fields of run's dialog, which is given pointers to them, so a Values
// has to outlive the call.
struct Values {
  double step = 1.0, x_min = 0.0;
  // The -1 tells a nested dialog that never returned from a cancelled one, which gives 0.
  int16_t boundary = 0, pattern = 1, nested_ok = -1;
  char16_t name[8] = u"abc";
  KuiWidget* x_field = nullptr;
};

// Enables X min only while the box is unchecked. x_field has to be set before this can be called,
// so run creates that field before it hooks the box.
void boundary_hook(KuiWidget* box, void* data) {
  auto* v = static_cast<Values*>(data);
  kui_enable(v->x_field, !kui_get_check(box));
}

// Opens a dialog while the outer one is still being managed and leaves its result in nested_ok.
// The tolerance is local, so what is typed there is dropped on return.
void advanced(KuiWidget*, void* data) {
  auto* v = static_cast<Values*>(data);
  double tolerance = 0.01;
  KuiWidget* root = kui_create_column(nullptr, 0);
  kui_create_double_field(root, u"Tolerance", &tolerance, 10);
  v->nested_ok = kui_manage_dialog(root, 264, u"Advanced");
}

// Builds the dialog anew for each call and returns how it ended: 0 for cancel, 1 for ok, 2 for
// yes. The two radio buttons share `pattern` and give it their own number, 1 or 2. A second call
// with the same Values starts from what the first one left there.
int16_t run(Values& v) {
  KuiWidget* root = kui_create_column(nullptr, 32);
  kui_create_double_field(root, u"Step over", &v.step, 10);
  v.x_field = kui_create_double_field(root, u"X min", &v.x_min, 10);
  KuiWidget* box = kui_create_check_box(root, u"Use a boundary", &v.boundary);
  kui_set_hook(box, boundary_hook, &v);
  KuiWidget* row = kui_create_row(root, 0);
  kui_create_radio_button(row, u"Zig-zag", &v.pattern, 1);
  kui_create_radio_button(row, u"One way", &v.pattern, 2);
  kui_create_string_field(root, u"Name", v.name, 8);
  kui_create_push_button(root, u"Advanced", advanced, &v);
  return kui_manage_dialog(root, 264, u"Parallel planes");
}

TEST_F(Dialog, OkWritesValuesCancelKeepsThem) {
  Values v;
  queue_answers("dialog \"Parallel planes\"\nset \"Step over\" 2.5\nradio \"One way\"\nset Name xyz\nok\n");
  EXPECT_EQ(run(v), 1);
  EXPECT_DOUBLE_EQ(v.step, 2.5);
  EXPECT_EQ(v.pattern, 2);
  EXPECT_EQ(std::u16string(v.name), u"xyz");

  // The 9 entered before the cancel must not reach `step`, which keeps the 2.5 of the first
  // dialog.
  queue_answers("dialog \"Parallel planes\"\nset \"Step over\" 9\ncancel\n");
  EXPECT_EQ(run(v), 0);
  EXPECT_DOUBLE_EQ(v.step, 2.5);
  EXPECT_TRUE(session().script_errors.empty());
}

TEST_F(Dialog, HooksDisableFieldsAndDisabledFieldsRefuseSettings) {
  Values v;
  // The check step runs the hook at once, so the next step meets a disabled field: it is refused
  // with an error and x_min stays 0, but the ok after it still ends the dialog with 1.
  queue_answers("dialog \"Parallel planes\"\ncheck \"Use a boundary\" on\nset \"X min\" 4\nok\n");
  EXPECT_EQ(run(v), 1);
  EXPECT_EQ(v.boundary, 1);
  EXPECT_DOUBLE_EQ(v.x_min, 0.0);
  ASSERT_EQ(session().script_errors.size(), 1u);
  EXPECT_NE(session().script_errors[0].find("disabled"), std::string::npos);
}

TEST_F(Dialog, ButtonRunsNestedDialogFromTheSameQueue) {
  Values v;
  // The press step runs `advanced` inside the outer dialog; the nested one uses the steps up to
  // ok, and yes remains to end the outer one with 2.
  queue_answers("dialog \"Parallel planes\"\npress Advanced\ndialog Advanced\nset Tolerance 0.1\nok\nyes\n");
  EXPECT_EQ(run(v), 2);
  EXPECT_EQ(v.nested_ok, 1);
  EXPECT_TRUE(session().steps.empty());
}

TEST_F(Dialog, MismatchesAnswerCancelWithoutBlocking) {
  struct Case {
    const char* script;
    // Errors the script gives, then steps that stay in the queue. A dialog step with the wrong
    // title is not used up, so both lines of that script stay; in the last case the dialog step is
    // used and only the foreign step stays.
    size_t errors;
    size_t left;
    int16_t result;
  } cases[] = {
      {"", 0, 0, 0},                                                 // nothing scripted: cancel
      {"dialog Other\nok\n", 1, 2, 0},                               // wrong title: error, steps stay
      {"dialog \"Parallel planes\"\nset Nothing 1\nok\n", 1, 0, 1},  // unknown label: error, run goes on
      {"dialog \"Parallel planes\"\nset \"Step over\" abc\nok\n", 1, 0, 1},
      {"dialog \"Parallel planes\"\nset Name toolongname\nok\n", 1, 0, 1},
      {"dialog \"Parallel planes\"\n", 1, 0, 0},                    // no end step
      {"dialog \"Parallel planes\"\nanswer yes\n", 1, 1, 0},        // a step of another call
  };
  for (const Case& c : cases) {
    host::reset_session();
    Values v;
    queue_answers(c.script);
    int16_t result = run(v);
    EXPECT_EQ(session().script_errors.size(), c.errors) << c.script;
    EXPECT_EQ(session().steps.size(), c.left) << c.script;
    EXPECT_EQ(result, c.result) << c.script;
    EXPECT_DOUBLE_EQ(v.step, 1.0) << c.script;
  }
}

TEST_F(Dialog, UnderALimitEndlessUnansweredDialogsStopTheCommand) {
  Values v;
  session().unanswered_dialog_limit = 3;
  EXPECT_EQ(run(v), 0);
  EXPECT_EQ(run(v), 0);
  EXPECT_THROW(run(v), HostAssertion);
  ASSERT_EQ(session().script_errors.size(), 1u);
  EXPECT_NE(session().script_errors[0].find("\"Parallel planes\" is shown again and again"), std::string::npos);
  // Answered dialogs do not count; a fresh session has no limit.
  queue_answers("dialog \"Parallel planes\"\nok\n");
  EXPECT_EQ(run(v), 1);
  host::reset_session();
  // 50 is far beyond the limit of 3 set above, so this fails unless the reset has cleared it.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(run(v), 0);
  EXPECT_TRUE(session().script_errors.empty());
}

TEST_F(Dialog, NumberFieldsShowTheUnitsDecimalsAndKeepTheExactValue) {
  // With unit 0 up to four decimals are shown, with inches up to five, rounded, without trailing
  // zeros and without the sign of a zero: 0.00005 becomes 0.0001 and -0.00001 becomes 0.
  struct Case {
    int16_t unit;
    double value;
    const char* shown;
  } cases[] = {
      {0, 4.999999999999999, "5"},           {0, 10.000000000000002, "10"},
      {unit_inch, 0.00039370078740157485, "0.00039"}, {unit_inch, 0.23622047244094488, "0.23622"},
      {0, 1.0909, "1.0909"},                 {0, 0.00005, "0.0001"},
      {0, -0.00001, "0"},                    {0, -2.5, "-2.5"},
      {0, 0, "0"},                           {0, 1e20, "100000000000000000000"},
  };
  for (const Case& c : cases) {
    host::reset_session();
    cad_cfg.unit = c.unit;
    double value = c.value;
    KuiWidget* root = kui_create_column(nullptr, 0);
    kui_create_double_field(root, u"Length", &value, 10);
    queue_answers("dialog Shown\nok\n");
    EXPECT_EQ(kui_manage_dialog(root, 264, u"Shown"), 1);
    const std::string line = std::string("  field \"Length\" = ") + c.shown;
    EXPECT_NE(std::find(session().log.begin(), session().log.end(), line), session().log.end())
        << c.value << ": " << session().log.back();
    EXPECT_EQ(value, c.value);  // confirmed unchanged: the exact value, not the one shown
  }
  cad_cfg.unit = 0;
}

TEST_F(Dialog, ListViewSelectionReachesColumns) {
  KUI_LIST* column = kui_li_init(u"Machining");
  for (const char16_t* row : {u"one", u"two", u"three"}) kui_li_append(column, row);
  kui_li_set(column, 0, 1);
  KuiWidget* root = kui_create_column(nullptr, 0);
  kui_create_listview(root, &column, 1, 15);
  // The script counts rows from 1 and the column from 0, so 2 and 3 are found as 1 and 2. Row 0,
  // selected beforehand, has to lose its selection.
  queue_answers("dialog Select\nselect 2 3\nok\n");
  EXPECT_EQ(kui_manage_dialog(root, 264, u"Select"), 1);
  EXPECT_EQ(kui_li_get_first_setted(column), 1);
  EXPECT_EQ(kui_li_get_next_setted(column), 2);
  EXPECT_EQ(kui_li_get_next_setted(column), -1);
  kui_li_free(column);
}

// A browser-like dialog: choosing a node calls the tree view's hook, which rewrites the list's
// rows and redraws it; the log shows the tree and the rows a user sees.
struct Browser {
  KUI_TREE* tree = kui_tree_init();
  KUI_LIST* column = kui_li_init_rows(u"Value", 0, 22, 4);
  KuiWidget* view = nullptr;
  std::vector<int32_t> tags_seen;
  ~Browser() {
    kui_tree_free(tree);
    kui_li_free(column);
  }
};

void node_chosen(KuiWidget*, void* data) {
  auto* b = static_cast<Browser*>(data);
  const int32_t tag = kui_tree_get_tag(kui_tree_get_current(b->tree));
  b->tags_seen.push_back(tag);
  // The text has to change before the redraw, which is what puts the rows in the log.
  kui_li_set_text(b->column, 0, tag == 2 ? u"second" : u"other");
  kui_redraw_listview(b->view);
}

TEST_F(Dialog, TreeNodesAreChosenInDisplayOrderAndTheHookRedrawsTheList) {
  Browser b;
  // Nodes are numbered as displayed, children right below their parent: All 1, First 2, Child 3,
  // Second 4. The last argument is the tag, which differs: node 4 has tag 2, so the script's nodes
  // 4 and 3 reach the hook as 2 and 3.
  KUI_TREE_NODE* root = kui_tree_append(b.tree, nullptr, u"All", 0);
  KUI_TREE_NODE* first = kui_tree_append(b.tree, root, u"First", 1);
  kui_tree_append(b.tree, first, u"Child", 3);
  kui_tree_append(b.tree, root, u"Second", 2);
  kui_tree_set_current(b.tree, first);
  EXPECT_EQ(kui_li_set_text(b.column, 4, u"past the rows"), 0);
  KuiWidget* dialog = kui_create_column(nullptr, 0);
  KuiWidget* row = kui_create_row(dialog, 0);
  KuiWidget* tree_view = kui_create_treeview(row, b.tree, 30, 20);
  kui_set_hook(tree_view, node_chosen, &b);
  b.view = kui_create_listview(row, &b.column, 1, 20);
  // The dialog's hook of edits sees each choice too, with the tree view.
  std::vector<KuiWidget*> edited;
  kui_install_dialog_hook(
      kui_hook_field,
      [](int, KuiWidget* w, const KUI_EVENT*, void* data) {
        static_cast<std::vector<KuiWidget*>*>(data)->push_back(w);
      },
      &edited);

  queue_answers("dialog Browser\nnode 4\nnode 3\nnode 5\nok\n");
  EXPECT_EQ(kui_manage_dialog(dialog, 258, u"Browser"), 1);
  // The hook holds a pointer to the local `edited`, so it must not outlive this test.
  kui_remove_dialog_hook(kui_hook_field);
  EXPECT_EQ(b.tags_seen, (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(edited, (std::vector<KuiWidget*>{tree_view, tree_view}));
  ASSERT_EQ(session().script_errors.size(), 1u);
  EXPECT_NE(session().script_errors[0].find("node 5 is not in the tree"), std::string::npos);
  const std::vector<std::string> expected = {"dialog 258 \"Browser\"", "  node 1: All", "  node 2:   First (current)",
                                             "  node 3:     Child", "  node 4:   Second", "  list view redrawn",
                                             "  row 1: | second", "  list view redrawn", "  row 1: | other"};
  const std::vector<std::string> logged(session().log.begin(), session().log.begin() + long(expected.size()));
  EXPECT_EQ(logged, expected);  // the empty rows of the column are not shown
}

TEST_F(Dialog, AFailedTreeAppendGivesNoNode) {
  KUI_TREE* tree = kui_tree_init();
  // The second append fails and gives no node. The first one works but is never chosen, so the
  // tree still has no current node.
  host::fail_call("kui_tree_append", 2);
  EXPECT_NE(kui_tree_append(tree, nullptr, u"a", 0), nullptr);
  EXPECT_EQ(kui_tree_append(tree, nullptr, u"b", 1), nullptr);
  EXPECT_EQ(kui_tree_get_current(tree), nullptr);
  kui_tree_free(tree);
}

}  // namespace
