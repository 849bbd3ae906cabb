#pragma once
// The stand-in's event queue as the dialog kit and the event calls share it: the host's own
// queue (events put back or posted) in front of the script's event and pause steps.
#include <string>

#include "platform/host/host_api.hpp"
#include "platform/host/script.hpp"

namespace host {

// The event a script step stands for.
KUI_EVENT event_of_step(const ScriptStep& step);
// How an event reads in the log and the frames ("icon 473", "button 1 10 20", ...).
std::string describe_event(const KUI_EVENT& event);
// True when the user can press the icon: it is shown and enabled. Otherwise `why` says why not.
bool icon_can_be_pressed(int icon, std::string& why);
// Takes the first event of `kind` from the host's own queue; false when there is none.
bool take_queued_event(int kind);
// Calls dialog hook `hook` when one is installed; false when none is.
bool call_dialog_hook(int hook, KuiWidget* widget, const KUI_EVENT* event);
// Called by every drawing call: the extension is not waiting idle.
void note_drawing();

}  // namespace host
