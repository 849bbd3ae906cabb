#pragma once
// The host's answers come from a script: a strict queue of typed steps that the dialog, box,
// file, pick and event calls take in order. A step that does not fit the call is a script error
// and stays in the queue; the call then answers cancel, so nothing ever waits for a person.
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "platform/host/host_export.hpp"

namespace host {

enum class StepKind {
  dialog,   // a dialog with this title is shown; the steps up to its end act on it
  set,      // field `label` takes `value`
  check,    // check box `label` on or off (`value` "on" / "off")
  radio,    // radio button `label` is chosen
  press,    // push button `label` is pressed (its action may show nested dialogs)
  select,   // list rows (numbers, from 1) are chosen
  node,     // tree node `numbers[0]` (from 1, in the order the tree shows its nodes) is chosen
  end,      // the dialog ends: `value` "ok", "cancel", "yes" or "no"
  answer,   // a question box is answered: `value` "yes", "no" or "ok"
  file,     // a file dialog answers `value` (empty: cancel)
  pick,     // a pick: `value` "solid", "curve", "point", "face" or "none"; `numbers` its data
  event,    // an event for a modal loop: `value` "key", "button", "icon", "command", "escape",
            // "close" or "menu"; `numbers` its data
  pause,    // the user does nothing while the next `numbers[0]` checks for an event look
  edit,     // the outside program the call starts is worked in: `value` the editor stand-in's
            // edit script ("" none), and the call goes on when the program has ended
};

struct ScriptStep {
  StepKind kind = StepKind::answer;
  std::u16string label;
  std::string value;
  std::vector<double> numbers;
  int line = 0;  // script line, for error reports
};

HOSTAPI const char* step_name(StepKind kind);

// Parses one answer line of the script format into a step. Returns false with `error` set when
// the line is not an answer line.
HOSTAPI bool parse_step(const std::string& line, int line_number, ScriptStep& step, std::string& error);

// Splits a line into words; a word in double quotes may hold blanks ("" inside is a quote).
HOSTAPI bool split_words(const std::string& line, std::vector<std::string>& words);

}  // namespace host
