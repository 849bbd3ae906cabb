// Process-wide state of the offset library.
#include "pocket/chain_list.hpp"

ChainList* pkt_chain_list = nullptr;
PktChain* pkt_chain = nullptr;
Region* pkt_region = nullptr;
double pkt_island_allowance = 0.0;

MFR_Lin_List& pkt_chain_lists() {
  // Built on first use, after the pools it takes nodes from.
  static MFR_Lin_List lists;
  return lists;
}
