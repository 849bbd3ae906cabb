/*
 * Copies the post-processor library and the requested data files into a folder, loads that copy
 * with dlopen and looks up its four entry points. A test constructs the object, calls start,
 * passes machining ids with select and then runs menu commands through the function pointers. The
 * fixture functions reset the host session around each test and read the session's log back as
 * text or as a count of matching lines.
 */
#include "postproc/tests/support/loaded_post.hpp"

#include <dlfcn.h>

#include <fstream>

#include "platform/host/host_session.hpp"
#include "postproc/tests/support/post_fixture.hpp"

namespace post::test {

namespace fs = std::filesystem;

fs::path bin_folder() { return fs::path(CARVEX_BINARY_DIR) / "bin"; }

LoadedPost::LoadedPost(const fs::path& folder, bool messages, bool machine, const std::string& par) {
  const fs::path bin = bin_folder();
  fs::create_directories(folder);
  fs::copy_file(bin / "PPCARVX.DLL", folder / "PPCARVX.DLL", fs::copy_options::overwrite_existing);
  if (messages) fs::copy_file(bin / "NUVEX.MES", folder / "NUVEX.MES", fs::copy_options::overwrite_existing);
  if (machine) fs::copy_file(bin / "FANUC0M.CFG", folder / "FANUC0M.CFG", fs::copy_options::overwrite_existing);
  // The temporary stream closes at the end of this statement, so the parameter file is complete
  // before the library is loaded. An empty `par` leaves a NUVEX.PAR already in the folder
  // untouched.
  if (!par.empty()) std::ofstream(folder / "NUVEX.PAR") << par;
  handle_ = dlopen((folder / "PPCARVX.DLL").c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    ADD_FAILURE() << dlerror();
    // The entry pointers stay null here, so loaded() returns false; start and select would call
    // through null and must not be used then.
    return;
  }
  init = reinterpret_cast<int16_t (*)()>(dlsym(handle_, "PPInit"));
  set_menu_base = reinterpret_cast<int16_t (*)(int)>(dlsym(handle_, "PPSetMenuBaseCmd"));
  set_machining = reinterpret_cast<int (*)(List<uint32_t>*)>(dlsym(handle_, "PPSetMachining"));
  exec_menu = reinterpret_cast<int16_t (*)(int)>(dlsym(handle_, "PPExecMenu"));
  EXPECT_TRUE(init && set_menu_base && set_machining && exec_menu);
}

LoadedPost::~LoadedPost() {
  // The entry pointers refer to code in this library and must not be called after the object is
  // gone.
  if (handle_) dlclose(handle_);
}

void LoadedPost::start() {
  init();
  set_menu_base(21);
}

void LoadedPost::select(const std::vector<uint32_t>& ids) {
  List<uint32_t> list(20);
  for (uint32_t id : ids) list.append(id);
  set_machining(&list);
}

void LibraryTest::SetUp() {
  host::reset_session();
  cad_cfg.unit = 0;
}

void LibraryTest::TearDown() { cad_cfg.unit = 0; }

int LibraryTest::count_lines(const std::string& text) {
  int n = 0;
  // Counts lines, not occurrences: a line holding the text twice adds 1.
  for (const std::string& line : host::session().log) n += line.find(text) != std::string::npos;
  return n;
}

std::string LibraryTest::log_text() {
  std::string all;
  for (const std::string& line : host::session().log) all += line + "\n";
  return all;
}

std::string LibraryTest::read(const fs::path& p) { return PostFixture::read_file(p); }

}  // namespace post::test
