/*
 * Runs batches of jobs on detached threads that all DrawingThreads objects share, fed from one
 * first-in, first-out queue. Constructing with a nonzero count must precede Run, which blocks
 * until its own batch is counted down.
 */
#include "platform/kit/canvas/drawing_threads.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace kit {

namespace {

struct State {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> queue;
  std::vector<std::thread> threads;
};

State& Shared() {
  static State* state = new State;  // never destroyed: the threads outlive main
  return *state;
}

void Work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> lock(Shared().mutex);
      Shared().wake.wait(lock, [] { return !Shared().queue.empty(); });
      job = std::move(Shared().queue.front());
      Shared().queue.pop_front();
    }
    // Called with the lock released, so other threads can take jobs meanwhile.
    job();
  }
}

}  // namespace

DrawingThreads::DrawingThreads(unsigned count) {
  std::lock_guard<std::mutex> lock(Shared().mutex);
  // With 3 threads present, a count of 4 starts one more, a count of 2 none.
  while (Shared().threads.size() < count) {
    Shared().threads.emplace_back([] { Work(); });
    Shared().threads.back().detach();
  }
}

void DrawingThreads::Run(std::vector<std::function<void()>>& jobs) {
  struct Batch {
    std::mutex mutex;
    std::condition_variable finished;
    size_t left = 0;
  } batch;
  batch.left = jobs.size();
  {
    std::lock_guard<std::mutex> lock(Shared().mutex);
    for (auto& job : jobs) {
      Shared().queue.push_back([&batch, &job] {
        job();
        std::lock_guard<std::mutex> done(batch.mutex);
        // Notified under the mutex, because batch is on Run's stack and Run could otherwise return
        // and destroy it first.
        if (--batch.left == 0) batch.finished.notify_one();
      });
    }
  }
  Shared().wake.notify_all();
  std::unique_lock<std::mutex> lock(batch.mutex);
  batch.finished.wait(lock, [&batch] { return batch.left == 0; });
}

}  // namespace kit
