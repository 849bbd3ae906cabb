#pragma once
// The stand-in host program running Carvex, with the post-processor in a folder of its own: a home
// folder whose configuration finds the frame's message files and that folder (as the example's
// does), a temporary folder of the runs, and the log of each run.
#include <filesystem>
#include <string>

namespace post::test {

class MorlanSession {
 public:
  // Makes `dir`/home/USER/carvex.cfg, `dir`/post with the library, its message, parameter and
  // default machine files, and `dir`/tmp.
  explicit MorlanSession(const std::filesystem::path& dir);
  // Runs morlan on `script` in `dir`; its exit status, and its log in `log`.
  int run(const std::string& script, std::string& log) const;

  std::filesystem::path dir, post, temp;
};

// The path of the editor stand-in.
std::string editor_stand_in();

// `text` as one quoted word of a script ("" for each quote inside).
std::string quoted(const std::string& text);

}  // namespace post::test
