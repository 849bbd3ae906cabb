#pragma once
// The engine message table: 30 slots of at most 128 characters that the frame fills from its
// message file. The texts are outside data, so every slot has a fixed signature (the values the
// engine formats it with) and each text is checked against it once, when the slot is set; a text
// that does not match is printed literally with the values appended.
#include <initializer_list>
#include <span>

#include "common/checked_format.hpp"

inline constexpr int kez_engine_message_slots = 30;
inline constexpr int kez_engine_message_chars = 128;  // with the terminator

// The kinds of values the engine passes with slot `slot` (empty for no values or a bad slot).
std::span<const format_kind> engine_message_signature(int slot);

class engine_message_table {
 public:
  engine_message_table();
  // Copies text (cut to 127 characters) into the slot and checks it; a null text makes the slot
  // null. Slots outside 0..29 are ignored.
  void set(int slot, const char* text);
  // Every slot empty (not null), as the frame's table starts.
  void clear();
  // The slot's text, or null for a null slot or one outside 0..29.
  const char* text(int slot) const;
  // 1 when the slot's text matches its signature.
  int matches(int slot) const;
  // Formats slot `slot` with args into out (bounded); a null or empty slot gives "".
  int format(int slot, char* out, int size, std::span<const format_arg> args) const;

 private:
  char texts_[kez_engine_message_slots][kez_engine_message_chars];
  bool present_[kez_engine_message_slots];
  bool matches_[kez_engine_message_slots];
};
