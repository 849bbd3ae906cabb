#include "frame/engine_link.hpp"

#include "engine/rough/engine_lifecycle.hpp"
#include "frame/common/new_msg.hpp"
#include "frame/engine_services.hpp"
#include "platform/host/host_api.hpp"

namespace {

// Engine slots and the message each takes its text from.
struct SlotSource {
  int slot;
  int message;
};
constexpr SlotSource slot_sources[] = {{2, 157},  {3, 149},  {4, 150},  {5, 151},  {10, 156}, {11, 157},
                                       {12, 158}, {16, 162}, {17, 163}, {19, 240}, {20, 241}, {21, 242}};

}  // namespace

void build_engine_messages() {
  engine_message_table& table = frame_engine_messages();
  table.clear();
  for (const SlotSource& s : slot_sources) {
    const char16_t* text = msg_get(0, short(s.message));
    char narrow[kez_engine_message_chars];  // UTF-8, whole characters only
    unicode_to_ascii(text ? text : u"", narrow, sizeof narrow);
    table.set(s.slot, narrow);  // the table checks the text against the slot's values
  }
  table.set(22, nullptr);
}

int16_t start_engine() { return int16_t(kez_init_engine_data()); }

void free_engine() { kez_free_engine_data(); }
