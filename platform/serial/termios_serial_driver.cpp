/*
 * Drives real serial devices and pseudo-terminals through termios, with one non-blocking
 * descriptor per port index. Opening makes the line raw and finds out whether it has modem lines;
 * that answer later decides which settings are applied. Reads go through a one-byte store that
 * makes peeking possible, and writes wait in short steps so that a stop request gets through.
 * Where a device has no modem lines, CTS and DSR come from a callback, which the functions at the
 * end can supply from a text file.
 */
#include "platform/serial/termios_serial_driver.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/serial/serial_codes.hpp"
#include "platform/win32/ipc_dir.hpp"

namespace platform {
namespace {

// The B constants need not equal the rates they name, hence a table indexed by the code. `speed`
// is left alone when the code is out of range.
bool speed_of(int baud_code, speed_t& speed) {
  static const speed_t kSpeeds[] = {B110,  B150,  B300,   B600,   B1200,  B2400,
                                    B4800, B9600, B19200, B38400, B57600, B115200};
  if (baud_code < 0 || baud_code >= static_cast<int>(std::size(kSpeeds))) return false;
  speed = kSpeeds[baud_code];
  return true;
}

bool size_of(int data_bits_code, tcflag_t& size) {
  static const tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  if (data_bits_code < 0 || data_bits_code > 3) return false;
  size = kSizes[data_bits_code];
  return true;
}

}  // namespace

TermiosSerialDriver::TermiosSerialDriver(DeviceForPort device_for_port, LinesForPort lines_for_port,
                                         StopProbe stop_probe)
    : device_for_port_(std::move(device_for_port)),
      lines_for_port_(std::move(lines_for_port)),
      stop_probe_(std::move(stop_probe)) {}

TermiosSerialDriver::~TermiosSerialDriver() {
  for (auto& [index, port] : ports_) ::close(port.fd);
}

TermiosSerialDriver::Port* TermiosSerialDriver::find(int port) {
  auto it = ports_.find(port);
  return it == ports_.end() ? nullptr : &it->second;
}

const TermiosSerialDriver::Port* TermiosSerialDriver::find(int port) const {
  auto it = ports_.find(port);
  return it == ports_.end() ? nullptr : &it->second;
}

bool TermiosSerialDriver::has_modem_lines(int port) const {
  const Port* p = find(port);
  return p != nullptr && p->modem_lines;
}

int TermiosSerialDriver::open(int port, std::size_t, std::size_t) {
  if (port < 0) return serial_result::open_failed;
  if (find(port) != nullptr) return serial_result::already_open;
  // Without a callback the path is empty and the open fails, as it does when the callback knows no
  // device.
  const std::string path = device_for_port_ ? device_for_port_(port) : std::string();
  if (path.empty()) return serial_result::open_failed;
  // O_NOCTTY keeps the line from becoming the process's controlling terminal. O_NONBLOCK keeps the
  // open from waiting for a carrier and lets later reads and writes return at once.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return serial_result::open_failed;
  termios tio{};
  if (!::isatty(fd) || ::tcgetattr(fd, &tio) != 0) {
    ::close(fd);
    return serial_result::not_a_terminal;
  }
  // Raw from the start: no echo, no line editing, no translation of received bytes.
  ::cfmakeraw(&tio);
  // CLOCAL ignores the carrier line, so a peer that does not drive it causes no hang-up; CREAD
  // switches the receiver on.
  tio.c_cflag |= CLOCAL | CREAD;
  // With both values 0, a read returns at once even when nothing has arrived.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  ::tcsetattr(fd, TCSANOW, &tio);
  Port p;
  p.fd = fd;
  int bits = 0;
  // A pseudo-terminal refuses this query, so its success tells a line with modem signals from one
  // without.
  p.modem_lines = ::ioctl(fd, TIOCMGET, &bits) == 0;
  ports_[port] = p;
  return serial_result::ok;
}

int TermiosSerialDriver::set_params(int port, int baud_code, int parity_code, int data_bits_code,
                                    int stop_bits_code, int protocol_code) {
  // Recorded before any check, so refused settings and those for a port that is not open appear
  // too.
  given_.push_back({port, baud_code, parity_code, data_bits_code, stop_bits_code, protocol_code});
  Port* p = find(port);
  if (p == nullptr) return serial_result::not_open;
  speed_t speed{};
  tcflag_t size{};
  // All codes are checked before the device is touched, so a bad one leaves the line as it was.
  if (!speed_of(baud_code, speed) || !size_of(data_bits_code, size) || parity_code < 0 ||
      parity_code > 2 || stop_bits_code < 0 || stop_bits_code > 1)
    return serial_result::bad_parameter;
  termios tio{};
  if (::tcgetattr(p->fd, &tio) != 0) return serial_result::bad_parameter;
  ::cfmakeraw(&tio);
  // The character size is a field of several bits, so the old value must be cleared: CS7 combined
  // with a leftover CS8 would still mean CS8.
  tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  // A pseudo-terminal carries 8 bits without parity whatever it is asked, and refuses a request
  // that changes nothing else; the given codes stay in given_params().
  const bool pseudo = !p->modem_lines;
  tio.c_cflag |= CLOCAL | CREAD | (pseudo ? CS8 : size);
  // PARENB alone means even parity (code 2); PARODD turns it into odd (code 1).
  if (parity_code != 0 && !pseudo) tio.c_cflag |= PARENB | (parity_code == 1 ? PARODD : 0);
  if (stop_bits_code == 1) tio.c_cflag |= CSTOPB;
  if (protocol_code == serial_codes::protocol_rtscts) tio.c_cflag |= CRTSCTS;
  // Software flow control by the tty only on a real line: on a pseudo-terminal it would swallow
  // the XON the caller waits for.
  if (protocol_code == serial_codes::protocol_xonxoff && p->modem_lines) {
    tio.c_iflag |= IXON | IXOFF;
    // set_flow_chars only stores the characters. They reach the tty here, so it has to be called
    // before the set_params that should use them.
    tio.c_cc[VSTART] = p->xon;
    tio.c_cc[VSTOP] = p->xoff;
  }
  // DTR/DSR flow control has no termios bit: the caller polls DSR.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  if (::cfsetspeed(&tio, speed) != 0) return serial_result::bad_parameter;
  if (::tcsetattr(p->fd, TCSANOW, &tio) != 0) return serial_result::bad_parameter;
  return serial_result::ok;
}

void TermiosSerialDriver::set_flow_chars(int port, std::uint8_t xoff, std::uint8_t xon) {
  // Characters given before the port is open are dropped, since opening starts with a fresh Port.
  if (Port* p = find(port)) {
    p->xoff = xoff;
    p->xon = xon;
  }
}

void TermiosSerialDriver::close(int port) {
  auto it = ports_.find(port);
  if (it == ports_.end()) return;
  ::close(it->second.fd);
  ports_.erase(it);
}

// Reads at most one byte and keeps it until take_byte clears it, so repeated peeks return the same
// byte. The store is an int with -1 for empty, which keeps a received 0 distinct from no byte.
int TermiosSerialDriver::peek_byte(int port) {
  Port* p = find(port);
  if (p == nullptr) return -1;
  if (p->pushed_back < 0) {
    unsigned char b = 0;
    if (::read(p->fd, &b, 1) == 1) p->pushed_back = b;
  }
  return p->pushed_back;
}

int TermiosSerialDriver::take_byte(int port) {
  const int b = peek_byte(port);
  // Emptying the store is what consumes the byte; the next peek then reads from the device again.
  if (Port* p = find(port)) p->pushed_back = -1;
  return b;
}

int TermiosSerialDriver::tx_queued(int port) {
  Port* p = find(port);
  int queued = 0;
  if (p == nullptr || ::ioctl(p->fd, TIOCOUTQ, &queued) != 0) return 0;
  return queued;
}

// The device's own answer wins, and the fallback counts only when the query fails. A port that is
// not open gives false whatever the fallback says.
bool TermiosSerialDriver::modem_bit(int port, int bit, bool fallback) {
  Port* p = find(port);
  if (p == nullptr) return false;
  int bits = 0;
  if (::ioctl(p->fd, TIOCMGET, &bits) == 0) return (bits & bit) != 0;
  return fallback;
}

bool TermiosSerialDriver::cts(int port) {
  // With no callback the line counts as on, so a caller waiting for CTS is not held up on a
  // pseudo-terminal.
  const bool fallback = lines_for_port_ ? lines_for_port_(port).cts : true;
  return modem_bit(port, TIOCM_CTS, fallback);
}

bool TermiosSerialDriver::dsr(int port) {
  const bool fallback = lines_for_port_ ? lines_for_port_(port).dsr : true;
  return modem_bit(port, TIOCM_DSR, fallback);
}

// Repeats partial writes until the device has accepted everything. The stop probe is asked only
// when the device is full, so a block that fits is not interrupted. On `stopped` or `io_error`,
// the bytes accepted so far have already been handed over.
int TermiosSerialDriver::write_block(int port, const std::uint8_t* data, std::size_t count) {
  Port* p = find(port);
  if (p == nullptr) return serial_result::not_open;
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(p->fd, data + done, count - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A control that takes no more bytes (or a line held by CTS) must not hold a stop.
      if (stop_probe_ && stop_probe_()) return serial_result::stopped;
      // Wakes after 50 ms at the latest, which bounds how long a stop request goes unnoticed.
      pollfd pfd{p->fd, POLLOUT, 0};
      ::poll(&pfd, 1, 50);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return serial_result::io_error;
    }
  }
  return serial_result::ok;
}

