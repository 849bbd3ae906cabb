#pragma once
// A fixed pool of worker threads that runs jobs handed to it in the order given. The caller
// waits for each job it needs, in any order; stop() lets no queued job start, waits for the
// running ones and joins the threads (the destructor stops too). Jobs are the caller's. A job
// learns which worker runs it (0 to threads - 1), so that it can use what that worker keeps from
// job to job; each worker thread frees and takes pooled records through a cache of its own.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class stroke_job_base {
 public:
  virtual ~stroke_job_base() = default;
  virtual void run(int worker) = 0;

 private:
  friend class stroke_workers;
  bool done_ = false;
  bool started_ = false;
};

class stroke_workers {
 public:
  explicit stroke_workers(int threads);
  ~stroke_workers();
  stroke_workers(const stroke_workers&) = delete;
  stroke_workers& operator=(const stroke_workers&) = delete;

  void submit(stroke_job_base* job);
  // Until the job has run; false when it was dropped by stop() before it started.
  bool wait(stroke_job_base* job);
  // Takes a job that has not started off the queue (true); false when it has started, and is
  // then the workers' until it is done.
  bool withdraw(stroke_job_base* job);
  // Whether the job has run.
  bool done(stroke_job_base* job);
  void stop();

 private:
  void work(int worker);

  std::mutex lock_;
  std::condition_variable queued_;
  std::condition_variable finished_;
  std::deque<stroke_job_base*> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// How many threads cut strokes: the count set by set_stroke_thread_count when it is positive,
// else CARVEX_THREADS when that is a positive whole number, else the cores the process may run on
// (at least 1).
int stroke_thread_count();
// The engine's setting; 0 or less gives the environment or the cores again.
void set_stroke_thread_count(int threads);
