// verifier-standin: the stand-in of the outside verification program as the automation server of
// its class. It serves one object over the channel it is started with (descriptor 3) and records
// every request, one line each, in the record file:
//
//   verifier-standin --record FILE [--interface {IID}] [--no-interface] [--fail-run CODE]
//                    [--fail-slot SLOT CODE]...
//   verifier-standin --register DIR --record FILE [options as above]
//
// The second form registers the program, with those options, as the server of the verification
// program's class in the registry folder DIR (PLATFORM_CLASSES_DIR names it for the host).
// The object answers to the standard interface and to {IID}, by default the verification
// program's own interface (not with --no-interface). Calls of {IID}'s methods (slots 7 and on)
// succeed unless --fail-slot gives their result; slot 11 opens the project whose path it is
// handed. Lines: "started", "query {ID} -> CODE", "run -> CODE",
// "call SLOT ARGUMENTS -> CODE" (integers, texts in double quotes), "project PATH",
// "release {ID}", "ended" when the host closed the channel.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/host_text.hpp"
#include "platform/win32/automation.hpp"
#include "platform/win32/class_registry.hpp"

namespace {

// The ids the verification program is registered and reached by.
constexpr platform::Guid own_class{0xB8F20F82, 0xE8A5, 0x11D0, {0xBB, 0x41, 0x00, 0xA0, 0xC9, 0x28, 0xB9, 0x9F}};
constexpr platform::Guid own_interface{0xB8F20F83, 0xE8A5, 0x11D0, {0xBB, 0x41, 0x00, 0xA0, 0xC9, 0x28, 0xB9, 0x9F}};

struct Options {
  std::string record, register_in;
  std::vector<std::string> serving;  // the options the registered program is started with
  std::optional<platform::Guid> interface_id = own_interface;
  bool no_interface = false;
  platform::HResult run_result = platform::s_ok;
  std::map<int, platform::HResult> slot_results;
};

bool parse_code(const char* text, platform::HResult& out) {
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 0);
  if (!*text || *end || v < INT32_MIN || v > 0xFFFFFFFFll) return false;
  out = platform::HResult(uint32_t(v));
  return true;
}

// One option and its values; false when it is not one or its values do not fit.
bool parse_option(int argc, char** argv, int& i, Options& o) {
  const std::string a = argv[i];
  const int left = argc - 1 - i;
  if (a == "--register" && left >= 1)
    o.register_in = argv[++i];
  else if (a == "--record" && left >= 1)
    o.record = argv[++i];
  else if (a == "--interface" && left >= 1)
    o.interface_id = platform::Guid::parse(argv[++i]);
  else if (a == "--no-interface")
    o.no_interface = true;
  else if (a == "--fail-run" && left >= 1)
    return parse_code(argv[++i], o.run_result);
  else if (a == "--fail-slot" && left >= 2) {
    const int slot = std::atoi(argv[++i]);
    return parse_code(argv[++i], o.slot_results[slot]);
  } else
    return false;
  return true;
}

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const int first = i;
    if (!parse_option(argc, argv, i, o)) return false;
    const std::string a = argv[first];
    if (a != "--register" && a != "--record") o.serving.insert(o.serving.end(), argv + first, argv + i + 1);
  }
  return !o.record.empty() && o.interface_id;
}

std::string code(platform::HResult r) {
  char out[16];
  std::snprintf(out, sizeof out, "0x%08X", unsigned(uint32_t(r)));
  return out;
}

class Recorder {
 public:
  explicit Recorder(const std::string& path) : file_(std::fopen(path.c_str(), "ab")) {}
  ~Recorder() {
    if (file_) std::fclose(file_);
  }
  bool good() const { return file_ != nullptr; }
  // Each line is on the disk before the host gets the result it goes with.
  void line(const std::string& text) {
    std::fprintf(file_, "%s\n", text.c_str());
    std::fflush(file_);
  }

 private:
  std::FILE* file_;
};

std::string arguments_text(const platform::ChannelRequest& request) {
  std::string text;
  for (const platform::CallValue& a : request.arguments) {
    text += ' ';
    if (a.type == platform::CallValue::integer) {
      text += std::to_string(a.value);
      continue;
    }
    text += '"';
    text += host::to_utf8(a.string);
    text += '"';
  }
  return text;
}

platform::HResult answer(const Options& o, const platform::ChannelRequest& request, Recorder& record) {
  using platform::RequestKind;
  const bool own = request.iid == *o.interface_id && !o.no_interface;
  switch (request.kind) {
    case RequestKind::query: {
      const platform::HResult r =
          own || request.iid == platform::iid_unknown ? platform::s_ok : platform::e_no_interface;
      record.line("query " + request.iid.text() + " -> " + code(r));
      return r;
    }
    case RequestKind::run:
      record.line("run -> " + code(o.run_result));
      return o.run_result;
    case RequestKind::release:
      record.line("release " + request.iid.text());
      return platform::s_ok;
    case RequestKind::call:
      break;
  }
  const auto failure = o.slot_results.find(request.slot);
  platform::HResult r = failure == o.slot_results.end() ? platform::s_ok : failure->second;
  if (!own || request.slot < 7) r = platform::e_fail;
  record.line("call " + std::to_string(request.slot) + arguments_text(request) + " -> " + code(r));
  if (r == platform::s_ok && request.slot == 11 && request.arguments.size() == 1 &&
      request.arguments[0].type == platform::CallValue::text)
    record.line("project " + host::to_utf8(request.arguments[0].string));
  return r;
}

}  // namespace

// Registers this program, by its full path and with a full record path, for its own class.
int register_self(const Options& o) {
  std::vector<std::string> command = {std::filesystem::read_symlink("/proc/self/exe").string(), "--record",
                                      std::filesystem::absolute(o.record).string()};
  command.insert(command.end(), o.serving.begin(), o.serving.end());
  if (platform::register_server(o.register_in, own_class, command)) return 0;
  std::fprintf(stderr, "verifier-standin: cannot register in %s\n", o.register_in.c_str());
  return 1;
}

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: verifier-standin [--register DIR] --record FILE [--interface {IID}] [--no-interface] "
                 "[--fail-run CODE] [--fail-slot SLOT CODE]...\n");
    return 2;
  }
  if (!options.register_in.empty()) return register_self(options);
  Recorder record(options.record);
  if (!record.good()) return 1;
  record.line("started");
  while (const auto request = platform::receive_request(platform::server_channel_fd, -1))
    if (!platform::send_result(platform::server_channel_fd, answer(options, *request, record))) break;
  record.line("ended");
  return 0;
}
