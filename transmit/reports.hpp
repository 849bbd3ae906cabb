#pragma once
// Report codes posted to the DNC main program's window (the user-message base 1024 + 30..41), the
// transfer error codes and the stop request.
namespace transmit {

enum ReportCode : int {
  RPT_SEND_START = 1054,       // a program starts going out; text: its path
  RPT_SEND_END = 1055,         // a program was sent; text: its path
  RPT_ERROR = 1056,            // the serve loop stops on an error; value: the error code
  RPT_SEND_PREPARE = 1057,     // the port is being prepared for sending
  RPT_NO_REQUEST_FILE = 1058,  // the received text file cannot be opened
  RPT_REQUEST = 1059,          // the received text is a request
  RPT_DIR_NOT_FOUND = 1060,    // a requested folder does not exist; text: the folder
  RPT_NOT_FOUND = 1061,        // a requested program does not exist; text: its name
  RPT_SAVED = 1062,            // an uploaded program was stored; text: its path
  RPT_RECEIVING = 1063,        // the control has started to transmit
  RPT_OPEN_ERROR = 1064,       // the port could not be opened; value: the driver's code
  RPT_IDLE = 1065,             // the worker waits for the control
};

// Transfer errors travel as a thrown int: 4 time-out (ends only a reception), 69 CTS or DSR dropped
// while sending, 76 a file to send cannot be opened or read, or the serial driver's own code.
inline constexpr int error_timeout = 4;
inline constexpr int error_lines_dropped = 69;
inline constexpr int error_file = 76;

// Thrown when the main program signalled the stop semaphore.
struct StopRequest {};

}  // namespace transmit
