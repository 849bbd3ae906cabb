#pragma once
// The machining browser's listing of a tool or an operation: rows of a label (a message number)
// and the value shown beside it. Lengths are shown in the user's unit as "%6.5f", angles in
// degrees, switches and choices by the text of the message their dialog shows for the value.
#include <string>
#include <vector>

#include "platform/host/host_records.hpp"

struct ListingRow {
  int label = 0;  // message number of the label
  std::u16string value;
};
using Listing = std::vector<ListingRow>;

// Class, kind, shape, sizes, feed, speed and settings of a tool.
Listing tool_listing(const K_TOOL& tool);

// The rows every operation has, then the rows of its kind.
Listing operation_listing(const K_OPERATION& operation);

// The value of a tool in the listing of all tools: "%s - %s" of message 212 and its kind.
std::u16string tool_summary(const K_TOOL& tool);

// The message that names the operation's kind (3D roughing by its pattern); 0 for a kind code
// the frame does not know.
int operation_name_message(const K_OPERATION& operation);

// The message that names a tool kind (10 to 13) in the listing; 0 for another kind.
int tool_kind_message(int kind);
