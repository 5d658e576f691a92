// A PackerHost that records what the worker asks of the window.
#pragma once

#include "movie/packer_host.h"

#include <mutex>
#include <string>
#include <vector>

namespace movietest {

// Appends what each call passes to a list of its kind under one mutex, so calls may come from
// another thread. The public fields are read without that lock, so a test reads them once the
// calls have ended. Order is kept within a list, not between lists.
class RecordingHost : public movie::PackerHost {
 public:
  struct Message {
    std::string text;
    movie::MovieMessageIcon icon;
  };

  void SetProgressRange(int maximum) override {
    std::lock_guard lock(mutex_);
    ranges.push_back(maximum);
  }
  void SetProgressPos(int position) override {
    std::lock_guard lock(mutex_);
    positions.push_back(position);
  }
  void ShowMessage(const std::string& text, movie::MovieMessageIcon icon) override {
    std::lock_guard lock(mutex_);
    messages.push_back({text, icon});
  }
  void GiveBack() override {
    std::lock_guard lock(mutex_);
    ++givenBack;
  }

  std::vector<int> ranges;
  std::vector<int> positions;
  std::vector<Message> messages;
  int givenBack = 0;

 private:
  std::mutex mutex_;
};

}  // namespace movietest
