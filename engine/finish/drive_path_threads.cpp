// The drive-path loop's road over worker threads. The calling thread plans strokes ahead on a
// copy of the pattern (the planner) and hands each stroke, with a copy of the pattern standing
// at its start and a fresh copy of the cutter, to a worker, which runs the face probe, drives the
// cutter along the stroke, refines its chords and, with cusp control, works out the next step
// over. The calling thread meanwhile walks the pattern itself stroke by stroke as the serial road
// does: after its own next_stroke it takes the planned stroke only when the pattern stands where
// the copy stood (same_stroke), takes over what the cutting moved on in the copy and in the
// cutter, and links, edits and emits the stroke in order. A stroke the plan got wrong (a step
// over that cusp control changed, a line that depends on where the stroke before ended) is
// planned again from the pattern, and the plan goes on from there. So the toolpath is the serial
// road's, point for point.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <deque>
#include <vector>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/frame_services.hpp"
#include "engine/core/pool_thread_cache.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/finish/chord_refinement.hpp"
#include "engine/finish/driver.hpp"
#include "engine/finish/drive_path_run.hpp"
#include "engine/finish/stroke_workers.hpp"
#include "engine/finish/tool.hpp"

namespace {

void free_segment(toolpath_seg* s) {
  if (s == nullptr) return;
  s->free_points();
  delete s;
}

// The cutters of the workers, one each, made on first use from the cutter as the run found it.
// A stroke starts from that state again, on a cutter that keeps the candidate lists, marks and
// kept region it has grown: a fresh copy per stroke would grow them anew, and the memory
// traffic of that is what many threads then wait for.
class worker_cutters {
 public:
  worker_cutters(const tool& prototype, int threads)
      : prototype_(prototype.worker_copy()), cutters_(static_cast<std::size_t>(threads), nullptr) {}
  ~worker_cutters() {
    for (tool* cutter : cutters_) delete cutter;
    delete prototype_;
  }
  worker_cutters(const worker_cutters&) = delete;
  worker_cutters& operator=(const worker_cutters&) = delete;

  // The worker's cutter, standing as the run's cutter stood at the start. Only that worker calls.
  tool* fresh(int worker) {
    tool*& cutter = cutters_[static_cast<std::size_t>(worker)];
    if (cutter == nullptr) cutter = prototype_->worker_copy();
    else cutter->take_carried_state(*prototype_);
    return cutter;
  }

 private:
  const tool* prototype_;
  std::vector<tool*> cutters_;
};

// One planned stroke: what the worker is given, and what it makes.
struct stroke_cut final : stroke_job_base {
  fm_grid* grid = nullptr;
  driver* start = nullptr;    // the pattern at the stroke's start, kept for the comparison
  driver* pattern = nullptr;  // the worker's copy, moved along the stroke
  worker_cutters* cutters = nullptr;
  int valid = 1;              // stroke_valid after the planner's next_stroke
  bool face_probe = false;
  bool spiral = false;
  bool cusp = false;          // work out the next step over
  bool reversed = false;      // the stroke number the plan expects reverses the stroke
  int probe = 1;              // 0: the face probe found nothing to cut
  toolpath_seg* stroke = nullptr;
  tool* after = nullptr;      // the cutter's state after the stroke, before the cusp probes
  double cusp_step = 0.0;

  void run(int worker) override {
    if (valid == 0) return;
    tool* cutter = cutters->fresh(worker);
    if (face_probe) {
      double x = 0.0, y = 0.0;
      cutter->forget_contact();
      drive_tool(cutter, pattern, grid, x, y, 0, probe);
      if (probe == 0 && !spiral) {
        after = cutter->worker_copy();
        return;
      }
    }
    stroke = new toolpath_seg();
    cutter->forget_contact();
    drive_stroke(cutter, grid, pattern, nullptr, stroke);
    refine_driven_chords(*cutter, grid, *pattern, stroke);
    after = cutter->worker_copy();
    if (cusp && stroke->count() > 0)
      cusp_step = slope_adaptive_step(stroke, cutter, grid, pattern, {reversed, false});
  }

  ~stroke_cut() override {
    free_segment(stroke);
    delete after;
    delete pattern;
    delete start;
  }
};

class stroke_plan {
 public:
  stroke_plan(drive_path_run& run, int threads)
      : run_(run),
        cutters_(*run.cutter, threads),
        workers_(threads),
        most_ahead_(static_cast<std::size_t>(2 * threads + 2)),
        window_(most_ahead_),
        cusp_on_workers_(run.cusp_control && kez_param_get_int(kez_params().roll_over) == 0) {
    restart();
  }

  ~stroke_plan() {
    workers_.stop();
    for (stroke_cut* job : ahead_) delete job;
    for (stroke_cut* job : dropped_) delete job;
    delete planner_;
  }

  // The planned stroke for the pattern as it stands after its next_stroke (stroke_valid
  // `valid`), cut; the plan starts again from the pattern when it went astray.
  stroke_cut* take(int valid) {
    if (ahead_.empty() || ahead_.front()->valid != valid ||
        !run_.pattern->same_stroke(*ahead_.front()->start)) {
      drop_plan();
      restart();
      add(valid);
    } else {
      window_ = std::min(2 * window_, most_ahead_);
    }
    stroke_cut* job = ahead_.front();
    ahead_.pop_front();
    workers_.wait(job);
    fill();
    return job;
  }

