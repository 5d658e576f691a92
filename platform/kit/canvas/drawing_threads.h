// Threads that draw parts of a large canvas. They are kept from paint to
// paint (and with them what the text drawing keeps per thread) and end with
// the program.
#pragma once

#include <functional>
#include <vector>

namespace kit {

class DrawingThreads {
 public:
  // The pool, grown to at least `count` threads.
  explicit DrawingThreads(unsigned count);
  // Runs every job on the pool and returns when all have finished.
  void Run(std::vector<std::function<void()>>& jobs);
};

}  // namespace kit
