/*
 * Fills the engine's message table with texts from the frame's message table 0 and passes start
 * and free on to the engine. Table 0 has to be loaded before the texts are built, since each one
 * is read from it at that moment and handed in narrow form to its slot.
 */
#include "frame/engine_link.hpp"

#include "engine/rough/engine_lifecycle.hpp"
#include "frame/common/new_msg.hpp"
#include "frame/engine_services.hpp"
#include "frame/message_numbers.hpp"
#include "platform/host/host_api.hpp"

namespace {

// Engine slots and the message each takes its text from.
struct SlotSource {
  int slot;
  int message;
};
constexpr SlotSource slot_sources[] = {{2, msg_pass},
                                       {3, msg_computation_time},
                                       {4, msg_toolpath_time},
                                       {5, msg_linking_time},
                                       {10, msg_computing_passes},
                                       {11, msg_pass},
                                       {12, msg_linking_passes},
                                       {16, msg_roughing_level},
                                       {17, msg_level_pocket},
                                       {19, msg_rest_corner},
                                       {20, msg_rest_finding_corners},
                                       {21, msg_rest_building_passes}};

}  // namespace

void build_engine_messages() {
  engine_message_table& table = frame_engine_messages();
  // Clearing first keeps a second call from leaving old texts in slots that slot_sources does not
  // name, such as 6.
  table.clear();
  for (const SlotSource& s : slot_sources) {
    const char16_t* text = msg_get(0, short(s.message));
    char narrow[kez_engine_message_chars];  // UTF-8, whole characters only
    // A message without text counts as empty, so the conversion is never given null.
    unicode_to_ascii(text ? text : u"", narrow, sizeof narrow);
    table.set(s.slot, narrow);  // the table checks the text against the slot's values
  }
  table.set(22, nullptr);
}

int16_t start_engine() { return int16_t(kez_init_engine_data()); }

void free_engine() { kez_free_engine_data(); }
