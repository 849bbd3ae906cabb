#pragma once
// How many elements of the pools of record types are handed out, so that a test can tell that
// an operation gave back every record it took (pools never shrink, so free counts alone cannot).
#include <vector>

#include "engine/core/named_pool.hpp"

template <class T>
int pool_in_use() {
  named_pool& p = T::pool();
  return named_pool_block_count(p) * named_pool_elements_per_block(kez_pool_element_size<T>()) -
         named_pool_free_count(p);
}

// The counts of the types, in order.
template <class... T>
std::vector<int> pools_in_use() {
  return {pool_in_use<T>()...};
}
