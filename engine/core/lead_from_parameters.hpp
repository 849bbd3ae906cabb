#pragma once
// The lead described by the engine's named lead parameters as they stand: lead_type 1 point to
// point (the engage point), 2 vector and distance, 3 circular (with the intermediate values
// while inter_entry_exit is set), any other value the tool-axis lead; lengths times
// scale_factor. A parameter of another kind than its own reads as 0.
struct kez_lead;

// The new lead (the caller's), or null when the engine makes none.
kez_lead* kez_lead_from_parameters();