std::string serial_device_from_environment(int port) {
  if (port < 0) return {};
  const std::string name = "VELDO_PORT_" + std::to_string(port);
  // A variable that is set but empty counts as unset, so port 3 then falls back to /dev/ttyS3.
  if (const char* value = std::getenv(name.c_str()); value != nullptr && *value != '\0') return value;
  return "/dev/ttyS" + std::to_string(port);
}

// Words are applied in order, so the last one for a line wins: "CTS=0 CTS=1" leaves CTS on.
// Unknown words are skipped, and a file that cannot be opened yields the defaults.
ModemLines modem_lines_from_file(const std::string& path) {
  ModemLines lines;
  std::ifstream in(path);
  std::string word;
  while (in >> word) {
    if (word == "CTS=0") lines.cts = false;
    else if (word == "CTS=1") lines.cts = true;
    else if (word == "DSR=0") lines.dsr = false;
    else if (word == "DSR=1") lines.dsr = true;
  }
  return lines;
}

// The file is read anew on each call, so an edit takes effect at the next query. An empty path
// gives the defaults.
ModemLines modem_lines_from_ipc(int port) {
  const std::string path = ipc_object_path("lines." + std::to_string(port));
  return path.empty() ? ModemLines{} : modem_lines_from_file(path);
}

}  // namespace platform
