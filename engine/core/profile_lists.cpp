/*
 * Sorts, orients, numbers and joins the profiles of a list in place. Numbering can sort first and
 * then draws from one counter shared by the whole process. The functions that work on a list do
 * nothing for a null one. Joining replaces profiles and deletes the originals, so pointers to them
 * held elsewhere must not be used afterwards.
 */
#include "engine/core/profile_lists.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace {
int profile_number_counter = 0;

kez_profile* profile_at(MCX_Lin_List* list, int i) { return static_cast<kez_profile*>(lin_item_at(list, i)); }

void add_segments(kez_profile& into, const kez_profile& from) {
  for (const kez_coords* n = from.head; n != nullptr && n->next != nullptr; n = n->next)
    into.add_segment(n->point(), n->next->point());
}
}  // namespace

// Only reads the counter: two calls in a row give the same number, since number_profiles alone
// advances it.
int kez_next_profile_number() { return profile_number_counter; }

void sort_profiles_by_area(MCX_Lin_List* list) {
  if (list == nullptr) return;
  // Growable scratch, so no list is too long to sort.
  std::vector<std::pair<double, kez_profile*>> by_area;
  // The list is emptied from its end, so boxes of area 4, 9, 4 (A, B, C) arrive as C, B, A, and
  // the stable sort gives B, C, A.
  by_area.reserve(static_cast<std::size_t>(list->count));
  while (list->count > 0) {
    auto* p = static_cast<kez_profile*>(lin_pop(list));
    by_area.emplace_back(p->box_xy().area_xy(), p);
  }
  std::stable_sort(by_area.begin(), by_area.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& entry : by_area) lin_append(list, entry.second);
}

void number_profiles(MCX_Lin_List* list, int sort) {
  if (list == nullptr) return;
  if (sort == 1) sort_profiles_by_area(list);
  const kez_vector up(0.0, 0.0, 1.0);
  for (int i = 0; i < list->count; ++i) {
    kez_profile* p = profile_at(list, i);
    if (p->needs_reversal(up)) p->reverse();
    p->set_number(profile_number_counter++);
  }
}

void set_profiles_z(MCX_Lin_List* list, double z) {
  if (list == nullptr) return;
  for (int i = 0; i < list->count; ++i) profile_at(list, i)->set_z(z);
}

void concatenate_profiles(const kez_profile& a, const kez_profile& b, kez_profile** out) {
  auto* joined = new kez_profile();
  add_segments(*joined, a);
  add_segments(*joined, b);
  *out = joined;
}

void join_profiles(MCX_Lin_List* list) {
  if (list == nullptr) return;
  // Every join takes one profile out of the list, so the walk ends.
  int i = 0;
  while (i < list->count) {
    kez_profile* p = profile_at(list, i);
    int match = -1;
    bool p_first = true;
    for (int j = i + 1; j < list->count && match < 0 && p->tail != nullptr; ++j) {
      const kez_profile* q = profile_at(list, j);
      if (q->head != nullptr && same_point(*q->head, *p->tail)) match = j;
    }
    for (int j = i + 1; j < list->count && match < 0 && p->head != nullptr; ++j) {
      const kez_profile* q = profile_at(list, j);
      if (q->tail != nullptr && same_point(*q->tail, *p->head)) match = j, p_first = false;
    }
    // The index moves on only when nothing fits either end. After a join it stays, so the joined
    // profile is tried again with its new ends.
    if (match < 0) {
      ++i;
      continue;
    }
    kez_profile* q = profile_at(list, match);
    kez_profile* joined = nullptr;
    if (p_first) concatenate_profiles(*p, *q, &joined);
    else concatenate_profiles(*q, *p, &joined);
    // match is greater than i, so taking it out first leaves index i valid for the replacement.
    lin_remove_at(list, match);
    lin_node_at(list, i)->item = joined;
    delete p;
    delete q;
  }
}