  bool cusp_on_workers() const { return cusp_on_workers_; }

  // Before the pattern's first next_stroke.
  void fill() {
    while (!planner_done_ && ahead_.size() < window_) {
      if (planner_->next_stroke() == 0) {
        planner_done_ = true;
        break;
      }
      add(stroke_valid);
    }
  }

 private:
  // The planner restarts as a copy of the pattern where it stands.
  void restart() {
    delete planner_;
    planner_ = run_.pattern->stroke_copy();
    planner_done_ = false;
    planned_n_ = run_.n;
  }

  void add(int valid) {
    auto* job = new stroke_cut();
    job->grid = run_.grid;
    job->start = planner_->stroke_copy();
    job->pattern = planner_->stroke_copy();
    job->cutters = &cutters_;
    job->valid = valid;
    job->face_probe = run_.face_marks != 0;
    job->spiral = run_.spiral;
    job->cusp = cusp_on_workers_;
    job->reversed = run_.reverses(planned_n_);
    // The plan expects the stroke to be cut and the step over to stay as it is.
    if (valid == 0) {
      planned_n_ = 0;
    } else {
      ++planned_n_;
      if (run_.cusp_control) planner_->set_step_over(planner_->step_over);
    }
    workers_.submit(job);
    ahead_.push_back(job);
  }

  // Jobs not started are taken back; those being cut are kept until they are done. A plan that
  // went astray plans one stroke ahead next, and twice as far after each stroke it got right.
  void drop_plan() {
    for (stroke_cut* job : ahead_) {
      if (workers_.withdraw(job)) delete job;
      else dropped_.push_back(job);
    }
    ahead_.clear();
    window_ = 1;
    for (auto it = dropped_.begin(); it != dropped_.end();) {
      if (!workers_.done(*it)) {
        ++it;
        continue;
      }
      delete *it;
      it = dropped_.erase(it);
    }
  }

  drive_path_run& run_;
  worker_cutters cutters_;  // outlives the workers, which stop first
  stroke_workers workers_;
  std::size_t most_ahead_;  // strokes planned ahead at most
  std::size_t window_;      // strokes planned ahead now
  bool cusp_on_workers_;
  driver* planner_ = nullptr;
  bool planner_done_ = false;
  int planned_n_ = 0;
  std::deque<stroke_cut*> ahead_;
  std::deque<stroke_cut*> dropped_;  // cut or being cut for a plan that went astray
};

}  // namespace

bool strokes_can_be_shared(const drive_path_run& run) {
  if (run.pattern->limit_stroke() != 0) return false;
  tool* cutter = run.cutter->worker_copy();
  driver* pattern = run.pattern->stroke_copy();
  const bool copied = cutter != nullptr && pattern != nullptr;
  delete cutter;
  delete pattern;
  return copied;
}

namespace {

// The serial road's loop body over planned strokes; false when the user pressed escape.
bool cut_planned_strokes(drive_path_run& run, stroke_plan& plan, bool& display_on) {
  plan.fill();
  while (run.pattern->next_stroke() != 0) {
    stroke_cut* job = plan.take(stroke_valid);
    if (job->valid == 0) {
      run.n = 0;
      delete job;
      continue;
    }
    run.pattern->take_driven(*job->pattern);
    run.cutter->take_carried_state(*job->after);
    if (job->probe == 0 && !run.spiral) {
      delete job;
      continue;
    }
    show_stroke_line(run.n + 1);
    if (check_user_escape() != 0) {
      delete job;
      return false;
    }
    const std::int64_t started = drive_path_clock_ms();
    toolpath_seg* stroke = job->stroke;
    job->stroke = nullptr;
    const bool cusp_known = plan.cusp_on_workers() && job->reversed == run.reverses(run.n);
    // Each stroke switches the display off in the serial road, and cusp control's probes on.
    display_on = run.cusp_control && stroke->count() > 0;
    append_stroke(run, stroke, cusp_known ? &job->cusp_step : nullptr);
    run.timing_ms += static_cast<double>(drive_path_clock_ms() - started);
    delete job;
  }
  return true;
}

}  // namespace

bool cut_strokes_on_workers(drive_path_run& run, int threads) {
  // The workers read the display switch; nobody writes it while they run.
  kez_param_set_int(&kez_params().external_tp_display, 0);
  run.own_display = false;
  bool display_on = false;
  bool cut = false;
  {
    // Linking and thinning free the workers' records here while the workers take more.
    named_pool_thread_cache records;
    stroke_plan plan(run, threads);
    cut = cut_planned_strokes(run, plan, display_on);
  }  // the workers have stopped
  run.own_display = true;
  if (!cut) {
    drop_partial_toolpath(run);
    return false;
  }
  kez_param_set_int(&kez_params().external_tp_display, display_on ? 1 : 0);
  return true;
}
