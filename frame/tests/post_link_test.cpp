/*
 * Checks how PostLink and the kdl loader beneath it find a post-processor library and bind its
 * entries. The tests load small libraries from the build directory that write each call to the
 * host's log, so the log shows which calls got through. A library has to be loaded before PostLink
 * passes anything on; after a failed load the same calls do nothing.
 */
#include "frame/post_link.hpp"

#include <gtest/gtest.h>

#include "frame/kdl.hpp"
#include "platform/host/host_api.hpp"
#include "platform/host/host_session.hpp"
#include "platform/host/testing/host_script.hpp"

namespace {

// The variant names a folder: "complete" loads, "incomplete" lacks an entry, and "none" gives no
// library to load.
std::u16string pp_dir(const char* variant) {
  return host::from_utf8(std::string(CARVEX_BINARY_DIR) + "/test_pp/" + variant);
}

class Binding : public ::testing::Test {
 protected:
  void SetUp() override { host::reset_session(); }
};

TEST_F(Binding, BindsAllFourEntriesInOrder) {
  PostLink link;
  ASSERT_EQ(link.load_post_processor(pp_dir("complete").c_str()), 1);
  link.init();
  link.set_menu_base_cmd(21);
  List<uint32_t> ids(20);
  ids.append(7);
  ids.append(9);
  link.set_machining(&ids);
  link.exec_menu(21);
  EXPECT_TRUE(host::testing::log_has("PPInit"));
  EXPECT_TRUE(host::testing::log_has("PPSetMenuBaseCmd 21"));
  // The library reads the list from position 1, so both ids appear in the order they were
  // appended.
  EXPECT_TRUE(host::testing::log_has("PPSetMachining 7 9"));
  EXPECT_TRUE(host::testing::log_has("PPExecMenu 21"));
}

TEST_F(Binding, MissingLibraryOrEntryLeavesNothingBound) {
  for (const char* variant : {"incomplete", "none"}) {
    PostLink link;
    EXPECT_EQ(link.load_post_processor(pp_dir(variant).c_str()), 0) << variant;
    link.init();
    link.exec_menu(22);
    EXPECT_TRUE(host::session().log.empty()) << variant;  // no call goes through
  }
}

TEST_F(Binding, LoaderResults) {
  // The slots start non-null, so finding them null after the failed load proves they were cleared.
  void* a = &a;
  void* b = &b;
  // The entry with an empty name ends the table.
  KdlBinding table[] = {{"PPInit", &a}, {"PPSetMenuBaseCmd", &b}, {"", nullptr}};
  KdlInstance* instance = nullptr;
  const std::string lib = std::string(CARVEX_BINARY_DIR) + "/test_pp/";
  EXPECT_EQ(kdl_load(host::from_utf8(lib + "incomplete/PPCARVX.DLL").c_str(), table, &instance), kdl_entry_missing);
  EXPECT_EQ(a, nullptr);  // slots are cleared on every failure
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(instance, nullptr);
  // The word is matched whatever its case, and no file is loaded for it.
  EXPECT_EQ(kdl_load(u"eMbEdDeD", table, &instance), kdl_embedded);
  EXPECT_EQ(kdl_load(host::from_utf8(lib + "none/PPCARVX.DLL").c_str(), table, &instance), kdl_load_failed);
  EXPECT_EQ(kdl_load(u"PPCARVX.DLL", table, &instance), kdl_load_failed);  // never a search by name
  const size_t before = host::live_block_count("KDL INSTANCE");
  ASSERT_EQ(kdl_load(host::from_utf8(lib + "complete/PPCARVX.DLL").c_str(), table, &instance), kdl_loaded);
  EXPECT_NE(a, nullptr);
  void* entry = nullptr;
  // PPExecMenu is not in the table, yet it can be looked up by name: 0 means found, 2 not found.
  EXPECT_EQ(kdl_get_proc(instance, "PPExecMenu", &entry), 0);
  EXPECT_NE(entry, nullptr);
  EXPECT_EQ(kdl_get_proc(instance, "PPNothing", &entry), 2);
  EXPECT_EQ(host::live_block_count("KDL INSTANCE"), before + 1);
  kdl_free(instance);
  EXPECT_EQ(host::live_block_count("KDL INSTANCE"), before);
  // The path is good, so only the failed allocation can cause this result.
  host::fail_call("_k_calloc");
  EXPECT_EQ(kdl_load(host::from_utf8(lib + "complete/PPCARVX.DLL").c_str(), table, &instance), kdl_load_failed);
}

}  // namespace
