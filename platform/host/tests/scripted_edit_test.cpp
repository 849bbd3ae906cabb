// The editor stand-in's edit steps, applied to texts.
#include "platform/host/scripted_edit.hpp"

#include <gtest/gtest.h>

namespace {

TEST(ScriptedEdit, EachStepChangesTheTextAsDocumented) {
  // Each row runs a script on a fresh text. CR LF counts as one line end, and a lone CR or LF as
  // one too, so B followed by CR CR LF has two. The open-end step removes a single line end from
  // the end of the text, and a count of 0 makes append add nothing.
  struct Case {
    const char* script;
    const char* before;
    const char* after;
  } cases[] = {
      {"replace G0 G00\n", "G0 X1\r\nG0 Y2\r\n", "G00 X1\r\nG00 Y2\r\n"},
      {"replace \"X1 \" \"\"\n", "G0 X1 Y1\r\n", "G0 Y1\r\n"},
      {"clear\n", "G0\r\nG1\r\n", ""},
      {"append \"G1 X5\"\n", "A\r\n", "A\r\nG1 X5\r\n"},
      {"append B 3\n", "", "B\r\nB\r\nB\r\n"},
      {"append B 0\n", "A\r\n", "A\r\n"},
      {"ends lf\n", "A\r\nB\rC\nD", "A\nB\nC\nD"},
      {"ends cr\n", "A\r\nB\n", "A\rB\r"},
      {"ends crlf\n", "A\nB\r\r\n", "A\r\nB\r\n\r\n"},
      {"open-end\n", "A\r\nB\r\n", "A\r\nB"},
      {"open-end\n", "A\nB\n\n", "A\nB\n"},
      {"open-end\n", "A", "A"},
      {"# a comment\n\nclear\nappend X\n", "old\r\n", "X\r\n"},
  };
  for (const Case& c : cases) {
    host::ScriptedEdit edit{c.before, {}};
    std::string error;
    ASSERT_TRUE(host::apply_edit_script(c.script, edit, error)) << c.script << error;
    EXPECT_EQ(edit.text, c.after) << c.script;
  }
}

TEST(ScriptedEdit, KeepCollectsCopiesAndMalformedStepsNameTheirLine) {
  host::ScriptedEdit edit{"A\r\n", {}};
  std::string error;
  ASSERT_TRUE(host::apply_edit_script("keep /tmp/one\nkeep \"/tmp/two words\"\n", edit, error));
  // The steps only list the paths, in script order and without their quotes; the text is not
  // touched.
  EXPECT_EQ(edit.keeps, (std::vector<std::string>{"/tmp/one", "/tmp/two words"}));
  EXPECT_EQ(edit.text, "A\r\n");

  for (const char* script : {"clear\nbogus\n", "clear\nreplace \"\" x\n", "clear\nappend X -1\n",
                             "clear\nends dos\n", "clear\nkeep\n", "clear\nappend \"open\n"}) {
    host::ScriptedEdit e{"A", {}};
    EXPECT_FALSE(host::apply_edit_script(script, e, error)) << script;
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the line number.
    EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << script << error;
    EXPECT_EQ(e.text, "");  // the steps before stay applied
  }
}

}  // namespace
