#pragma once
// The record through which the library hands its results out: a list of result lists, one
// per depth stage of an offset or pocket call.
#include "pocket/mfr_lin_list.hpp"

struct Toolpath {
  MFR_Lin_List* lists = nullptr;  // MFR_Lin_List* items; null until the first add

  ~Toolpath();  // clears and returns the list of lists (not the inner lists)
  void add_list(MFR_Lin_List* list);
  int count() const { return lists ? lists->count : 0; }
  MFR_Lin_List* list_at(int j) { return lists ? lin_at<MFR_Lin_List>(*lists, j) : nullptr; }
};

// The library's one Toolpath; built on first use, after the pools it draws from.
Toolpath& pkt_toolpath();
