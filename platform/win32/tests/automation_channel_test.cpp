// Class and interface ids in their registry text and stored bytes, and the messages of the
// channel to a server program read back from their bytes.
#include "platform/win32/automation_channel.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using namespace platform;

// The bytes within each of the first three fields differ, so a wrong byte order shows up in the
// comparisons.
constexpr Guid sample{0xB8F20F82, 0xE8A5, 0x11D0, {0xBB, 0x41, 0x00, 0xA0, 0xC9, 0x28, 0xB9, 0x9F}};

TEST(Guid, RegistryTextRoundTripsAndAnythingElseIsRefused) {
  EXPECT_EQ(sample.text(), "{B8F20F82-E8A5-11D0-BB41-00A0C928B99F}");
  // Lower case is accepted on reading, although text() writes upper case.
  EXPECT_EQ(Guid::parse("{b8f20f82-e8a5-11d0-bb41-00a0c928b99f}"), sample);
  EXPECT_EQ(Guid::parse(sample.text()), sample);
  // In order: nothing, no braces, a last group two digits short, a digit that is not hexadecimal,
  // a plus in place of a hyphen, and a space after the closing brace.
  for (const char* bad : {"", "B8F20F82-E8A5-11D0-BB41-00A0C928B99F", "{B8F20F82-E8A5-11D0-BB41-00A0C928B99}",
                          "{B8F20F82-E8A5-11D0-BB41-00A0C928B99G}", "{B8F20F82-E8A5+11D0-BB41-00A0C928B99F}",
                          "{B8F20F82-E8A5-11D0-BB41-00A0C928B99F} "})
    EXPECT_FALSE(Guid::parse(bad)) << bad;
}

TEST(Guid, StoredBytesAreLittleEndianFieldsThenTheLastEight) {
  unsigned char bytes[16];
  sample.to_bytes(bytes);
  // 0xB8F20F82 becomes 82 0F F2 B8 and 0xE8A5 becomes A5 E8, while the last eight bytes keep their
  // order.
  const unsigned char expected[16] = {0x82, 0x0F, 0xF2, 0xB8, 0xA5, 0xE8, 0xD0, 0x11,
                                      0xBB, 0x41, 0x00, 0xA0, 0xC9, 0x28, 0xB9, 0x9F};
  EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 16), std::vector<unsigned char>(expected, expected + 16));
  EXPECT_EQ(Guid::from_bytes(bytes), sample);
}

// Gives each test a connected pair of stream sockets in place of a server process, so what goes in
// at one end can be read at the other.
class Channel : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends_), 0); }
  void TearDown() override {
    close(ends_[0]);
    close(ends_[1]);
  }
  void send_bytes(const std::vector<unsigned char>& bytes) {
    ASSERT_EQ(write(ends_[0], bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  // A stream keeps no message boundaries, so this must be called with exactly one message pending,
  // of at most 256 bytes. A failed read gives an empty vector.
  std::vector<unsigned char> received_bytes() {
    std::vector<unsigned char> bytes(256);
    const ssize_t n = read(ends_[1], bytes.data(), bytes.size());
    bytes.resize(size_t(n > 0 ? n : 0));
    return bytes;
  }
  int ends_[2] = {-1, -1};
};

TEST_F(Channel, ACallIsWrittenFieldByField) {
  ChannelRequest call{RequestKind::call, sample, 11, {{CallValue::integer, -2, {}}, {CallValue::text, 0, u"a\u00e9"}}};
  ASSERT_TRUE(send_request(ends_[0], call));
  // The length leaves out its own four bytes: 1 for the kind, 16 for the id and 18 for the fields
  // make 35.
  std::vector<unsigned char> expected = {35, 0, 0, 0, 3};
  unsigned char id[16];
  sample.to_bytes(id);
  expected.insert(expected.end(), id, id + 16);
  // Slot 11 and the count 2 take two bytes each. Tag 1 precedes the integer -2 in four bytes; tag
  // 2 precedes a text, given as its number of UTF-16 units and then two bytes per unit.
  const std::vector<unsigned char> fields = {11, 0, 2, 0, 1, 0xFE, 0xFF, 0xFF, 0xFF, 2, 2, 0, 0, 0, 'a', 0, 0xE9, 0};
  expected.insert(expected.end(), fields.begin(), fields.end());
  EXPECT_EQ(received_bytes(), expected);
  // The call has been read out by now, so only the result is pending: its length 4, then
  // 0x80004005 with the low byte first.
  ASSERT_TRUE(send_result(ends_[0], HResult(0x80004005u)));
  EXPECT_EQ(received_bytes(), (std::vector<unsigned char>{4, 0, 0, 0, 0x05, 0x40, 0x00, 0x80}));
}

TEST_F(Channel, RequestsAndResultsReadBackAsSent) {
  const ChannelRequest call{
      RequestKind::call, sample, 12, {{CallValue::text, 0, u"/x/y.prj"}, {CallValue::integer, 7, {}}}};
  ASSERT_TRUE(send_request(ends_[0], call));
  const auto got = receive_request(ends_[1], 1000);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->kind, RequestKind::call);
  EXPECT_EQ(got->iid, sample);
  EXPECT_EQ(got->slot, 12);
  ASSERT_EQ(got->arguments.size(), 2u);
  EXPECT_EQ(got->arguments[0].string, u"/x/y.prj");
  EXPECT_EQ(got->arguments[1].value, 7);
  // The answer travels the other way, from the end that received the request.
  ASSERT_TRUE(send_result(ends_[1], -5));
  EXPECT_EQ(receive_result(ends_[0], 1000), -5);
}

TEST_F(Channel, GarbledMessagesAreRefused) {
  std::vector<unsigned char> id(16, 0);
  // The prefix states the true length of the body, so these cases are refused for their content.
  // One byte is enough for it, as each body is shorter than 256.
  auto message = [&](std::vector<unsigned char> body) {
    std::vector<unsigned char> bytes = {(unsigned char)body.size(), 0, 0, 0};
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
  };
  // The id is complete, which leaves the kind 9 as the only reason to refuse.
  std::vector<unsigned char> unknown_kind = {9};
  unknown_kind.insert(unknown_kind.end(), id.begin(), id.end());
  std::vector<unsigned char> short_call = {3};
  short_call.insert(short_call.end(), id.begin(), id.end());
  // Slot 1, one argument, tag 2, then the length 200: the body ends where 400 bytes of text should
  // begin.
  short_call.insert(short_call.end(), {1, 0, 1, 0, 2, 200, 0, 0, 0});  // a text of 200 units that is not there
  std::vector<unsigned char> extra = {1};
  extra.insert(extra.end(), id.begin(), id.end());
  // One byte more than the kind and its id, to show that a body with something left over is
  // refused.
  extra.push_back(0);
  // The last case is a bare length of 0x7FFFFFFF with no body behind it.
  for (const auto& bytes : {message(unknown_kind), message(short_call), message(extra),
                            std::vector<unsigned char>{0xFF, 0xFF, 0xFF, 0x7F}}) {
    send_bytes(bytes);
    EXPECT_FALSE(receive_request(ends_[1], 1000));
    // A refused message may leave unread bytes behind, so each case gets a new pair.
    close(ends_[1]);
    close(ends_[0]);
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends_), 0);
  }
  // Nothing at all: the end of the channel, not a wait for ever.
  close(ends_[0]);
  // TearDown closes both ends, so the slot gets a fresh descriptor instead of a number that is
  // already closed.
  ends_[0] = socket(AF_UNIX, SOCK_STREAM, 0);
  EXPECT_FALSE(receive_request(ends_[1], -1));
}

}  // namespace
