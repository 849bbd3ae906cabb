// verifier-standin: the stand-in of the outside verification program as the automation server of
// its class. It serves one object over the channel it is started with (descriptor 3) and records
// every request, one line each, in the record file:
//
//   verifier-standin --record FILE --interface {IID} [--no-interface] [--fail-run CODE]
//                    [--fail-slot SLOT CODE]...
//
// The object answers to the standard interface and to {IID} (not with --no-interface). Calls of
// {IID}'s methods (slots 7 and on) succeed unless --fail-slot gives their result; slot 11 opens
// the project whose path it is handed. Lines: "started", "query {ID} -> CODE", "run -> CODE",
// "call SLOT ARGUMENTS -> CODE" (integers, texts in double quotes), "project PATH",
// "release {ID}", "ended" when the host closed the channel.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "platform/win32/automation.hpp"
#include "platform/host/host_text.hpp"

namespace {

struct Options {
  std::string record;
  std::optional<platform::Guid> interface_id;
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

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--record" && more) o.record = argv[++i];
    else if (a == "--interface" && more) o.interface_id = platform::Guid::parse(argv[++i]);
    else if (a == "--no-interface") o.no_interface = true;
    else if (a == "--fail-run" && more) {
      if (!parse_code(argv[++i], o.run_result)) return false;
    } else if (a == "--fail-slot" && i + 2 < argc) {
      const int slot = std::atoi(argv[++i]);
      if (!parse_code(argv[++i], o.slot_results[slot])) return false;
    } else return false;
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
      const platform::HResult r = own || request.iid == platform::iid_unknown ? platform::s_ok : platform::e_no_interface;
      record.line("query " + request.iid.text() + " -> " + code(r));
      return r;
    }
    case RequestKind::run: record.line("run -> " + code(o.run_result)); return o.run_result;
    case RequestKind::release: record.line("release " + request.iid.text()); return platform::s_ok;
    case RequestKind::call: break;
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

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::fprintf(stderr, "usage: verifier-standin --record FILE --interface {IID} [--no-interface] [--fail-run CODE] "
                         "[--fail-slot SLOT CODE]...\n");
    return 2;
  }
  Recorder record(options.record);
  if (!record.good()) return 1;
  record.line("started");
  while (const auto request = platform::receive_request(platform::server_channel_fd, -1))
    if (!platform::send_result(platform::server_channel_fd, answer(options, *request, record))) break;
  record.line("ended");
  return 0;
}
