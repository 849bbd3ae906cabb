/*
 * Turns the text received from a control into programs to send or into a stored upload.
 * ParseRequest reads the text in pieces, joins them into whole lines and looks for the command
 * marker near the top. From the marker on, the lines go through ServeRequestLine, which translates
 * the name, looks it up below the search root and appends what it finds to the queue. A failed
 * lookup can add a small error program to the same queue, so answers keep the order of the
 * requests. Without a marker the pieces go to StoreUpload instead, and the queue is left alone.
 */
#include "transmit/request_server.hpp"

#include <sys/stat.h>

#include <cstdio>

#include "transmit/assertion.hpp"
#include "transmit/decimal.hpp"
#include "transmit/dir_scan.hpp"
#include "transmit/drive_map.hpp"
#include "transmit/prg_elem.hpp"
#include "transmit/reports.hpp"
#include "transmit/text_file.hpp"

namespace transmit {

namespace {

// Counted in joined lines: a marker first met in the eleventh line does not make the text a
// request.
constexpr int max_request_marker_lines = 10;
// The longest request line kept: longer than any path, so a name cut there names no program.
constexpr size_t longest_request_line = 4096;
constexpr int upload_not_written_line = 742;

// Changes ASCII letters only, so the result does not depend on the locale and other bytes stay as
// they are.
std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// A NUL `from` means that no such character is configured, and the text is left unchanged.
void ReplaceChar(std::string& text, char from, char to) {
  if (from == '\0' || from == to) return;
  for (char& c : text)
    if (c == from) c = to;
}

// Looks behind the last backslash only: "JOBS.OLD\P1" counts as having no dot, although its folder
// has one.
bool HasNoDotInFilePart(const std::string& name) {
  size_t cut = name.rfind('\\');
  return name.find('.', cut == std::string::npos ? 0 : cut + 1) == std::string::npos;
}

// A line of the received text as the text file gives it: a piece of at most 1023 characters, and
// whether it ends its line.
struct ReceivedLine {
  std::string text;
  bool whole = true;
};

// False only when the file cannot be opened; an empty file gives true and adds no lines.
bool ReadLines(const std::string& path, std::vector<ReceivedLine>& lines) {
  TextFile in(path.c_str(), TextFile::read);
  if (in.Failed()) return false;
  Stringa line;
  bool whole = true;
  while (in.ReadLine(line, false, &whole)) lines.push_back({std::string(line.View()), whole});
  return true;
}

std::vector<std::string> Texts(const std::vector<ReceivedLine>& lines) {
  std::vector<std::string> texts;
  for (const ReceivedLine& l : lines) texts.push_back(l.text);
  return texts;
}

// The pieces joined into whole lines, each cut at longest_request_line (`cut` then tells so).
std::vector<RequestLine> WholeLines(const std::vector<ReceivedLine>& pieces) {
  std::vector<RequestLine> lines;
  bool open = false;
  for (const ReceivedLine& piece : pieces) {
    // `open` starts false, so the first piece creates a line and back() below is valid.
    if (!open) lines.push_back({});
    RequestLine& line = lines.back();
    // The text never grows past the limit, so this cannot wrap. A line of 5000 characters in
    // pieces of 1023 holds 4092 after four of them; the fifth has 908 characters but room for 4,
    // so the line ends at 4096 and is marked as cut.
    const size_t room = longest_request_line - line.text.size();
    line.text.append(piece.text, 0, room);
    line.cut = line.cut || piece.text.size() > room;
    open = !piece.whole;
  }
  return lines;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

// Folders and devices are refused; stat follows links, so a link to a regular file passes.
bool IsProgramFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An uploaded name may only name one file: no separators, no "..", no control characters.
bool IsOneFileName(const std::string& name) {
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos)
    return false;
  for (unsigned char c : name)
    if (c < 32 || c == 127) return false;
  return true;
}

}  // namespace

// "(P12) (P13)" with "(" and ")" gives "P12" and returns 3. A result of 0 covers a missing mark as
// well as nothing between the marks, and `out` is then empty.
int ExtractBetween(std::string_view line, std::string_view open, std::string_view close, Stringa& out) {
  out = "";
  const size_t start = line.find(open);
  if (start == std::string_view::npos) return 0;
  std::string_view after = line.substr(start + open.size());
  if (!close.empty()) {
    const size_t end = after.find(close);
    if (end == std::string_view::npos) return 0;
    after = after.substr(0, end);
  }
  out = Stringa(after);
  return out.Length();
}

// `config` and `worker` are kept as references and must outlive the server.
RequestServer::RequestServer(const TrxConfig& config, Worker& worker, std::string machine)
    : config_(config), worker_(worker), machine_(std::move(machine)) {}

// True says only that the marker was found; the queue may still be empty afterwards, for instance
// when no line names a program.
bool RequestServer::ParseRequest(int port_index, int line_error) {
  char name[32];
  std::snprintf(name, sizeof name, "COMANDO.%03d", port_index + 1);
  std::vector<ReceivedLine> pieces;
  if (!ReadLines(name, pieces)) {
    worker_.Report(RPT_NO_REQUEST_FILE);
    return false;
  }
  const std::vector<RequestLine> lines = WholeLines(pieces);
  const std::string_view marker = config_.command_start.View();
  for (size_t i = 0; i < lines.size() && i < max_request_marker_lines; ++i) {
    const size_t at = lines[i].text.find(marker);
    if (at == std::string::npos) continue;
    worker_.Report(RPT_REQUEST);
    const ProgramSearch search(SystemToNative(config_.search_root.View()), worker_.archive != 0);
    RequestLine first = lines[i];
    // Text up to and including the marker is dropped, so comment marks in front of it are not
    // taken for a name. Later lines are served whole.
    first.text.erase(0, at + marker.size());
    ServeRequestLine(first, search, port_index);
    for (size_t j = i + 1; j < lines.size(); ++j) ServeRequestLine(lines[j], search, port_index);
    return true;
  }
  // A text cut short by an error is not stored: it could replace a whole program with a part.
  if (line_error == 0) StoreUpload(Texts(pieces));
  return false;
}

RequestServer::RequestName RequestServer::TranslateRequestName(std::string_view raw) const {
  RequestName r;
  std::string name(raw);
  const char backslash = config_.backslash_char;
  if (config_.colon_to_o) {
    for (size_t i = 0; i < name.size(); ++i) {
      // A colon is kept as a drive mark only in second place with a backslash, or its configured
      // substitute, behind it: "C:\P:1" becomes "C:\PO1", while "A:12" becomes "AO12". This runs
      // before the replacements below, so both spellings of the backslash must be tested.
      const bool drive = i == 1 && name.size() > 2 && (name[2] == '\\' || (backslash && name[2] == backslash));
      if (name[i] == ':' && !drive) name[i] = 'O';
    }
  }
  ReplaceChar(name, config_.dot_char, '.');
  ReplaceChar(name, config_.blank_char, ' ');
  ReplaceChar(name, backslash, '\\');
  // Tested after the replacements, when a configured backslash substitute has already become a
  // real one.
  r.absolute = name.compare(0, 2, "\\\\") == 0 || (HasDrivePrefix(name) && name.size() > 2 && name[2] == '\\');
  if (config_.number_char) {
    const size_t at = name.find(config_.number_char);
    if (at != std::string::npos) {
      r.number = DecimalValue(std::string_view(name).substr(at + 1));
      // The number and its mark leave the name first; the blanks that stood before the mark are
      // then trailing and are trimmed below.
      name.erase(at);
    }
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  r.name = name;
  return r;
}

// A line without a complete commented name is passed over without a report, unless it was cut.
void RequestServer::ServeRequestLine(const RequestLine& line, const ProgramSearch& search, int port_index) {
  Stringa raw;
  if (ExtractBetween(line.text, config_.comment_start.View(), config_.comment_end.View(), raw) == 0) {
    // A name that runs past the cut of a long line can name no program: it is not found.
    if (!line.cut || ExtractBetween(line.text, config_.comment_start.View(), "", raw) == 0) return;
  }
  const RequestName req = TranslateRequestName(raw.View());

  if (req.absolute) {
    // An absolute name is taken as written: no ".NC" is added and no subfolders are searched.
    const std::string native = SystemToNative(req.name);
    if (IsProgramFile(native) && search.Inside(native)) QueueFile(native, req.number);
    else NotFound(req.name, req.number, port_index);
    return;
  }

  std::string folder = search.Root();
  std::string file = req.name;
  if (const size_t cut = req.name.rfind('\\'); cut != std::string::npos) {
    const std::string wanted = req.name.substr(0, cut);
    // With "JOBS\A\P1", `wanted` is "JOBS\A" and the file is "P1". A missing root is answered like
    // a missing folder.
    auto found = search.RootExists() ? search.FindDirectory(search.Root(), wanted, '\\') : std::nullopt;
    if (!found) {
      worker_.Report(RPT_DIR_NOT_FOUND, 0, wanted.c_str());
      WriteErrorProgram(port_index, req.number, ErrorMessage("DIR ", Upper(wanted), " NON TROVATA"));
      return;
    }
    folder = *found;
    file = req.name.substr(cut + 1);
  }

  // The pattern character counts only at the start of the file part. The test comes before ".NC"
  // is added because Matching completes the pattern itself.
  if (config_.all_char && !file.empty() && file[0] == config_.all_char) {
    if (!QueueMatching(search, folder, file)) NotFound(req.name, req.number, port_index);
    return;
  }
  if (file.find('.') == std::string::npos) file += ".NC";
  if (auto found = search.FindProgram(folder, file)) QueueFile(*found, req.number);
  else NotFound(req.name, req.number, port_index);
}

bool RequestServer::QueueMatching(const ProgramSearch& search, const std::string& folder,
                                  const std::string& pattern) {
  const auto matches = search.Matching(folder, pattern);
  // Several files may match, so the request's number is not passed on and each program keeps its
  // own.
  for (const auto& path : matches) QueueFile(path, no_program_number);
  return !matches.empty();
}

void RequestServer::NotFound(const std::string& name, int number, int port_index) {
  const std::string shown = HasNoDotInFilePart(name) ? name + ".NC" : name;
  worker_.Report(RPT_NOT_FOUND, 0, shown.c_str());
  WriteErrorProgram(port_index, number, ErrorMessage("", Upper(shown), " NON TROVATO"));
}

// Programs are sent in lines of at most TextFile::max_line characters: a longer comment would reach
// the control split, its rest outside the comment marks.
std::string RequestServer::ErrorMessage(const std::string& head, const std::string& name,
                                        const std::string& tail) const {
  const size_t marks = config_.comment_start.View().size() + config_.comment_end.View().size() + head.size() + tail.size();
  // Unsigned subtraction would wrap if the marks and fixed words alone filled the line; the name
  // is then dropped entirely.
  const size_t room = size_t(TextFile::max_line) > marks ? size_t(TextFile::max_line) - marks : 0;
  return head + name.substr(0, room) + tail;
}

void RequestServer::WriteErrorProgram(int port_index, int number, const std::string& message) {
  // Without this setting the control gets no answer; the callers have already reported to the main
  // program.
  if (!config_.notify_control) return;
  // The counter is not reset between requests, so error programs waiting together have different
  // files. The first one for port index 0 is "ZMOER001.001".
  ++error_programs_;
  char name[40];
  std::snprintf(name, sizeof name, "ZMOER%03d.%03d", error_programs_, port_index + 1);
  TextFile out(name, TextFile::write);
  if (number != no_program_number) out.WriteLine(std::string(config_.number_start.View()) + "1");
  const std::string open(config_.comment_start.View()), close(config_.comment_end.View());
  out.WriteLine(open + "Errore" + close);
  out.WriteLine(open + message + close);
  // Closed before queueing, so the text is complete when the serve loop formats the file.
  out.Close();
  QueueFile(name, number);
}

std::string RequestServer::UploadName(const std::vector<std::string>& lines) const {
  std::string name;
  for (const auto& line : lines) {
    if (line.find(config_.name_start.View()) == std::string::npos) continue;
    Stringa found;
    ExtractBetween(line, config_.name_start.View(), config_.name_end.View(), found);
    name = std::string(found.View());
    // The first line with the start mark decides. If its end mark is missing the name stays empty
    // and the numbered name is used; later lines are not tried.
    break;
  }
  if (!name.empty()) {
    // Unlike in requests, colons are replaced whatever `colon_to_o` says: ":1234" becomes
    // "O1234.NC".
    ReplaceChar(name, ':', 'O');
    ReplaceChar(name, config_.dot_char, '.');
    ReplaceChar(name, config_.blank_char, ' ');
    if (name.find('.') == std::string::npos) name += ".NC";
    // Checked after the replacements, since a configured dot character could have produced "..".
    if (IsOneFileName(name)) return name;
  }
  // No usable name: the machine's name numbered with the first free number.
  const std::string folder(config_.upload_folder.View());
  for (int i = 0; i < 1000; ++i) {
    // With "M1.0" and "M1.1" present, machine "M1" gets "M1.2". The folder setting must end with
    // its separator, as none is inserted.
    name = machine_ + "." + std::to_string(i);
    if (!FileExists(SystemToNative(folder + name))) return name;
  }
  return machine_ + ".999";
}

void RequestServer::StoreUpload(const std::vector<std::string>& lines) {
  const std::string path = SystemToNative(std::string(config_.upload_folder.View()) + UploadName(lines));
  // The name comes from the control's text: a link put at it is never followed.
  TextFile out;
  if (!path.empty() && out.Open(path.c_str(), TextFile::write_refusing_links))
    for (const auto& line : lines) out.WriteLine(line);
  // The open and the writes are not checked one by one; this result decides between the assertion
  // and RPT_SAVED.
  if (!out.Finish()) {
    ReportAssertion(worker_source, upload_not_written_line, "ZEMO", 720, path.c_str());
    return;
  }
  worker_.Report(RPT_SAVED, 0, path.c_str());
}

}  // namespace transmit
