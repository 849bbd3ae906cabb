#include "engine/finish/stroke_workers.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace {

// Marks its worker busy while it runs, so that two jobs on one worker at once show.
struct busy_job final : stroke_job_base {
  std::vector<std::atomic<int>>* busy = nullptr;
  std::atomic<int>* clashes = nullptr;
  int worker = -1;
  void run(int worker_index) override {
    worker = worker_index;
    if (worker_index < 0 || static_cast<std::size_t>(worker_index) >= busy->size()) {
      ++*clashes;
      return;
    }
    std::atomic<int>& mine = (*busy)[static_cast<std::size_t>(worker_index)];
    if (mine.fetch_add(1) != 0) ++*clashes;
    volatile double sink = 0.0;
    for (int k = 0; k < 20000; ++k) sink = sink + k;
    mine.fetch_sub(1);
  }
};

// What a worker keeps from job to job is its own: a job runs with the index of the worker that
// runs it, from 0 to threads - 1, and never next to another job of the same index.
TEST(StrokeWorkers, EachJobRunsAloneOnItsWorkersIndex) {
  for (const int threads : {1, 3, 8}) {
    SCOPED_TRACE(threads);
    std::vector<std::atomic<int>> busy(static_cast<std::size_t>(threads));
    std::atomic<int> clashes{0};
    std::vector<std::unique_ptr<busy_job>> jobs;
    stroke_workers workers(threads);
    for (int k = 0; k < 200; ++k) {
      jobs.push_back(std::make_unique<busy_job>());
      jobs.back()->busy = &busy;
      jobs.back()->clashes = &clashes;
      workers.submit(jobs.back().get());
    }
    std::vector<int> jobs_of(static_cast<std::size_t>(threads), 0);
    for (auto& job : jobs) {
      ASSERT_TRUE(workers.wait(job.get()));
      ASSERT_GE(job->worker, 0);
      ASSERT_LT(job->worker, threads);
      ++jobs_of[static_cast<std::size_t>(job->worker)];
    }
    workers.stop();
    EXPECT_EQ(clashes.load(), 0);
    int total = 0;
    for (int n : jobs_of) total += n;
    EXPECT_EQ(total, 200);
  }
}

}  // namespace
