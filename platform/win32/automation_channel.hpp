#pragma once
// The channel between an automation object's interfaces in the host and the program that
// serves the object: a stream socket carrying one request and its result at a time. Each
// message is a little-endian uint32 byte count and that many bytes, field by field:
//   request: uint8 kind, 16 bytes interface id, then for a call: uint16 slot, uint16 argument
//            count, and per argument uint8 type (1 int32 value; 2 uint32 count and that many
//            UTF-16 units);
//   result:  int32 result code.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/guid.hpp"

namespace platform {

using HResult = int32_t;

enum class RequestKind : uint8_t { run = 1, query = 2, call = 3, release = 4 };

struct CallValue {
  enum Type : uint8_t { integer = 1, text = 2 };
  Type type = integer;
  int32_t value = 0;
  std::u16string string;
};

struct ChannelRequest {
  RequestKind kind = RequestKind::run;
  Guid iid;           // the interface the request is on (for a query: the one asked for)
  uint16_t slot = 0;  // a call's method slot
  std::vector<CallValue> arguments;
};

// Messages longer than this are refused as garbled.
inline constexpr uint32_t longest_channel_message = 1u << 20;

bool send_request(int fd, const ChannelRequest& request);
// The next request; none at the end of the channel, for a garbled message, or when nothing came
// within `timeout_ms` (negative: wait for ever).
std::optional<ChannelRequest> receive_request(int fd, int timeout_ms);

bool send_result(int fd, HResult result);
std::optional<HResult> receive_result(int fd, int timeout_ms);

}  // namespace platform
