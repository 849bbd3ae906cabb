#pragma once
// What a caller of automation objects holds: an interface pointer that releases its interface on
// every way out, an automation string freed the same way, and the error a failing call raises.
#include <initializer_list>
#include <stdexcept>

#include "platform/win32/automation.hpp"

namespace platform {

// A failing result of an automation call: its code and the interface the call was made on.
class AutomationError : public std::runtime_error {
 public:
  AutomationError(HResult code, const Guid& iid);
  HResult code() const { return code_; }
  const Guid& iid() const { return iid_; }

 private:
  HResult code_;
  Guid iid_;
};

class InterfacePtr {
 public:
  explicit InterfacePtr(const Guid& iid) : iid_(iid) {}
  InterfacePtr(const InterfacePtr&) = delete;
  InterfacePtr& operator=(const InterfacePtr&) = delete;
  ~InterfacePtr() { reset(); }

  // Makes an object of `clsid` as the standard interface, runs it, asks it for this pointer's
  // interface and releases the standard one. The result of the first step that failed (the
  // pointer then stays empty), else s_ok.
  HResult create(const Guid& clsid, AutomationInterface* outer, int context);
  // Calls method `slot`; a failing result raises AutomationError, and so does an empty pointer
  // (with e_pointer).
  void call(int slot, std::initializer_list<CallArgument> arguments);
  void reset();

  explicit operator bool() const { return interface_ != nullptr; }
  const Guid& iid() const { return iid_; }

 private:
  Guid iid_;
  AutomationInterface* interface_ = nullptr;
};

class AutomationString {
 public:
  explicit AutomationString(const char16_t* text) : string_(alloc_automation_string(text)) {}
  AutomationString(const AutomationString&) = delete;
  AutomationString& operator=(const AutomationString&) = delete;
  ~AutomationString() { free_automation_string(string_); }

  const char16_t* get() const { return string_; }
  explicit operator bool() const { return string_ != nullptr; }

 private:
  char16_t* string_;
};

}  // namespace platform
