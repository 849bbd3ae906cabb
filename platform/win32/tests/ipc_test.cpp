/*
 * Tests mutexes, semaphores, mailslots, window messages and child processes, with both ends of
 * each object held in the test's own process. The fixture creates a folder and names it in an
 * environment variable; mutex and mailslot names resolve to files there, while a semaphore's
 * backing sits in /dev/shm. The variable must therefore be set before an object is created or
 * opened. Several tests try the open before the create, to see it fail.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/tests/support/scratch_folder.hpp"
#include "platform/win32/ipc_dir.hpp"
#include "platform/win32/ipc_mailslot.hpp"
#include "platform/win32/ipc_mutex.hpp"
#include "platform/win32/ipc_process.hpp"
#include "platform/win32/ipc_semaphore.hpp"
#include "platform/win32/ipc_window.hpp"

namespace {

namespace fs = std::filesystem;

// A private IPC folder named by the environment for the length of one test.
class IpcFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::ipc_create_directory(dir_));
    setenv(platform::ipc_dir_variable, dir_.c_str(), 1);
  }
  void TearDown() override {
    // The semaphore's backing lies outside folder_, so it is removed by name, while the variable
    // is still set.
    platform::NamedSemaphore::remove("ESCSEMPH");
    unsetenv(platform::ipc_dir_variable);
  }
  ScratchFolder folder_;
  // Initialised from folder_, so it must stay declared after it: members are built in declaration
  // order.
  const std::string dir_ = folder_.path;
};

TEST_F(IpcFolder, FolderOpenToOthersHidesEveryObject) {
  EXPECT_EQ(platform::ipc_object_path("REPORTSEMPH"), dir_ + "/REPORTSEMPH");
  // Mode 0755 lets group and others read and search the folder; the lookup then gives the same
  // empty path as for an unset variable.
  chmod(dir_.c_str(), 0755);
  EXPECT_EQ(platform::ipc_object_path("REPORTSEMPH"), "");
  unsetenv(platform::ipc_dir_variable);
  EXPECT_EQ(platform::ipc_object_path("REPORTSEMPH"), "");
}

TEST_F(IpcFolder, MutexIsExclusiveAndTimesOutOnTheClock) {
  EXPECT_FALSE(platform::NamedMutex::open("REPORTSEMPH").valid()) << "opened, never created";
  ASSERT_TRUE(platform::NamedMutex::create("REPORTSEMPH"));
  auto first = platform::NamedMutex::open("REPORTSEMPH");
  auto second = platform::NamedMutex::open("REPORTSEMPH");
  ASSERT_TRUE(first.valid() && second.valid());
  platform::FakeClock clock(100);
  EXPECT_TRUE(first.wait(1000, clock));
  EXPECT_FALSE(second.wait(1000, clock));
  // From 100 to 1100: the failed wait used its full 1000 ms, and the successful one before it used
  // none.
  EXPECT_EQ(clock.now_ms(), 1100u);
  first.release();
  EXPECT_TRUE(second.wait(1000, clock));
  second.release();
  second.release();  // releasing what is not held does nothing
  // With a timeout of 0 the mutex must be free at once, so the extra release left it usable.
  EXPECT_TRUE(first.wait(0, clock));
}

TEST_F(IpcFolder, ObjectsOfAnotherUserCountAsMissing) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a file away";
  ASSERT_TRUE(platform::NamedMutex::create("REPORTSEMPH"));
  ASSERT_EQ(chown((dir_ + "/REPORTSEMPH").c_str(), 65534, 65534), 0);
  EXPECT_FALSE(platform::NamedMutex::open("REPORTSEMPH").valid());

  platform::MailslotServer server;
  ASSERT_TRUE(server.create("\\\\.\\mailslot\\ZEMO"));
  ASSERT_EQ(chown((dir_ + "/mailslot.ZEMO").c_str(), 65534, 65534), 0);
  platform::MailslotClient client;
  EXPECT_FALSE(client.open("\\\\.\\mailslot\\ZEMO"));

  auto sem = platform::NamedSemaphore::create("ESCSEMPH");
  ASSERT_TRUE(sem.valid());
  // POSIX semaphore names start with a slash, which substr(1) drops to form the file name under
  // /dev/shm.
  std::string backing = "/dev/shm/sem." + platform::ipc_semaphore_name("ESCSEMPH").substr(1);
  ASSERT_EQ(chown(backing.c_str(), 65534, 65534), 0);
  EXPECT_FALSE(platform::NamedSemaphore::open("ESCSEMPH").valid());
}

TEST_F(IpcFolder, SemaphoreCountsPosts) {
  EXPECT_FALSE(platform::NamedSemaphore::open("ESCSEMPH").valid());
  auto owner = platform::NamedSemaphore::create("ESCSEMPH");
  auto worker = platform::NamedSemaphore::open("ESCSEMPH");
  ASSERT_TRUE(owner.valid() && worker.valid());
  EXPECT_FALSE(worker.try_wait());
  owner.post();
  // Two posts through one handle must allow exactly two waits through the other: the count is
  // shared and not capped at one.
  owner.post();
  EXPECT_TRUE(worker.try_wait());
  EXPECT_TRUE(worker.try_wait());
  EXPECT_FALSE(worker.try_wait());
  struct stat st {};
  std::string backing = "/dev/shm/sem." + platform::ipc_semaphore_name("ESCSEMPH").substr(1);
  ASSERT_EQ(stat(backing.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST_F(IpcFolder, MailslotCarriesEachTextWithItsNul) {
  platform::MailslotClient client;
  EXPECT_FALSE(client.open("\\\\.\\mailslot\\ZEMO"));
  EXPECT_FALSE(client.write("lost")) << "a missing mailslot swallows writes";

  platform::MailslotServer server;
  ASSERT_TRUE(server.create("\\\\.\\mailslot\\ZEMO"));
  ASSERT_TRUE(client.open("\\\\.\\mailslot\\ZEMO"));
  EXPECT_TRUE(client.write("C:\\NC\\P1.NC"));
  EXPECT_TRUE(client.write(""));
  // The path has 11 characters and the NUL makes 12; the explicit length keeps that NUL in the
  // expected string.
  EXPECT_EQ(server.receive(1000), std::string("C:\\NC\\P1.NC", 12));
  // An empty text still arrives as one NUL byte, unlike the nullopt of an empty mailslot.
  EXPECT_EQ(server.receive(1000), std::string(1, '\0'));
  EXPECT_EQ(server.receive(0), std::nullopt);
}

TEST_F(IpcFolder, WindowMessagesAreTwelveByteLittleEndianRecords) {
  unsigned char record[platform::window_message_size];
  platform::encode_window_message({1056, 3, -1}, record);
  // 1056 is 0x0420, so its bytes run 0x20, 0x04, 0, 0; -1 fills its four with 0xff.
  const unsigned char expected[] = {0x20, 0x04, 0, 0, 3, 0, 0, 0, 0xff, 0xff, 0xff, 0xff};
  EXPECT_EQ(0, memcmp(record, expected, sizeof expected));

  EXPECT_FALSE(platform::post_message(1234, 1065, 3, 0)) << "no such window";
  EXPECT_FALSE(platform::post_message(0, 1065, 3, 0)) << "window 0 is none";
  platform::WindowMessageQueue queue;
  ASSERT_TRUE(queue.create(1234));
  EXPECT_TRUE(platform::post_message(1234, 1064, 3, -1));
  auto msg = queue.receive(1000);
  ASSERT_TRUE(msg);
  EXPECT_EQ(msg->code, 1064u);
  EXPECT_EQ(msg->wparam, 3);
  EXPECT_EQ(msg->lparam, -1);
}

TEST_F(IpcFolder, ProcessGetsItsArgumentsFolderAndEnvironmentUnsplit) {
  std::string out = dir_ + "/out.txt";
  // After the script, sh takes the next argument as $0 and out as $1. MARK is given twice: the
  // later value must win, its blank and semicolon intact.
  platform::ChildProcess child{"sh", {"-c", "pwd > \"$1\"; echo \"$MARK\" >> \"$1\"; exit 7", "sh", out},
                             dir_, {{"MARK", "first"}, {"MARK", "a b;c"}}};
  pid_t pid = platform::start_process(child);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(platform::wait_process(pid, 10000), 7);
  std::ifstream in(out);
  std::string cwd, mark;
  std::getline(in, cwd);
  std::getline(in, mark);
  // Both sides are resolved because pwd may spell the folder differently when a symbolic link
  // leads to it.
  EXPECT_EQ(fs::canonical(cwd), fs::canonical(dir_));
  EXPECT_EQ(mark, "a b;c");

  // Failure is -1 here but 0 from the launcher below, where nonzero means started.
  EXPECT_EQ(platform::start_process({"/nonexistent/program", {}, "", {}}), -1);
  platform::SpawnLauncher launcher;
  EXPECT_EQ(launcher.start("/nonexistent/program", "x"), 0);
  EXPECT_NE(launcher.start("true", "some file with blanks"), 0);

  std::string seen;
  platform::RecordingLauncher fake(0, [&](const std::string& program, const std::string& file) { seen = program + "|" + file; });
  EXPECT_EQ(fake.start("ED.EXE", "POST.1"), 0);
  ASSERT_EQ(fake.starts.size(), 1u);
  EXPECT_EQ(fake.starts[0].argv, (std::vector<std::string>{"ED.EXE", "POST.1"}));
  EXPECT_EQ(seen, "ED.EXE|POST.1");
}

}  // namespace
