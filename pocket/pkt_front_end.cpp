/*
 * Collects contour lines into chains, turns them to the direction the offset side needs, and
 * offsets and assembles them stage by stage, optionally filling each stage with zig-zag passes.
 * The functions share the current chain list, chain and region through globals, so a chain list
 * must exist before chains are added and a chain must be open before lines are. Within a stage the
 * working list is rebuilt repeatedly and only borrows its chains; the inputs list keeps the
 * contours until everything is freed. Results reach the caller through the stages and the
 * toolpath, not through return values, which only tell whether the outlines closed.
 */
#include "pocket/pkt_front_end.hpp"

#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "engine/core/tolerances.hpp"
#include "pocket/pkt_params.hpp"
#include "pocket/zz_pass_linking.hpp"
#include "pocket/zz_scan.hpp"

namespace {

// Leaves an empty file, wiping earlier contents; a file that cannot be opened is silently skipped.
void touch_debug_file(const char* name) {
  if (!pkt_param_get_flag("write_txt_files")) return;
  if (std::FILE* f = std::fopen(name, "w")) std::fclose(f);
}

// Longest input segment first (the first of equally long ones wins), then clockwise
// boundaries and counter-clockwise islands, as the offset side assumes.
void prepare_chain(PktChain* c, int side) {
  // The first and last segments are read below, so an empty chain must leave here.
  if (c->input.count == 0) return;
  double best = 0.0;
  int index = 0;
  for (int i = 0; i < c->input.count; ++i) {
    const double len = lin_at<PktSegment>(c->input, i)->curve->length();
    // A later segment must be longer by more than the tolerance to take over: lengths 5, 8, 8 give
    // index 1, not 2.
    if (len > best + kez_coordinate_tolerance) {
      best = len;
      index = i;
    }
  }
  rotate_lin_list(c->input, index);
  auto* first = static_cast<PktSegment*>(c->input.first());
  auto* last = static_cast<PktSegment*>(c->input.last());
  // Orientation is only asked of a closed chain; an open one keeps the direction it was entered
  // in.
  if (!mw_vector::equals(first->start(), last->end())) return;
  int o = 0;  // 0: undetermined, never reversed
  c->orientation(&o);
  // A counter-clockwise boundary (2) is turned on either side, but a clockwise island (1) stays as
  // it is when side is 2.
  if ((c->kind == 0 && o == 2) || (c->kind == 1 && o == 1 && side != 2)) c->reverse();
}

// Opens the toolpath list of a stage (a fresh list whose first entry is a fresh region) and makes
// the stage's chains the working set.
void begin_stage(ChainList* list, ToolpathStage* stage) {
  auto* result = new MFR_Lin_List();
  pkt_toolpath().add_list(result);
  pkt_region = new Region();
  result->lin_append(pkt_region);
  // Clearing drops pointers only; the chains themselves stay reachable through the inputs list.
  list->working.lin_clear();
  list->working.lin_append_all(stage->chains);
}

}  // namespace

// Clears what one offset step left behind, yet keeps the assembled loops, which pkt_offset_step
// reads right after calling this.
void pkt_reset_step() {
  ChainList* list = pkt_chain_list;
  if (!list) return;
  for (int i = 0; i < list->working.count; ++i) lin_at<PktChain>(list->working, i)->free_offsets();
  while (list->crossings.count) delete static_cast<IntersectionPoint*>(list->crossings.lin_pop());
  // Records are gathered in a set first because the piece lists must be purged while the pointers
  // are still only compared, before any record is deleted.
  if (list->discarded.count) {
    std::unordered_set<void*> gone;
    for (int i = 0; i < list->discarded.count; ++i) gone.insert(list->discarded.lin_item(i));
    // Keep the chains' piece lists free of the records about to be freed.
    for (MFR_Lin_List* chains : {&list->working, &list->inputs, &list->all_loops}) {
      for (int c = 0; c < chains->count; ++c) {
        MFR_Lin_List& pieces = lin_at<PktChain>(*chains, c)->pieces;
        // Runs backwards so that a removal does not shift entries still to be visited.
        for (int i = pieces.count - 1; i >= 0; --i)
          if (gone.count(pieces.lin_item(i))) pieces.lin_remove_at(i);
      }
    }
    while (list->discarded.count) delete static_cast<PktSegment*>(list->discarded.lin_pop());
  }
  while (list->to_drop.count) list->working.lin_remove_item(list->to_drop.lin_pop());
  // Boundaries leave the working list without being deleted, so what remains there is the islands
  // not dropped above.
  for (int i = list->working.count - 1; i >= 0; --i)
    if (lin_at<PktChain>(list->working, i)->kind == 0) list->working.lin_remove_at(i);
}

void pkt_new_chain_list(int reset) {
  // With any other reset value the earlier lists stay registered, so pkt_offset_chains processes
  // them too and pkt_free_all releases them.
  if (reset == 1 && pkt_chain_list) pkt_free_all(1);
  pkt_chain_list = new ChainList();
  pkt_chain_lists().lin_append(pkt_chain_list);
}

