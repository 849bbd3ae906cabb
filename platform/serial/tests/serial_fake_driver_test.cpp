/*
 * Checks a scripted serial driver against a clock that the tests advance by hand, so received
 * bytes, modem line changes and the draining of the transmit queue are tested to the exact
 * millisecond without sleeping. The fixture gives its clock to the driver and opens port 0; a test
 * then scripts events, advances the clock and asks the driver. The last test checks the line
 * parameter codes and needs no driver.
 */
#include <gtest/gtest.h>

#include "platform/serial/fake_serial_driver.hpp"
#include "platform/serial/serial_codes.hpp"

namespace {

using platform::FakeSerialDriver;
using Op = FakeSerialDriver::Op;

// The clock is declared before the driver that is built on it, so it is constructed first and
// destroyed last. A failed open in SetUp keeps the test body from running.
struct FakeDriverTest : ::testing::Test {
  platform::FakeClock clock;
  FakeSerialDriver driver{clock};
  void SetUp() override { ASSERT_EQ(driver.open(0, 4096, 4096), 0); }
};

TEST_F(FakeDriverTest, ScriptedBytesArriveAtTheirTimesAndPeekKeepsThem) {
  // Due times: "A" at 100 and "B" 10 ms later at 110, so "C" comes at 610; the clock below stops
  // at 100, 110, 609 and 610.
  driver.receive_at(100, "AB", 10);
  driver.receive_after(500, "C");  // 500 ms after "B" (110)
  EXPECT_EQ(driver.take_byte(0), -1);
  clock.advance(100);
  EXPECT_EQ(driver.peek_byte(0), 'A');
  EXPECT_EQ(driver.peek_byte(0), 'A');
  EXPECT_EQ(driver.take_byte(0), 'A');
  EXPECT_EQ(driver.take_byte(0), -1);  // "B" is due at 110
  clock.advance(10);
  EXPECT_EQ(driver.take_byte(0), 'B');
  clock.advance(499);
  EXPECT_EQ(driver.take_byte(0), -1);
  clock.advance(1);
  EXPECT_EQ(driver.take_byte(0), 'C');
  EXPECT_EQ(driver.unread(), 0u);
}

TEST_F(FakeDriverTest, BytesScriptedOutOfOrderComeInTimeOrder) {
  // Both bytes are due by 60, so handing them out in script order would give '2' first.
  driver.receive_at(50, "2");
  driver.receive_at(10, "1");
  clock.advance(60);
  EXPECT_EQ(driver.take_byte(0), '1');
  EXPECT_EQ(driver.take_byte(0), '2');
}

TEST_F(FakeDriverTest, NoBytesWhileClosedOrOnAnotherPort) {
  // The byte is due at once, so it is the wrong port, and then the closed one, that holds it back.
  driver.receive_at(0, "X");
  EXPECT_EQ(driver.take_byte(1), -1);
  driver.close(0);
  EXPECT_EQ(driver.take_byte(0), -1);
}

TEST_F(FakeDriverTest, TransmitQueueDrainsAtTheBaudRate) {
  namespace codes = platform::serial_codes;
  // 1200 baud, 7 data bits, even parity, 1 stop bit: 10 bits a character, 120 characters/s.
  ASSERT_EQ(driver.set_params(0, codes::baud_code(1200), codes::parity_code('E'), codes::data_bits_code(7),
                              codes::stop_bits_code(1), codes::protocol_none),
            0);
  const std::string block(240, 'x');
  ASSERT_EQ(driver.write_block(0, reinterpret_cast<const std::uint8_t*>(block.data()), block.size()), 0);
  EXPECT_EQ(driver.tx_queued(0), 240);
  clock.advance(500);
  EXPECT_EQ(driver.tx_queued(0), 180);
  // At 1999 ms 239.88 characters have left, and the unfinished one still counts as queued.
  clock.advance(1499);
  EXPECT_EQ(driver.tx_queued(0), 1);
  clock.advance(1);
  EXPECT_EQ(driver.tx_queued(0), 0);
  // An idle line does not let the next block leave faster.
  clock.advance(10000);
  // If idle time were credited, these 12 characters would be gone at once; instead 6 leave in the
  // first 50 ms.
  ASSERT_EQ(driver.write_block(0, reinterpret_cast<const std::uint8_t*>(block.data()), 12), 0);
  EXPECT_EQ(driver.tx_queued(0), 12);
  clock.advance(50);
  EXPECT_EQ(driver.tx_queued(0), 6);

  // 9600 baud 8N2: 11 bits a character.
  ASSERT_EQ(driver.set_params(0, codes::baud_code(9600), codes::parity_code('N'), codes::data_bits_code(8),
                              codes::stop_bits_code(2), codes::protocol_none),
            0);
  // Lets the 6 characters still queued drain, so the next count starts from an empty queue.
  clock.advance(1000);
  ASSERT_EQ(driver.write_block(0, reinterpret_cast<const std::uint8_t*>(block.data()), 240), 0);
  clock.advance(110);  // 9600 * 0.110 / 11 = 96 characters
  EXPECT_EQ(driver.tx_queued(0), 144);
  // sent() counts bytes once they are written: 492 here, though 144 are still queued.
  EXPECT_EQ(driver.sent().size(), 240u + 12u + 240u);
  EXPECT_EQ(driver.block_sizes(), (std::vector<std::size_t>{240, 12, 240}));
}

TEST_F(FakeDriverTest, ModemLinesFollowTheirScript) {
  driver.set_dsr(false);
  driver.set_cts_at(100, false);
  driver.set_cts_at(300, true);
  driver.set_dsr_at(200, true);
  const struct {
    std::uint64_t at;
    bool cts, dsr;
  } expected[] = {{0, true, false}, {99, true, false}, {100, false, false}, {200, false, true}, {300, true, true}};
  // The times must ascend, as the clock cannot go back; 99 and 100 show that a change holds from
  // its own millisecond.
  for (const auto& e : expected) {
    while (clock.now_ms() < e.at) clock.advance(1);
    EXPECT_EQ(driver.cts(0), e.cts) << e.at;
    EXPECT_EQ(driver.dsr(0), e.dsr) << e.at;
  }
}

TEST_F(FakeDriverTest, InjectedErrorsHitTheChosenCall) {
  driver.close(0);
  driver.fail_next(Op::open, 9);
  EXPECT_EQ(driver.open(0, 4096, 4096), 9);
  EXPECT_FALSE(driver.is_open());
  EXPECT_EQ(driver.open(0, 4096, 4096), 0);

  driver.fail_next(Op::set_params, 3);
  EXPECT_EQ(driver.set_params(0, 4, 2, 2, 0, 4), 3);
  EXPECT_EQ(driver.set_params(0, 4, 2, 2, 0, 4), 0);

  const std::uint8_t bytes[] = {'a', 'b'};
  // The last argument lets one call through first: the first write succeeds, the second gives 5
  // and the third succeeds again.
  driver.fail_next(Op::write_block, 5, 1);
  EXPECT_EQ(driver.write_block(0, bytes, 2), 0);
  EXPECT_EQ(driver.write_block(0, bytes, 2), 5);
  EXPECT_EQ(driver.write_block(0, bytes, 2), 0);
  EXPECT_EQ(driver.sent(), "abab");  // the failed block queued nothing
}

TEST_F(FakeDriverTest, CallLogHoldsArgumentsAndPollsOnlyWhenAsked) {
  driver.set_params(0, 11, 0, 3, 0, 7);
  driver.set_flow_chars(0, 19, 17);
  driver.take_byte(0);
  driver.set_log_polls(true);
  clock.advance(7);
  driver.take_byte(0);
  driver.before_transfer(0);
  // The log starts with the open from SetUp; the take_byte before set_log_polls is absent, so the
  // one listed is the call at 7 ms.
  EXPECT_EQ(driver.call_names(), "open set_params set_flow_chars take_byte before_transfer");
  const auto params = driver.calls_of(Op::set_params);
  ASSERT_EQ(params.size(), 1u);
  EXPECT_EQ(params[0].args, (std::vector<long long>{0, 11, 0, 3, 0, 7}));
  EXPECT_EQ(driver.calls_of(Op::open)[0].args, (std::vector<long long>{0, 4096, 4096}));
  EXPECT_EQ(driver.calls_of(Op::set_flow_chars)[0].args, (std::vector<long long>{0, 19, 17}));
  const auto takes = driver.calls_of(Op::take_byte);
  ASSERT_EQ(takes.size(), 1u);
  EXPECT_EQ(takes[0].at_ms, 7u);
  EXPECT_EQ(takes[0].result, -1);
}

TEST(SerialCodes, LineParametersMapToDriverCodes) {
  namespace codes = platform::serial_codes;
  const std::pair<int, int> bauds[] = {{110, 0}, {300, 2}, {1200, 4}, {9600, 7}, {115200, 11}, {14400, 255}, {0, 255}};
  for (auto [rate, code] : bauds) {
    EXPECT_EQ(codes::baud_code(rate), code) << rate;
    // 255 stands for a value without a code; 14400 and 0 share it, so it cannot be turned back
    // into a rate.
    if (code != 255) {
      EXPECT_EQ(codes::baud_rate(code), rate);
    }
  }
  EXPECT_EQ(codes::baud_rate(255), 0);
  EXPECT_EQ(codes::parity_code('N'), 0);
  EXPECT_EQ(codes::parity_code('O'), 1);
  EXPECT_EQ(codes::parity_code('E'), 2);
  EXPECT_EQ(codes::parity_code('e'), 255);
  EXPECT_EQ(codes::data_bits_code(5), 0);
  EXPECT_EQ(codes::data_bits_code(8), 3);
  EXPECT_EQ(codes::data_bits_code(9), 255);
  EXPECT_EQ(codes::stop_bits_code(1), 0);
  EXPECT_EQ(codes::stop_bits_code(2), 1);
  EXPECT_EQ(codes::stop_bits_code(0), 255);
}

}  // namespace
