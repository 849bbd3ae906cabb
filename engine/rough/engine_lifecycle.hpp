#pragma once
// Engine start and free: the engine parts of the frame's data initialisation and data free. The
// pools and parameters exist from static initialisation, so starting only checks that starts and
// frees alternate.

struct kez_engine_start_flags {
  int first_start = 1;  // set until the first free: every start answers 1 and does nothing
  int started = 1;      // set by a start, cleared by a free
};

// The process-wide flags, both 1 when the library is loaded.
extern kez_engine_start_flags kez_engine_flags;

// 1 when the engine may be used. A second start without a free in between shows engine message
// 15 on the debug line and answers 0.
int kez_init_engine_data();

// Clears the first-start flag, releases every block of every engine pool (every engine record,
// toolpath and cutter still held becomes invalid), forgets the roughing code's pointers into
// them and clears the started flag. Always 1.
int kez_free_engine_data();
