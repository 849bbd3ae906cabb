/*
 * Keeps the engine's message texts and turns a slot plus values into a bounded line of output.
 * Setting a slot stores the text and checks it at once against the value kinds fixed for that
 * slot, and formatting later relies on that stored result instead of checking again. Every change
 * to a text must therefore refresh its match flag.
 */
#include "engine/core/engine_messages.hpp"

#include <cstring>

namespace {

constexpr format_kind one_real[] = {format_kind::real};
constexpr format_kind one_integer[] = {format_kind::integer};
constexpr format_kind two_integers[] = {format_kind::integer, format_kind::integer};

}  // namespace

std::span<const format_kind> engine_message_signature(int slot) {
  switch (slot) {
    case 3: case 4: case 5: return one_real;         // timing lines, minutes
    case 11: case 16: return one_integer;            // pass number, level number
    case 17: case 19: return two_integers;           // progress inside a level, rest passes
    default: return {};                              // shown without values
  }
}

engine_message_table::engine_message_table() { clear(); }

void engine_message_table::clear() {
  for (int k = 0; k < kez_engine_message_slots; ++k) {
    texts_[k][0] = '\0';
    present_[k] = true;
    // An empty text goes through the same check as in set, so the flag agrees with the stored text
    // from the start.
    matches_[k] = format_text_matches("", engine_message_signature(k)) != 0;
  }
}

void engine_message_table::set(int slot, const char* text) {
  if (slot < 0 || slot >= kez_engine_message_slots) return;
  // A null text is stored as an empty string too; only this flag lets text() tell the two apart.
  present_[slot] = text != nullptr;
  texts_[slot][0] = '\0';
  if (text != nullptr) {
    std::strncpy(texts_[slot], text, kez_engine_message_chars - 1);
    // strncpy writes no terminator when the text has 127 characters or more.
    texts_[slot][kez_engine_message_chars - 1] = '\0';
  }
  matches_[slot] = format_text_matches(texts_[slot], engine_message_signature(slot)) != 0;
}

const char* engine_message_table::text(int slot) const {
  if (slot < 0 || slot >= kez_engine_message_slots || !present_[slot]) return nullptr;
  return texts_[slot];
}

int engine_message_table::matches(int slot) const {
  return slot >= 0 && slot < kez_engine_message_slots && matches_[slot] ? 1 : 0;
}

int engine_message_table::format(int slot, char* out, int size, std::span<const format_arg> args) const {
  if (size <= 0) return 0;
  const char* slot_text = text(slot);
  if (slot_text == nullptr || *slot_text == '\0') {
    out[0] = '\0';
    return 0;
  }
  // The slot was checked against its signature; values of other kinds than it expects (a caller's
  // mistake) make the text print literally.
  std::span<const format_kind> signature = engine_message_signature(slot);
  // Sizes are compared first so that signature[k] stays in range: slot 17 with one value gives 2
  // against 1, and the loop never runs.
  bool same_kinds = signature.size() == args.size();
  for (std::size_t k = 0; same_kinds && k < args.size(); ++k) same_kinds = signature[k] == args[k].kind;
  return checked_format_known(out, static_cast<std::size_t>(size), slot_text, matches(slot) && same_kinds,
                              args);
}
