/*
 * Creates and runs an object, holds one of its interfaces until reset, and turns failing call
 * results into exceptions that carry the code and interface id.
 */
#include "platform/win32/automation_ptr.hpp"

#include <cstdio>

namespace platform {
namespace {

std::string error_text(HResult code, const Guid& iid) {
  char text[80];
  std::snprintf(text, sizeof text, "automation error 0x%08X on ", unsigned(uint32_t(code)));
  return text + iid.text();
}

}  // namespace

AutomationError::AutomationError(HResult code, const Guid& iid)
    : std::runtime_error(error_text(code, iid)), code_(code), iid_(iid) {}

HResult InterfacePtr::create(const Guid& clsid, AutomationInterface* outer, int context) {
  reset();
  AutomationInterface* unknown = nullptr;
  HResult result = create_instance(clsid, outer, context, iid_unknown, &unknown);
  if (failed(result)) return result;
  result = run_object(unknown);
  if (!failed(result)) result = unknown->query_interface(iid_, &interface_);
  // Released whether or not the run and the query succeeded; from here this pointer holds the
  // object through interface_ alone.
  unknown->release();
  if (failed(result)) reset();
  // Results that did not fail are folded into s_ok, so a caller can compare with it directly.
  return failed(result) ? result : s_ok;
}

void InterfacePtr::call(int slot, std::initializer_list<CallArgument> arguments) {
  if (!interface_) throw AutomationError(e_pointer, iid_);
  const HResult result = interface_->call(slot, std::span<const CallArgument>(arguments.begin(), arguments.size()));
  if (failed(result)) throw AutomationError(result, iid_);
}

void InterfacePtr::reset() {
  if (interface_) interface_->release();
  interface_ = nullptr;
}

}  // namespace platform
