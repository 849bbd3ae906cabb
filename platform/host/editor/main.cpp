// morlan-edit: the stand-in of an outside text editor. It is started on one file, as a user's
// editor would be, and applies the edit script named by MORLAN_EDIT to it (see scripted_edit.hpp);
// without MORLAN_EDIT it leaves the file as it is, like a user who closes the editor.
//
//   MORLAN_EDIT=SCRIPT morlan-edit FILE
//
// Exit status: 0 edited and saved, 1 the file or the script could not be read or written, or the
// script is malformed (the file is then left as it was), 2 usage.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/host/outside_programs.hpp"
#include "platform/host/scripted_edit.hpp"

namespace {

bool read_file(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  return out.good();
}

int fail(const std::string& what) {
  std::fprintf(stderr, "morlan-edit: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s=SCRIPT morlan-edit FILE\n", host::edit_script_variable);
    return 2;
  }
  const std::string file = argv[1];
  const char* script_path = std::getenv(host::edit_script_variable);
  if (!script_path || !*script_path) return 0;
  std::string script;
  host::ScriptedEdit edit;
  if (!read_file(script_path, script)) return fail(std::string("cannot read the edit script ") + script_path);
  if (!read_file(file, edit.text)) return fail("cannot read " + file);
  const std::string handed_over = edit.text;
  std::string error;
  if (!host::apply_edit_script(script, edit, error)) return fail(std::string(script_path) + ": " + error);
  for (const std::string& keep : edit.keeps)
    if (!write_file(keep, handed_over)) return fail("cannot write " + keep);
  if (!write_file(file, edit.text)) return fail("cannot write " + file);
  return 0;
}
