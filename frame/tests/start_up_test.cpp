// Start-up and help-file entry points called in this process, for what the log cannot show.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "frame/cam_config.hpp"
#include "frame/menu_dispatch.hpp"
#include "frame/post_link.hpp"
#include "frame/tests/carvex_session.hpp"
#include "platform/host/host_api.hpp"
#include "platform/host/host_session.hpp"
#include "platform/host/testing/host_script.hpp"

extern "C" int KcExtStartUp(char16_t* names, char16_t* home);
extern "C" void KcExtSetHelpFile(char16_t* path);

namespace {

class StartUp : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset_session();
    home_.configure("");
  }
  int start(const std::string& home_text, std::vector<char16_t>& names) {
    std::u16string home = host::from_utf8(home_text);
    home.resize(256);
    names.assign(510, u'x');
    return KcExtStartUp(names.data(), home.data());
  }
  carvex_test::CarvexHome home_;
};

TEST_F(StartUp, SetsDebugModeFromEnvironment) {
  std::vector<char16_t> names;
  setenv("CX_DEBUG", "", 1);
  start(home_.dir, names);
  EXPECT_EQ(cam_config.debug, 1);
  unsetenv("CX_DEBUG");
  start(home_.dir, names);
  EXPECT_EQ(cam_config.debug, 0);
  EXPECT_EQ(cad_cfg.startup_flags, 1);
}

TEST_F(StartUp, NamesAndHomeBuffers) {
  std::vector<char16_t> names;
  std::u16string home = host::from_utf8(home_.dir);
  home.resize(256);
  names.assign(510, u'x');
  EXPECT_EQ(KcExtStartUp(names.data(), home.data()), 0);  // no post-processor in that folder
  EXPECT_EQ(home[0], 0);
  EXPECT_EQ(host::to_utf8(names.data()), home_.dir + "/MESSAGES/Carvex.mnu");
  EXPECT_EQ(std::u16string(names.data() + 255), u"Carvex.dat");
}

TEST_F(StartUp, HomeThatDoesNotFitIsRefused) {
  std::vector<char16_t> names;
  EXPECT_EQ(start("/" + std::string(300, 'h'), names), 0);
  EXPECT_EQ(cam_config.home_dir[0], 0);
}

TEST_F(StartUp, HelpFileIsWrittenOnlyWhenItFits) {
  std::vector<char16_t> names;
  start(home_.dir, names);
  KcExtSetHelpFile(nullptr);
  std::vector<char16_t> help(256, u'x');
  KcExtSetHelpFile(help.data());
  EXPECT_EQ(host::to_utf8(help.data()), home_.dir + "/MESSAGES/CARVEX.HLP");
  // A message directory that fills the field leaves no room for the file name.
  for (int i = 0; i < cam_dir_size - 1; ++i) cam_config.message_dir[i] = u'm';
  cam_config.message_dir[cam_dir_size - 1] = 0;
  KcExtSetHelpFile(help.data());
  EXPECT_EQ(help[0], 0);
}

TEST_F(StartUp, DispatchRepeatsOperationsAndMarksModified) {
  cad_cfg.modified = 0;
  sb_draw_text(0, u"prompt");
  dispatch_menu_command(11);
  EXPECT_TRUE(host::session().status[0].empty());
  EXPECT_EQ(cad_cfg.modified, 0);
  dispatch_menu_command(3);  // no piece, and no answer to the question: runs once, modified
  EXPECT_EQ(cad_cfg.modified, 1);
  EXPECT_TRUE(host::testing::log_has("dialog"));
  // Post-processor not bound: a box, and the status lines stay.
  post_link.load_post_processor(u"/nonexistent");
  sb_draw_text(0, u"prompt");
  dispatch_menu_command(22);
  EXPECT_EQ(host::session().status[0], u"prompt");
}

}  // namespace
