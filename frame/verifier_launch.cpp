#include "frame/verifier_launch.hpp"

#include "frame/frame_messages.hpp"
#include "platform/host/host_api.hpp"
#include "platform/win32/automation_ptr.hpp"

namespace {

using platform::CallArgument;

// The slots of the interface's own methods, in the order the frame calls them; what the first
// three do is the program's business, the last takes the project.
constexpr int first_slot = 10, second_slot = 8, third_slot = 12, project_slot = 11;
constexpr int any_server =
    platform::context_inproc_server | platform::context_inproc_handler | platform::context_local_server;

}  // namespace

int16_t open_in_verifier(const char16_t* path) {
  platform::InterfacePtr verifier(verifier_interface);
  const platform::HResult made = verifier.create(verifier_class, nullptr, any_server);
  // A program that is not registered is not available, like one without the interface.
  if (platform::failed(made) && made != platform::e_no_interface && made != platform::class_not_registered)
    throw platform::AutomationError(made, verifier_interface);
  kui_wait_cursor(1);
  if (!verifier) {
    kui_message_box(frame_msg(msg_computation_error), 2, frame_msg(msg_verifier_missing));
    return 0;
  }
  verifier.call(first_slot, {CallArgument::integer(0)});
  const platform::AutomationString project(path);
  if (!project) return 0;
  verifier.call(second_slot, {CallArgument::integer(1)});
  verifier.call(third_slot, {});
  verifier.call(project_slot, {CallArgument::text(project.get())});
  kui_wait_cursor(0);
  return 1;
}
