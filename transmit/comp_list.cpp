/*
 * Keeps object pointers in one C-allocated array that grows by a fixed step when an insertion
 * finds it full. Positions are 1-based outside and shifted by one at each array access. The owning
 * flag decides whether copying clones the elements and whether removal and destruction delete
 * them, so an owning list must not hold the same pointer twice.
 */
#include "transmit/comp_list.hpp"

#include <cstdlib>
#include <cstring>

#include "transmit/assertion.hpp"

namespace transmit {

static constexpr const char* source = "LIBRERIE\\COMPLST";

static LibObject** allocate(int capacity, int line) {
  auto* items = static_cast<LibObject**>(std::calloc(static_cast<size_t>(capacity), sizeof(LibObject*)));
  if (!items) ReportAllocationFailure(source, line);
  return items;
}

CompList::CompList(int capacity, int growth_step, bool owns) : owns_(owns) {
  if (capacity <= 0) {
    ReportAssertion(source, 25);
    capacity = 1;
  }
  capacity_ = capacity;
  growth_ = growth_step > 0 ? growth_step : capacity;
  items_ = allocate(capacity_, 29);
}

CompList::CompList(const CompList& other)
    : LibObject(), capacity_(other.capacity_), count_(other.count_), growth_(other.growth_), owns_(other.owns_) {
  items_ = allocate(capacity_, 71);
  // An owning copy needs its own clones, or both destructors would delete the same objects; null
  // entries stay null.
  for (int i = 0; i < count_; ++i) items_[i] = owns_ && other.items_[i] ? other.items_[i]->Clone() : other.items_[i];
}

CompList::~CompList() {
  if (owns_)
    for (int i = 0; i < count_; ++i) delete items_[i];
  std::free(items_);
}

void CompList::Grow() {
  const int capacity = capacity_ + growth_;
  auto* grown = static_cast<LibObject**>(std::realloc(items_, static_cast<size_t>(capacity) * sizeof(LibObject*)));
  if (!grown) ReportAllocationFailure(source, 143);
  items_ = grown;
  capacity_ = capacity;
}

void CompList::Append(LibObject* item) { Insert(count_ + 1, item); }

void CompList::Insert(int pos, LibObject* item) {
  if (count_ == capacity_) Grow();
  if (pos < 1 || pos > count_) pos = count_ + 1;
  // With 3 elements and position 2, the last two pointers move up one slot and slot 1 is free.
  // When appending, nothing moves.
  std::memmove(items_ + pos, items_ + pos - 1, static_cast<size_t>(count_ - pos + 1) * sizeof(LibObject*));
  items_[pos - 1] = item;
  ++count_;
}

LibObject* CompList::Get(int pos) const {
  if (pos < 1 || pos > count_) {
    ReportAssertion(source, 359);
    return nullptr;
  }
  return items_[pos - 1];
}

void CompList::Remove(int pos, int n) {
  if (pos < 1 || pos > count_ || n <= 0) return;
  // With 5 elements, removing 9 from position 4 is cut to 2. Comparing with the remainder avoids
  // overflowing pos + n.
  if (n > count_ - pos + 1) n = count_ - pos + 1;
  if (owns_)
    for (int i = pos - 1; i < pos - 1 + n; ++i) delete items_[i];
  std::memmove(items_ + pos - 1, items_ + pos - 1 + n, static_cast<size_t>(count_ - pos + 1 - n) * sizeof(LibObject*));
  count_ -= n;
}

int CompList::SizeInBytes() const {
  int size = 24;
  for (int i = 0; i < count_; ++i)
    if (items_[i]) size += items_[i]->SizeInBytes();
  return size;
}

}  // namespace transmit
