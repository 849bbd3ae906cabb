#pragma once
// The stand-in host counts the error boxes a job shows, so that a scripted run cannot end in
// failure and still look like success (morlan's exit status). A box that only informs counts by
// itself: in this suite such a box reports a failure or a refusal, but for the few notices that
// warn of what a valid setting will do, which their caller takes back out of the count through
// uncount_error_box. A question box that reports an error (the post-processor's error box asks,
// and its answer is not used) is counted by its caller through count_error_box.
#include "platform/host/host_export.hpp"

namespace host {

HOSTAPI void count_error_box();
// The inform box just shown was a notice, not a failure: it leaves the count.
HOSTAPI void uncount_error_box();
// The error boxes shown since the session was reset.
HOSTAPI int error_box_count();

}  // namespace host
