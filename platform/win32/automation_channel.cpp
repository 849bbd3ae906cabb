/*
 * Turns requests and results into length-prefixed messages and back over a stream descriptor.
 * Sending builds the body in memory, puts its byte count in front and loops until the socket has
 * taken everything. Receiving takes the four count bytes, then that many body bytes, and decodes
 * them through a reader that yields zeros once a read has failed. Both directions follow the same
 * field order, so a change of layout must be made in both.
 */
#include "platform/win32/automation_channel.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

using Bytes = std::vector<unsigned char>;

void put_u16(Bytes& out, uint32_t v) {
  out.push_back((unsigned char)v);
  out.push_back((unsigned char)(v >> 8));
}
void put_u32(Bytes& out, uint32_t v) {
  put_u16(out, v & 0xFFFF);
  put_u16(out, v >> 16);
}

// Reads the fields of a message in order; any read past its end marks it garbled.
class Reader {
 public:
  explicit Reader(const Bytes& bytes) : bytes_(bytes) {}
  bool good() const { return good_; }
  bool done() const { return at_ == bytes_.size(); }
  uint32_t u8() { return take(1) ? bytes_[at_ - 1] : 0; }
  uint32_t u16() { return take(2) ? uint32_t(bytes_[at_ - 2] | bytes_[at_ - 1] << 8) : 0; }
  uint32_t u32() {
    // The low half is read in its own statement because the operands of | may be evaluated in
    // either order, and each read moves the position.
    const uint32_t low = u16();
    return low | u16() << 16;
  }
  Guid guid() { return take(16) ? Guid::from_bytes(&bytes_[at_ - 16]) : Guid{}; }

 private:
  bool take(size_t n) {
    // at_ never passes the size, so the subtraction cannot wrap. A failure sticks: with 3 bytes
    // left, a 4-byte number reads its low half, fails on the high half, and later reads of even
    // one byte fail too.
    if (!good_ || bytes_.size() - at_ < n) return good_ = false;
    at_ += n;
    return true;
  }
  const Bytes& bytes_;
  size_t at_ = 0;
  bool good_ = true;
};

bool send_all(int fd, const Bytes& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    // No SIGPIPE when the other side has gone: the send fails instead.
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// The time limit applies to each wait for more bytes, not to the whole block, so a slow sender can
// take longer overall. A closed connection shows as a zero-byte read and fails.
bool receive_all(int fd, unsigned char* out, size_t size, int timeout_ms) {
  for (size_t done = 0; done < size;) {
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeout_ms);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t n = ::recv(fd, out + done, size - done, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

bool send_message(int fd, const Bytes& body) {
  Bytes message;
  put_u32(message, uint32_t(body.size()));
  message.insert(message.end(), body.begin(), body.end());
  return send_all(fd, message);
}

std::optional<Bytes> receive_message(int fd, int timeout_ms) {
  unsigned char head[4];
  if (!receive_all(fd, head, 4, timeout_ms)) return std::nullopt;
  // The top byte is widened before its shift, as shifting it as an int could reach the sign bit.
  // Bytes 05 01 00 00 give 261.
  const uint32_t size = uint32_t(head[0] | head[1] << 8 | head[2] << 16) | uint32_t(head[3]) << 24;
  if (size > longest_channel_message) return std::nullopt;
  Bytes body(size);
  if (size && !receive_all(fd, body.data(), size, timeout_ms)) return std::nullopt;
  return body;
}

bool read_argument(Reader& in, CallValue& value) {
  value.type = CallValue::Type(in.u8());
  if (value.type == CallValue::integer) {
    value.value = int32_t(in.u32());
  } else if (value.type == CallValue::text) {
    const uint32_t count = in.u32();
    // Each unit takes two bytes, so a larger count cannot fit a permitted message; the loop also
    // stops at the first missing unit.
    if (count > longest_channel_message / 2) return false;
    for (uint32_t i = 0; i < count && in.good(); ++i) value.string.push_back(char16_t(in.u16()));
  } else {
    return false;
  }
  return in.good();
}

}  // namespace

bool send_request(int fd, const ChannelRequest& request) {
  Bytes body{(unsigned char)request.kind};
  unsigned char iid[16];
  request.iid.to_bytes(iid);
  body.insert(body.end(), iid, iid + 16);
  if (request.kind == RequestKind::call) {
    put_u16(body, request.slot);
    put_u16(body, uint32_t(request.arguments.size()));
    for (const CallValue& a : request.arguments) {
      body.push_back(a.type);
      if (a.type == CallValue::integer) {
        put_u32(body, uint32_t(a.value));
        continue;
      }
      put_u32(body, uint32_t(a.string.size()));
      for (char16_t c : a.string) put_u16(body, c);
    }
  }
  return send_message(fd, body);
}

std::optional<ChannelRequest> receive_request(int fd, int timeout_ms) {
  const std::optional<Bytes> body = receive_message(fd, timeout_ms);
  if (!body) return std::nullopt;
  Reader in(*body);
  ChannelRequest request;
  const uint32_t kind = in.u8();
  // An empty body reads as kind 0 and is turned away here; the test relies on the kinds being
  // numbered without gaps.
  if (kind < uint32_t(RequestKind::run) || kind > uint32_t(RequestKind::release)) return std::nullopt;
  request.kind = RequestKind(kind);
  request.iid = in.guid();
  if (request.kind == RequestKind::call) {
    request.slot = uint16_t(in.u16());
    const uint32_t count = in.u16();
    for (uint32_t i = 0; i < count; ++i) {
      CallValue value;
      if (!read_argument(in, value)) return std::nullopt;
      request.arguments.push_back(std::move(value));
    }
  }
  // Left-over bytes count as garbled too: a body must end exactly where its last field does.
  if (!in.good() || !in.done()) return std::nullopt;
  return request;
}

bool send_result(int fd, HResult result) {
  Bytes body;
  put_u32(body, uint32_t(result));
  return send_message(fd, body);
}

std::optional<HResult> receive_result(int fd, int timeout_ms) {
  const std::optional<Bytes> body = receive_message(fd, timeout_ms);
  if (!body) return std::nullopt;
  Reader in(*body);
  const HResult result = HResult(in.u32());
  if (!in.good() || !in.done()) return std::nullopt;
  return result;
}

}  // namespace platform