void pkt_begin_chain(int id, int kind, double z) {
  if (!pkt_chain_list) return;
  // The chain enters two lists: working changes from stage to stage, while inputs is the one
  // pkt_free_all deletes from.
  pkt_chain = new PktChain(kind, id, z);
  pkt_chain_list->working.lin_append(pkt_chain);
  pkt_chain_list->inputs.lin_append(pkt_chain);
}

void pkt_add_line(double x1, double y1, double x2, double y2) {
  if (!pkt_chain) return;
  // Ends are placed at z 0 whatever height the chain was opened with.
  pkt_chain->input.lin_append(
      new PktSegment(new PktLine(mw_vector(x1, y1, 0), mw_vector(x2, y2, 0)), 0, 0));
}

void pkt_end_chain() { pkt_chain = nullptr; }

int pkt_offset_step(double a, double b, int side, double d) {
  ChainList* list = pkt_chain_list;
  for (int i = list->working.count - 1; i >= 0; --i) {
    PktChain* c = lin_at<PktChain>(list->working, i);
    if (c->offset(c->kind == 1 ? a + b : d, side) == 0) list->working.lin_remove_at(i);
  }
  list->intersect_chains();
  int r = list->count_crossings();
  touch_debug_file("chainlst.txt");
  if (r == 1 && !pkt_param_get_flag("new_assembly_method")) {
    // The reset must come before the remaining chains are saved, since it takes boundaries and
    // dropped chains out of working. The list is then rebuilt with the loops ahead of those
    // leftovers.
    pkt_reset_step();
    MFR_Lin_List left;
    left.lin_append_all(list->working);
    list->working.lin_clear();
    for (int i = 0; i < list->loops.count; ++i) {
      void* loop = list->loops.lin_item(i);
      if (!list->working.lin_find(loop)) list->working.lin_append(loop);
      if (!list->all_loops.lin_find(loop)) list->all_loops.lin_append(loop);
    }
    list->working.lin_append_all(left);
    // A step that assembled no loop answers 0 even though the crossing count reported 1.
    if (list->loops.count == 0) r = 0;
  }
  return r;
}

int pkt_offset_chains(double, double a, double b, int side, double d) {
  if (std::fabs(d) < kez_zero_length) return pkt_outlines_closed;
  int result = pkt_outlines_closed;
  pkt_island_allowance = a;
  MFR_Lin_List& lists = pkt_chain_lists();
  for (int l = 0; l < lists.count; ++l) {
    pkt_chain_list = lin_at<ChainList>(lists, l);
    ChainList* list = pkt_chain_list;
    // Remembered per list because pkt_free_all later decides from it whether chains own their
    // split pieces.
    list->assembly_method_used = pkt_param_get_flag("new_assembly_method");
    for (int i = 0; i < list->working.count; ++i) {
      pkt_chain = lin_at<PktChain>(list->working, i);
      prepare_chain(pkt_chain, side);
    }
    pkt_chain = nullptr;
    MFR_Lin_List copy;
    copy.lin_append_all(list->working);
    group_chains_into_stages(copy, list->stages);
    for (int s = 0; s < list->stages.count; ++s) {
      auto* stage = lin_at<ToolpathStage>(list->stages, s);
      begin_stage(list, stage);
      pkt_offset_step(a, b, side, d);
      // One stage with open pieces settles the answer for the whole call; later closed stages do
      // not restore it.
      if (list->open_pieces > 0) result = pkt_outline_open;
      if (!pkt_param_get_flag("new_assembly_method")) {
        list->results.lin_clear();
        // The last toolpath list is the one begin_stage has just added for this stage.
        link_stage_rings(pkt_toolpath().count() - 1);
        stage->result_pieces.lin_append_all(list->results);
      }
    }
  }
  return result;
}

void pkt_start_zigzag(double angle, double step, int corner, int mode) {
  // A corner outside 1 to 4 falls back to 2.
  if (corner < 1 || corner > 4) corner = 2;
  double scan_angle = angle;
  zz_scan_region(scan_angle, step, corner);
  if (mode == 2) zz_link_passes(scan_angle, corner);
  if (mode == 3) zz_link_passes_alternating(scan_angle, corner);
}

