// The extension driven by the host program, as the host drives it.
#include <gtest/gtest.h>

#include "frame/tests/carvex_session.hpp"

namespace {

using carvex_test::CarvexHome;
using carvex_test::count_of;
using carvex_test::in_order;

TEST(EntryPoints, StartUpWithEverythingInPlace) {
  CarvexHome home;
  home.configure("complete");
  home.install_messages();
  std::string log;
  ASSERT_EQ(home.run("", log), 0) << log;
  const std::string menu = "start-up 1, menu \"" + home.dir + "/MESSAGES/Carvex.mnu\", data \"Carvex.dat\"";
  EXPECT_TRUE(in_order(log, {menu.c_str(), ("help file \"" + home.dir + "/MESSAGES/CARVEX.HLP\"").c_str(), "PPInit",
                             "PPSetMenuBaseCmd 21", "init data 1", "free data", "live blocks 1: KDL INSTANCE 1"}))
      << log;
  EXPECT_EQ(count_of(log, "box "), 0) << log;
}

TEST(EntryPoints, MissingConfigurationAndPostProcessorGiveTwoBoxes) {
  CarvexHome home;  // no carvex.cfg: no directories either
  std::string log;
  home.run("", log);
  EXPECT_TRUE(in_order(log, {"box 2 \"File not found\": Impossible to load the Carvex.cfg",
                             "box 2 \"Error\": Generalized Post Processor failed to load!", "start-up 0",
                             "box 2 \"Carvex error\": File Carvex.mes not found.", "init data 0"}))
      << log;
}

TEST(EntryPoints, OnlyThePostProcessorMissing) {
  for (const char* post : {"", "incomplete"}) {
    CarvexHome home;
    home.configure(post);
    home.install_messages();
    std::string log;
    home.run("menu 21\nmenu 25\n", log);
    EXPECT_TRUE(in_order(log, {"box 2 \"Error\": Generalized Post Processor failed to load!", "start-up 0, menu \"",
                               "Carvex.mnu\", data \"Carvex.dat\"", "init data 1"}))
        << post << "\n" << log;
    EXPECT_EQ(count_of(log, "File not found"), 0);
    EXPECT_EQ(count_of(log, "PPInit"), 0) << post;  // an incomplete library is released, never called
    EXPECT_EQ(count_of(log, "box 2 \"Post processor\": The post processor is not loaded."), 2) << log;
  }
}

TEST(EntryPoints, MissingMessageFileFailsDataInitialisation) {
  CarvexHome home;
  home.configure("complete");
  std::string log;
  home.run("init\n", log);
  EXPECT_EQ(count_of(log, "box 2 \"Carvex error\": File Carvex.mes not found."), 2) << log;
  EXPECT_EQ(count_of(log, "init data 0"), 2) << log;
  EXPECT_EQ(count_of(log, "PPInit"), 0);  // post-processor start waits for the first good load
}

TEST(EntryPoints, InitAndFreeAlternate) {
  CarvexHome home;
  home.configure("complete");
  home.install_messages();
  std::string log;
  home.run("init\nfree\ninit\n", log);
  // A second init before free fails at the message file; after free it loads again.
  EXPECT_TRUE(in_order(log, {"init data 1", "Carvex error", "init data 0", "free data", "live blocks 1: KDL INSTANCE 1",
                             "init data 1", "free data", "live blocks 1: KDL INSTANCE 1"}))
      << log;
  EXPECT_EQ(count_of(log, "PPInit"), 1) << log;
  EXPECT_EQ(count_of(log, "PPSetMenuBaseCmd"), 1);
}

TEST(EntryPoints, DebugModeFollowsEnvironment) {
  CarvexHome home;
  home.configure("complete");
  home.install_messages();
  std::string log;
  EXPECT_EQ(home.run("", log, "env -u CX_DEBUG"), 0);
  EXPECT_EQ(home.run("", log, "CX_DEBUG="), 0);  // presence counts, also empty
}

TEST(MenuDispatch, PostProcessorCommands) {
  CarvexHome home;
  home.configure("complete");
  home.install_messages();
  std::string log;
  // 21 with no machining ticked: no call, status lines as they were; 25 goes through.
  ASSERT_EQ(home.run("menu 21\n  dialog \"Select machinings\"\n  ok\nmenu 25\nmenu 30\nmenu 31\n", log), 0) << log;
  EXPECT_EQ(count_of(log, "PPSetMachining"), 0) << log;
  EXPECT_EQ(count_of(log, "PPExecMenu 21"), 0);
  EXPECT_TRUE(in_order(log, {"menu 25", "PPExecMenu 25", "menu 30", "PPExecMenu 30", "menu 31", "free data"})) << log;
  EXPECT_EQ(count_of(log, "PPExecMenu 31"), 0);
}

TEST(MenuDispatch, FaultInsideCommandIsCaught) {
  CarvexHome home;
  home.configure("complete");
  home.install_messages();
  std::string log;
  home.run("raise DB_attribute_get_machining_list\nmenu 21\nmenu 25\n", log);
  EXPECT_TRUE(in_order(log, {"menu 21", "box 130 \"Carvex\": An unexpected error stopped the command.", "menu 25",
                             "PPExecMenu 25"}))
      << log;
}

TEST(MenuDispatch, CommandsOfLaterPartsSayTheyCannotRun) {
  CarvexHome home;
  home.configure("complete");
  home.install_messages();
  std::string log;
  // Constant Z is the kind still to come (the engine has no waterline yet); 11 is no command.
  home.run("menu 6\nmenu 11\n", log);
  EXPECT_EQ(count_of(log, "This command is not available in this version."), 1) << log;
  EXPECT_TRUE(in_order(log, {"menu 6", "not available", "menu 11"})) << log;
  EXPECT_EQ(count_of(log, "memory"), 0) << log;  // operation kinds this build lacks are no allocation failure
}

}  // namespace
