#pragma once
// The worker's pointer list: 1-based positions, grows by a step, and optionally owns (deletes and
// clones) its elements.
#include "transmit/lib_object.hpp"

namespace transmit {

class CompList final : public LibObject {
 public:
  // A capacity of 0 or less is an assertion (the list then starts with room for one); a growth
  // step of 0 means "the capacity".
  CompList(int capacity, int growth_step, bool owns);
  CompList(const CompList& other);
  CompList& operator=(const CompList&) = delete;
  ~CompList() override;

  int Count() const { return count_; }
  bool Owns() const { return owns_; }
  void Append(LibObject* item);
  // Inserts before `pos`; a position outside 1..count appends.
  void Insert(int pos, LibObject* item);
  // The element at `pos`, or null (with an assertion) outside 1..count.
  LibObject* Get(int pos) const;
  template <class T>
  T* GetAs(int pos) const { return static_cast<T*>(Get(pos)); }
  // Removes `n` elements from `pos` (clipped to the list), deleting them when the list owns them.
  void Remove(int pos, int n = 1);

  LibObject* Clone() const override { return new CompList(*this); }
  int SizeInBytes() const override;

 private:
  void Grow();

  int capacity_ = 0;
  int count_ = 0;
  int growth_ = 0;
  LibObject** items_ = nullptr;
  bool owns_ = false;
};

}  // namespace transmit
