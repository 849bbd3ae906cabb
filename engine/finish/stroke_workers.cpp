/*
 * Runs jobs from one first-in, first-out queue on a fixed set of threads, and settles how many
 * threads to use. A submitted job is taken by a worker, run without the lock and marked done,
 * which wakes the callers waiting for it. The queue, stopping_ and the jobs' two flags are shared
 * between threads and touched only under lock_.
 */
#include "engine/finish/stroke_workers.hpp"

#include <sched.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "engine/core/pool_thread_cache.hpp"

namespace {

std::atomic<int> set_count{0};

// A positive whole number of at most 4 digits, or 0.
int parse_count(const char* text) {
  if (text == nullptr || *text == '\0') return 0;
  // strtol sets errno on overflow but does not clear it on success, so an older error would reject
  // a good count. "8x" fails on the character left over, 10000 on the range.
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || value < 1 || value > 9999) return 0;
  return static_cast<int>(value);
}

// The cores this process may run on (a taskset narrows them), else the machine's.
int usable_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? static_cast<int>(cores) : 1;
}

}  // namespace

int stroke_thread_count() {
  if (const int n = set_count.load(); n > 0) return n;
  if (const int n = parse_count(std::getenv("CARVEX_THREADS")); n > 0) return n;
  return usable_cores();
}

void set_stroke_thread_count(int threads) { set_count.store(threads > 0 ? threads : 0); }

stroke_workers::stroke_workers(int threads) {
  for (int k = 0; k < threads; ++k) threads_.emplace_back([this, k] { work(k); });
}

stroke_workers::~stroke_workers() { stop(); }

void stroke_workers::submit(stroke_job_base* job) {
  {
    const std::lock_guard<std::mutex> held(lock_);
    job->done_ = job->started_ = false;
    queue_.push_back(job);
  }
  queued_.notify_one();
}

bool stroke_workers::wait(stroke_job_base* job) {
  std::unique_lock<std::mutex> held(lock_);
  finished_.wait(held, [&] { return job->done_ || (stopping_ && !job->started_); });
  return job->done_;
}

bool stroke_workers::withdraw(stroke_job_base* job) {
  const std::lock_guard<std::mutex> held(lock_);
  if (job->started_) return false;
  for (auto it = queue_.begin(); it != queue_.end(); ++it)
    if (*it == job) {
      queue_.erase(it);
      return true;
    }
  // Reached for a job that stop() dropped or that was already withdrawn.
  return false;
}

bool stroke_workers::done(stroke_job_base* job) {
  const std::lock_guard<std::mutex> held(lock_);
  return job->done_;
}

void stroke_workers::stop() {
  {
    const std::lock_guard<std::mutex> held(lock_);
    if (stopping_ && threads_.empty()) return;
    stopping_ = true;
    queue_.clear();
  }
  queued_.notify_all();
  finished_.notify_all();
  // Joined without the lock, which a running worker needs to mark its job done. A job must not
  // call stop(), as its thread would join itself.
  for (std::thread& t : threads_) t.join();
  threads_.clear();
}

void stroke_workers::work(int worker) {
  // A stroke takes and frees records by the thousand; the threads would meet at the pools' locks.
  named_pool_thread_cache records;
  for (;;) {
    stroke_job_base* job = nullptr;
    {
      std::unique_lock<std::mutex> held(lock_);
      queued_.wait(held, [&] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      job = queue_.front();
      queue_.pop_front();
      // Set under the same lock as the pop, so withdraw() finds the job either queued or started.
      job->started_ = true;
    }
    job->run(worker);
    {
      const std::lock_guard<std::mutex> held(lock_);
      // From here the caller may destroy the job, so the worker must not touch it again.
      job->done_ = true;
    }
    finished_.notify_all();
  }
}
