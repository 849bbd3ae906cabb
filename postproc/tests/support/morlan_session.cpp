/*
 * Sets up a folder tree for a host run and starts the host program in it as a child process. The
 * constructor creates the home, post and temporary folders, copies the library with its data
 * files, and writes a configuration that points to them. Each run then writes its script, waits
 * for the process to end and reads the log back. Runs of one session share these folders, so files
 * left by one are there for the next.
 */
#include "postproc/tests/support/morlan_session.hpp"

#include <fstream>

#include "platform/win32/ipc_process.hpp"
#include "postproc/tests/support/loaded_post.hpp"
#include "postproc/tests/support/post_fixture.hpp"

namespace post::test {

namespace fs = std::filesystem;

MorlanSession::MorlanSession(const fs::path& folder) : dir(folder), post(folder / "post"), temp(folder / "tmp") {
  const fs::path bin = bin_folder();
  fs::create_directories(dir / "home" / "USER");
  fs::create_directories(post);
  fs::create_directories(temp);
  for (const char* name : {"PPCARVX.DLL", "NUVEX.MES", "NUVEX.PAR", "FANUC0M.CFG"})
    fs::copy_file(bin / name, post / name, fs::copy_options::overwrite_existing);
  // The post folder's path is written into the configuration, so the tree can't be moved after
  // construction.
  std::ofstream(dir / "home" / "USER" / "carvex.cfg")
      << "[DIRECTORIES]\nmessage directory = " << (fs::path(CARVEX_SOURCE_DIR) / "frame" / "data").string()
      << "\npost processor directory = " << post.string()
      << "\n\n[CAM mm]\nSAFETY DISTANCE = 2\nOFFSET CLEARANCE PLANE = 10\nMACHINING TOLLERANCE = 0.01\n"
         "GRID SIZE = 2\nBALL TOOL DIAMETER = 6\nTOOL FEED RATE = 1200\nTOOL SPINDLE SPEED = 9000\n";
}

int MorlanSession::run(const std::string& script, std::string& log) const {
  const fs::path bin = bin_folder();
  // The unnamed stream is closed at the semicolon, which puts the whole script on disk before the
  // child process opens it.
  std::ofstream(dir / "run.script") << script;
  platform::ChildProcess morlan{(bin / "morlan").string(),
                                {"--home", (dir / "home").string(), "--log", (dir / "run.log").string(),
                                 (bin / "libCarvex.so").string(), (dir / "run.script").string()},
                                dir.string(),
                                {{"TMPDIR", temp.string()}}};
  const pid_t pid = platform::start_process(morlan);
  // On a failed start `log` keeps what the caller had in it.
  if (pid < 0) return -1;
  const std::optional<int> status = platform::wait_process(pid, -1);
  log = PostFixture::read_file(dir / "run.log");
  // A wait that yields no exit status also gives -1, but by then `log` has been replaced.
  return status.value_or(-1);
}

std::string editor_stand_in() { return (bin_folder() / "morlan-edit").string(); }

std::string quoted(const std::string& text) {
  std::string out = "\"";
  // Doubles inner quotes: a"b becomes "a""b".
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

}  // namespace post::test
