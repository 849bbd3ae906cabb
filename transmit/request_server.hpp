#pragma once
// The request server: after each reception it reads "COMANDO.<port + 1>". A request (the text holds
// the command marker) queues the programs it names, found below the search root, and answers what
// it cannot find with a small error program; any other text is an uploaded program, stored in the
// upload folder.
#include <string>
#include <string_view>
#include <vector>

#include "transmit/line_handler.hpp"
#include "transmit/program_search.hpp"
#include "transmit/send_queue.hpp"
#include "transmit/stringa.hpp"
#include "transmit/trx_config.hpp"
#include "transmit/worker.hpp"

namespace transmit {

// The text after the first `open` up to the next `close` (to the end of the line when `close` is
// empty, empty when it does not follow); empty when `open` is not in the line. Returns its length.
int ExtractBetween(std::string_view line, std::string_view open, std::string_view close, Stringa& out);

// A line of a request: the whole line as received, cut at a length no path reaches.
struct RequestLine {
  std::string text;
  bool cut = false;  // the line went on past the cut
};

class RequestServer {
 public:
  RequestServer(const TrxConfig& config, Worker& worker, std::string machine);

  // Reads the received file of `port_index`; `line_error` is the line's error code after the
  // reception (not 0: the text was cut short, and an upload is not stored). True for a request.
  bool ParseRequest(int port_index, int line_error);
  bool ParseRequest(const SerialLine& line) { return ParseRequest(line.Config().port, line.ErrorCode()); }

  SendQueue& Queue() { return queue_; }
  void QueueFile(std::string_view path, int number) { queue_.Append(path, number); }
  // With "notifica CN": writes "ZMOER<counter>.<port + 1>" holding `message` and queues it.
  void WriteErrorProgram(int port_index, int number, const std::string& message);

 private:
  struct RequestName {
    std::string name;  // translated, without program number and trailing blanks
    int number = -1;
    bool absolute = false;
  };
  RequestName TranslateRequestName(std::string_view raw) const;
  // Serves the name of one line; a name that runs past the line's cut is answered as not found.
  void ServeRequestLine(const RequestLine& line, const ProgramSearch& search, int port_index);
  void NotFound(const std::string& name, int number, int port_index);
  // head + name + tail, the name cut so that the message's comment line fits one program line.
  std::string ErrorMessage(const std::string& head, const std::string& name, const std::string& tail) const;
  // Queues every plain file of `folder` that matches `pattern` with number -1; true when one was.
  bool QueueMatching(const ProgramSearch& search, const std::string& folder, const std::string& pattern);
  std::string UploadName(const std::vector<std::string>& lines) const;
  void StoreUpload(const std::vector<std::string>& lines);

  const TrxConfig& config_;
  Worker& worker_;
  std::string machine_;
  SendQueue queue_;
  int error_programs_ = 0;
};

}  // namespace transmit
