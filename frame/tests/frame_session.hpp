#pragma once
// The start and end of every frame test that runs against the host: a fresh host session in
// millimetres with message table 0 loaded (from the fixture's own table, written into its scratch
// folder, or the shipped Carvex.mes when it has none), and the engine's pools and the table freed
// at the end.
#include <gtest/gtest.h>

#include <string>

#include "common/tests/support/scratch_folder.hpp"
#include "engine/core/named_pool.hpp"
#include "frame/common/new_msg.hpp"
#include "platform/host/host_api.hpp"
#include "platform/host/host_session.hpp"
#include "platform/host/testing/host_script.hpp"

namespace frame_test {

inline std::u16string wide(const std::string& s) { return host::from_utf8(s); }

// The text of message `number` of table 0, as the log shows it.
inline std::string message_text(int number) {
  const char16_t* text = msg_get(0, short(number));
  return host::to_utf8(text ? text : u"");
}

// Message table 0 from the shipped Carvex.mes: the labels a user sees.
inline void load_shipped_messages() {
  msg_free(0);
  ASSERT_EQ(msg_load(0, wide(std::string(CARVEX_SOURCE_DIR) + "/frame/data").c_str(), u"Carvex.mes"), 1);
}

class FrameSession : public ::testing::Test {
 protected:
  explicit FrameSession(const char* message_table) : message_table_(message_table) {}

  void SetUp() override {
    host::reset_session();
    cad_cfg.unit = 0;
    if (message_table_ == nullptr) {
      load_shipped_messages();
      return;
    }
    msg_free(0);
    folder.file("Carvex.mes", message_table_);
    ASSERT_EQ(msg_load(0, wide(folder.path).c_str(), u"Carvex.mes"), 1);
  }
  void TearDown() override {
    kez_free_all_pools();
    msg_free(0);
  }
  static bool logged(const std::string& text) { return host::testing::log_has(text); }

  ScratchFolder folder;

 private:
  const char* message_table_;
};

}  // namespace frame_test
