#pragma once
// Automation objects of the platform: an object is made by its class id from the classes
// registered for this user (class_registry.hpp) and reached through interfaces, whose methods
// are called by their slot in the interface's table. The objects here are served by a program
// of their own (a local server): making one starts the registered program with a channel to it
// (automation_channel.hpp, descriptor 3 in the program), every call waits for the program's
// result, and the program is told to end when the last interface of its object is released.
#include <cstdint>
#include <span>

#include "platform/win32/automation_channel.hpp"
#include "platform/win32/guid.hpp"

namespace platform {

inline constexpr HResult s_ok = 0;
inline constexpr HResult e_no_interface = HResult(0x80004002u);
inline constexpr HResult e_pointer = HResult(0x80004003u);
inline constexpr HResult e_fail = HResult(0x80004005u);
inline constexpr HResult e_out_of_memory = HResult(0x8007000Eu);
inline constexpr HResult class_not_registered = HResult(0x80040154u);
inline constexpr HResult no_aggregation = HResult(0x80040110u);
inline constexpr HResult server_exec_failure = HResult(0x80080005u);
inline constexpr HResult server_disconnected = HResult(0x80010108u);
inline bool failed(HResult result) { return result < 0; }

// Where an object may be served: in the host's process (1, 2) or by a program (4).
inline constexpr int context_inproc_server = 1, context_inproc_handler = 2, context_local_server = 4;

// The channel descriptor of a server program, and how long a call waits for its result.
inline constexpr int server_channel_fd = 3;
inline constexpr int call_wait_ms = 30000;

// One argument of a call: a 32-bit integer or an automation string.
struct CallArgument {
  CallValue::Type type = CallValue::integer;
  int32_t value = 0;
  const char16_t* string = nullptr;

  static CallArgument integer(int32_t v) { return {CallValue::integer, v, nullptr}; }
  static CallArgument text(const char16_t* s) { return {CallValue::text, 0, s}; }
};

// An interface of an object. Released interfaces must not be used again.
class AutomationInterface {
 public:
  // The object's interface `iid` (counted once) into `out`; e_no_interface and null when the
  // object has none.
  virtual HResult query_interface(const Guid& iid, AutomationInterface** out) = 0;
  virtual uint32_t add_ref() = 0;
  virtual uint32_t release() = 0;
  // Calls the method in `slot` of this interface's table (slots 0 to 6 are the standard ones, 7
  // the interface's first own method).
  virtual HResult call(int slot, std::span<const CallArgument> arguments) = 0;

 protected:
  virtual ~AutomationInterface() = default;
};

// Makes an object of class `clsid` and gives its interface `iid` into `out`. class_not_registered
// when no program serves the class here, server_exec_failure when it could not be started,
// no_aggregation with an outer object.
HResult create_instance(const Guid& clsid, AutomationInterface* outer, int context, const Guid& iid,
                        AutomationInterface** out);

// Puts the object into its running state (a server program that is already running is).
HResult run_object(AutomationInterface* object);

// Automation strings: a copy of a UTF-16 text with its byte count kept before it; null for a
// null text or when the copy cannot be made. Freed only with free_automation_string.
char16_t* alloc_automation_string(const char16_t* text);
void free_automation_string(char16_t* string);
uint32_t automation_string_length(const char16_t* string);

}  // namespace platform