// Works on the current chain list only, unlike pkt_offset_chains, which visits every registered
// list.
int pkt_zigzag_pocket(double, double a, double x, int side, double step, double angle,
                      int corner, int mode) {
  ChainList* list = pkt_chain_list;
  if (!list) return pkt_outlines_closed;
  int result = pkt_outlines_closed;
  const int saved_method = pkt_param_get_int("new_assembly_method");
  // The older assembly method is forced for the whole run, and the caller's setting is put back
  // before returning.
  pkt_param_set_int("new_assembly_method", 0);
  list->assembly_method_used = 0;
  pkt_island_allowance = a;
  for (int i = 0; i < list->working.count; ++i) {
    PktChain* c = lin_at<PktChain>(list->working, i);
    if (c->input.count == 0) continue;
    int o = 0;  // 0: undetermined, never reversed
    c->orientation(&o);
    // Here clockwise islands are reversed whatever the side, unlike in prepare_chain.
    if ((c->kind == 0 && o == 2) || (c->kind == 1 && o == 1)) c->reverse();
  }
  MFR_Lin_List copy;
  copy.lin_append_all(list->working);
  // Stages from earlier calls are skipped: with two already present, work starts at index 2.
  const int first_stage = list->stages.count;
  group_chains_into_stages(copy, list->stages);
  for (int s = first_stage; s < list->stages.count; ++s) {
    auto* stage = lin_at<ToolpathStage>(list->stages, s);
    begin_stage(list, stage);
    // Boundaries and islands get the same distance: x 2 and a 0.5 move both by 2.5.
    for (int i = 0; i < list->working.count; ++i)
      lin_at<PktChain>(list->working, i)->offset(x + a, side);
    list->intersect_chains();
    list->count_crossings();
    if (list->open_pieces > 0) result = pkt_outline_open;
    while (list->to_drop.count) list->working.lin_remove_item(list->to_drop.lin_pop());
    // Boundaries must be gone before the next loop, which would otherwise turn them into islands.
    for (int i = list->working.count - 1; i >= 0; --i)
      if (lin_at<PktChain>(list->working, i)->kind == 0) list->working.lin_remove_at(i);
    // Islands that no loop absorbed are cut around as they are.
    for (int i = 0; i < list->working.count; ++i) {
      PktChain* c = lin_at<PktChain>(list->working, i);
      // The new chain borrows the pieces whose counter is 0; if there are none, it is deleted at
      // once.
      auto* island = new PktChain(1, 1, 10.0);
      for (int k = 0; k < c->pieces.count; ++k)
        if (lin_at<PktSegment>(c->pieces, k)->counter == 0) island->input.lin_append(c->pieces.lin_item(k));
      if (island->input.count)
        list->loops.lin_append(island);
      else
        delete island;
    }
    // From here working holds just the loops, those wrapped islands included, while the zig-zag
    // passes are made.
    list->working.lin_clear();
    list->working.lin_append_all(list->loops);
    list->results.lin_clear();
    pkt_start_zigzag(angle, step, corner, mode);
    stage->result_pieces.lin_append_all(list->results);
  }
  pkt_param_set_int("new_assembly_method", saved_method);
  return result;
}

void pkt_free_all(short free_pieces) {
  pkt_free_zigzag_lists();
  MFR_Lin_List& lists = pkt_chain_lists();
  if (!pkt_chain_list && lists.count == 0) return;
  for (int l = 0; l < lists.count; ++l) {
    // pkt_reset_step acts on the current list, so each list is made current before its cleanup.
    pkt_chain_list = lin_at<ChainList>(lists, l);
    ChainList* list = pkt_chain_list;
    pkt_reset_step();
    // Split pieces belong to the chains only after a run of the new assembly method.
    const bool own_pieces = list->assembly_method_used == 1 && free_pieces != 0;
    while (list->inputs.count) {
      auto* c = static_cast<PktChain*>(list->inputs.lin_pop());
      // The reset freed offsets only for chains still in working; inputs also reaches those that
      // had left it.
      c->free_offsets();
      while (c->input.count) delete static_cast<PktSegment*>(c->input.lin_pop());
      if (own_pieces)
        while (c->pieces.count) delete static_cast<PktSegment*>(c->pieces.lin_pop());
      delete c;
    }
    while (list->all_loops.count) delete static_cast<PktChain*>(list->all_loops.lin_pop());
    // These pointers may refer to chains deleted above, so they are dropped without being
    // followed.
    list->working.lin_clear();
    while (list->results.count) delete static_cast<PktSegment*>(list->results.lin_pop());
    while (list->stages.count) delete static_cast<ToolpathStage*>(list->stages.lin_pop());
  }
  Toolpath& tp = pkt_toolpath();
  for (int j = 0; j < tp.count(); ++j) {
    // Regions are collected through the toolpath lists by index, so they must be deleted before
    // the lists are.
    MFR_Lin_List regions;
    collect_regions(j, regions);
    while (regions.count) delete static_cast<Region*>(regions.lin_pop());
  }
  if (tp.lists)
    while (tp.lists->count) delete static_cast<MFR_Lin_List*>(tp.lists->lin_pop());
  while (lists.count) delete static_cast<ChainList*>(lists.lin_pop());
  // With the globals null, later chain and line calls are ignored until a new chain list is made.
  pkt_chain_list = nullptr;
  pkt_chain = nullptr;
  pkt_region = nullptr;
}
