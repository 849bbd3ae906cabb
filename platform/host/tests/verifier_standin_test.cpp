// Automation objects served by a program: the verification program's stand-in started through
// the registry, its calls over the channel, and the ways it can fail or be missing.
#include "platform/host/testing/verifier_standin.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/tests/support/scoped_variable.hpp"
#include "common/tests/support/scratch_folder.hpp"
#include "platform/win32/automation_ptr.hpp"

namespace {

using host::testing::VerifierStandIn;
const auto code = host::testing::result_text;
using namespace platform;

// The two identifiers differ in their first field only, which keeps them distinct in the recorded
// lines and lets iid serve later as a class that is not registered.
constexpr Guid clsid{0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr Guid iid{0x11223345, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr int all_contexts = context_inproc_server | context_inproc_handler | context_local_server;

TEST(VerifierStandIn, CallsReachTheProgramInOrderAndReleaseEndsIt) {
  ScratchFolder folder;
  VerifierStandIn verifier(folder.path, clsid, iid);
  {
    // The record is read after this block because the release and the end of the program happen
    // when the pointer is destroyed.
    InterfacePtr object(iid);
    ASSERT_EQ(object.create(clsid, nullptr, all_contexts), s_ok);
    ASSERT_TRUE(object);
    // The blank and the accented letters check that a text crosses the channel unchanged.
    const AutomationString path(u"/tmp/a b/\u00e9t\u00e9.prj");
    object.call(10, {CallArgument::integer(0)});
    object.call(8, {CallArgument::integer(-1)});
    object.call(12, {});
    object.call(11, {CallArgument::text(path.get())});
  }
  const std::string ok = code(s_ok);
  // Creation first asks for the general interface, runs the object, asks for the wanted interface
  // and releases the general one; only then do the calls follow. Call 11 leaves two lines, the
  // call with its quoted argument and the project path without quotes.
  EXPECT_EQ(verifier.recorded(),
            (std::vector<std::string>{"started", "query " + iid_unknown.text() + " -> " + ok, "run -> " + ok,
                                      "query " + iid.text() + " -> " + ok, "release " + iid_unknown.text(),
                                      "call 10 0 -> " + ok, "call 8 -1 -> " + ok, "call 12 -> " + ok,
                                      "call 11 \"/tmp/a b/\u00e9t\u00e9.prj\" -> " + ok,
                                      "project /tmp/a b/\u00e9t\u00e9.prj", "release " + iid.text(), "ended"}));
}

TEST(VerifierStandIn, AFailingCallRaisesItsCodeAndTheInterfaceIsStillReleased) {
  ScratchFolder folder;
  // Only slot 8 is set to fail, so call 10 passes and the error must come from the second call.
  VerifierStandIn verifier(folder.path, clsid, iid, {"--fail-slot", "8", "0x80004005"});
  try {
    InterfacePtr object(iid);
    ASSERT_EQ(object.create(clsid, nullptr, all_contexts), s_ok);
    object.call(10, {CallArgument::integer(0)});
    object.call(8, {CallArgument::integer(1)});
    FAIL() << "the failing call did not raise";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.code(), e_fail);
    EXPECT_EQ(e.iid(), iid);
  }
  const std::vector<std::string> lines = verifier.recorded();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 3], "call 8 1 -> " + code(e_fail));
  EXPECT_EQ(lines[lines.size() - 2], "release " + iid.text());
  EXPECT_EQ(lines.back(), "ended");
  // Calling through a pointer that was never created raises the same error type instead of using a
  // null interface.
  InterfacePtr empty(iid);
  EXPECT_THROW(empty.call(10, {}), AutomationError);
}

TEST(VerifierStandIn, CreationGivesTheResultOfTheStepThatFailed) {
  ScratchFolder folder;
  struct Case {
    const char* what;
    std::vector<std::string> options;
    int context;
    HResult result;
  } cases[] = {
      {"no such interface", {"--no-interface"}, all_contexts, e_no_interface},
      {"run refused", {"--fail-run", "0x8007000E"}, all_contexts, e_out_of_memory},
      {"only in the host's process", {}, context_inproc_server, class_not_registered},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A folder for each case keeps its registration and record apart from those of the other
    // cases.
    ScratchFolder own;
    VerifierStandIn verifier(own.path, clsid, iid, c.options);
    InterfacePtr object(iid);
    EXPECT_EQ(object.create(clsid, nullptr, c.context), c.result);
    EXPECT_FALSE(object);
  }
  AutomationInterface* out = nullptr;
  VerifierStandIn verifier(folder.path, clsid, iid);
  // Any outer pointer that is not null asks for aggregation, which is refused. This one points at
  // no real object, so it must not be called through.
  AutomationInterface* outer = reinterpret_cast<AutomationInterface*>(&out);
  EXPECT_EQ(create_instance(clsid, outer, all_contexts, iid, &out), no_aggregation);
  EXPECT_EQ(out, nullptr);
}

// No folder, no entry, a folder or entry others could change, and a program that is not there
// or ends at once: the class is missing or its server could not be started.
TEST(VerifierStandIn, AClassIsServedOnlyFromAPrivateRegistryByAProgramThatRuns) {
  ScratchFolder folder;
  InterfacePtr object(iid);
  {
    ScopedVariable none(classes_dir_variable, folder / "none");
    EXPECT_EQ(object.create(clsid, nullptr, all_contexts), class_not_registered);
  }
  VerifierStandIn verifier(folder.path, clsid, iid);
  EXPECT_EQ(object.create(iid, nullptr, all_contexts), class_not_registered);  // another class
  const std::string entry = verifier.registry + "/" + clsid.text();
  // Mode 0622 lets group and others write the entry, which makes the class count as missing. The
  // mode is put back before the folder is tried, so that each refusal has a single cause.
  chmod(entry.c_str(), 0622);
  EXPECT_EQ(object.create(clsid, nullptr, all_contexts), class_not_registered);
  chmod(entry.c_str(), 0600);
  // Mode 0755 gives others no right to write, yet the folder is refused as well; 0700 is accepted.
  chmod(verifier.registry.c_str(), 0755);
  EXPECT_EQ(object.create(clsid, nullptr, all_contexts), class_not_registered);
  chmod(verifier.registry.c_str(), 0700);
  // Registering the class again replaces its entry. The result now changes to server_exec_failure,
  // because the entry is accepted and the fault lies in the program.
  ASSERT_TRUE(register_server(verifier.registry, clsid, {folder / "no-such-program"}));
  EXPECT_EQ(object.create(clsid, nullptr, all_contexts), server_exec_failure);
  // This program does start but exits at once without serving the channel, which gives the same
  // result as one that cannot be started.
  ASSERT_TRUE(register_server(verifier.registry, clsid, {"/bin/true"}));
  EXPECT_EQ(object.create(clsid, nullptr, all_contexts), server_exec_failure);
  EXPECT_TRUE(verifier.recorded().empty());
}

TEST(VerifierStandIn, AutomationStringsKeepTheirLength) {
  const AutomationString text(u"ab\u00e9");
  ASSERT_TRUE(text);
  // The length counts bytes, not characters: three UTF-16 units of two bytes make 6.
  EXPECT_EQ(automation_string_length(text.get()), 6u);
  EXPECT_EQ(std::u16string(text.get()), u"ab\u00e9");
  EXPECT_FALSE(AutomationString(nullptr));
  EXPECT_EQ(automation_string_length(nullptr), 0u);
}

}  // namespace
