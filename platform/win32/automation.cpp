/*
 * Lets the host use automation objects that live in a separate server program. create_instance
 * looks up the registered command, starts it with one end of a socket pair and asks for the first
 * interface; the proxy it returns turns each call into a request and waits for the result. Proxies
 * of one object share the channel, and when the last is gone the program is waited for and, if
 * need be, killed. Nothing here locks, so calls on one channel must not overlap.
 */
#include "platform/win32/automation.hpp"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/win32/class_registry.hpp"
#include "platform/win32/ipc_process.hpp"

namespace platform {
namespace {

// How long a released server program has to end before it is stopped.
constexpr int server_end_wait_ms = 5000;

// The host's end of the channel to a running server program; the program is waited for (and
// stopped when it does not end) when the last interface goes.
class ServerChannel {
 public:
  ServerChannel(int fd, pid_t pid) : fd_(fd), pid_(pid) {}
  ~ServerChannel() {
    ::close(fd_);
    // The socket is closed first so that the program sees the end of its channel and can finish by
    // itself. After SIGKILL a second wait collects the ended process.
    if (!wait_process(pid_, server_end_wait_ms)) {
      ::kill(pid_, SIGKILL);
      wait_process(pid_, -1);
    }
  }
  HResult ask(const ChannelRequest& request) {
    // A failed send and a missing result look the same to the caller: server_disconnected.
    if (!send_request(fd_, request)) return server_disconnected;
    return receive_result(fd_, call_wait_ms).value_or(server_disconnected);
  }

 private:
  int fd_;
  pid_t pid_;
};

class InterfaceProxy final : public AutomationInterface {
 public:
  InterfaceProxy(std::shared_ptr<ServerChannel> channel, const Guid& iid) : channel_(std::move(channel)), iid_(iid) {}

  HResult query_interface(const Guid& iid, AutomationInterface** out) override {
    if (!out) return e_pointer;
    *out = nullptr;
    const HResult result = channel_->ask({RequestKind::query, iid, 0, {}});
    // The new proxy starts with one reference, which matches the one counted for a successful
    // query.
    if (result == s_ok) *out = new InterfaceProxy(channel_, iid);
    return result;
  }
  uint32_t add_ref() override { return ++references_; }
  uint32_t release() override {
    const uint32_t left = --references_;
    if (left == 0) {
      // The request needs the channel, so it goes out before the delete, which may destroy the
      // last share of it. Its result is dropped, as release returns a count.
      channel_->ask({RequestKind::release, iid_, 0, {}});
      delete this;
    }
    return left;
  }
  HResult call(int slot, std::span<const CallArgument> arguments) override {
    // The slot travels as 16 bits; unchecked, 65543 would arrive as slot 7.
    if (slot < 0 || slot > 0xFFFF) return e_fail;
    ChannelRequest request{RequestKind::call, iid_, uint16_t(slot), {}};
    for (const CallArgument& a : arguments) {
      CallValue value{a.type, a.value, {}};
      if (a.type == CallValue::text) {
        if (!a.string) return e_pointer;
        // The length comes from the byte count stored before the text, so the string must be from
        // alloc_automation_string; 10 bytes give 5 characters, embedded nulls included.
        value.string.assign(a.string, automation_string_length(a.string) / 2);
      }
      request.arguments.push_back(std::move(value));
    }
    return channel_->ask(request);
  }
  HResult run() { return channel_->ask({RequestKind::run, iid_, 0, {}}); }

 private:
  std::shared_ptr<ServerChannel> channel_;
  Guid iid_;
  uint32_t references_ = 1;
};

// Starts the program of `command` with the other end of a new channel as descriptor 3.
std::shared_ptr<ServerChannel> start_server(const std::vector<std::string>& command) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return nullptr;
  ChildProcess child{command.front(), {command.begin() + 1, command.end()}, "", {}, {{ends[1], server_channel_fd}}};
  // The host gives up its copy of the program's end right after the start, so that a program that
  // dies shows as a closed channel instead of a full wait.
  const pid_t pid = start_process(child);
  ::close(ends[1]);
  if (pid < 0) {
    ::close(ends[0]);
    return nullptr;
  }
  return std::make_shared<ServerChannel>(ends[0], pid);
}

}  // namespace

HResult create_instance(const Guid& clsid, AutomationInterface* outer, int context, const Guid& iid,
                        AutomationInterface** out) {
  if (!out) return e_pointer;
  *out = nullptr;
  if (outer) return no_aggregation;
  const auto command = registered_server(clsid);
  // Context is a set of bits: 7 includes the local server, while 3 is refused even for a
  // registered class.
  if (!command || !(context & context_local_server)) return class_not_registered;
  std::shared_ptr<ServerChannel> channel = start_server(*command);
  if (!channel) return server_exec_failure;
  // When this query fails no proxy takes the channel, so the program is ended before the function
  // returns.
  const HResult result = channel->ask({RequestKind::query, iid, 0, {}});
  if (result == server_disconnected) return server_exec_failure;  // the program did not answer
  if (result == s_ok) *out = new InterfaceProxy(channel, iid);
  return result;
}

HResult run_object(AutomationInterface* object) {
  if (!object) return e_pointer;
  // Every object here is a proxy of a server program.
  return static_cast<InterfaceProxy*>(object)->run();
}

char16_t* alloc_automation_string(const char16_t* text) {
  if (!text) return nullptr;
  size_t n = 0;
  while (text[n]) ++n;
  if (n > 0x7FFFFFFF / 2) return nullptr;
  // Layout: a 4-byte count, the text, a terminator. "ab" takes 4 + 2 * 3 = 10 bytes, stores the
  // count 4 and is returned as block + 4, the offset that free_automation_string takes back.
  auto* block = static_cast<unsigned char*>(std::malloc(4 + 2 * (n + 1)));
  if (!block) return nullptr;
  const uint32_t bytes = uint32_t(2 * n);
  std::memcpy(block, &bytes, 4);
  auto* string = reinterpret_cast<char16_t*>(block + 4);
  std::memcpy(string, text, 2 * (n + 1));
  return string;
}

void free_automation_string(char16_t* string) {
  if (string) std::free(reinterpret_cast<unsigned char*>(string) - 4);
}

uint32_t automation_string_length(const char16_t* string) {
  if (!string) return 0;
  uint32_t bytes = 0;
  std::memcpy(&bytes, reinterpret_cast<const unsigned char*>(string) - 4, 4);
  return bytes;
}

}  // namespace platform
