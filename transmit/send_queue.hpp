#pragma once
// The programs waiting to go out after a request: taken from the front, appended at the end.
#include <string_view>

#include "transmit/comp_list.hpp"
#include "transmit/stringa.hpp"

namespace transmit {

struct QueuedFile final : LibObject {
  QueuedFile(std::string_view p, int n) : path(p), number(n) {}
  Stringa path;  // the file to send
  int number;    // program number to put in, -1 = keep the program's own

  LibObject* Clone() const override { return new QueuedFile(*this); }
  int SizeInBytes() const override { return 4 + path.SizeInBytes() + 4; }
};

class SendQueue {
 public:
  SendQueue() : list_(5, 5, true) {}
  void Append(std::string_view path, int number) { list_.Append(new QueuedFile(path, number)); }
  bool Empty() const { return list_.Count() == 0; }
  int Count() const { return list_.Count(); }
  // The entry at a 1-based position (null outside the queue).
  const QueuedFile* At(int pos) const { return pos >= 1 && pos <= list_.Count() ? list_.GetAs<QueuedFile>(pos) : nullptr; }
  const QueuedFile* Front() const { return At(1); }
  void PopFront() { list_.Remove(1, 1); }

 private:
  CompList list_;
};

}  // namespace transmit
