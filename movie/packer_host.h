// What the packing worker needs of the window that started it. The worker
// runs in its own thread: every call here must be posted to the window's
// thread by the implementation and return without waiting.
#pragma once

#include <string>

namespace movie {

enum class MovieMessageIcon { Information, Error };

class PackerHost {
 public:
  virtual ~PackerHost() = default;
  virtual void SetProgressRange(int maximum) = 0;
  virtual void SetProgressPos(int position) = 0;
  // A message box; texts are UTF-8.
  virtual void ShowMessage(const std::string& text, MovieMessageIcon icon) = 0;
  // The run is over: the window's buttons are enabled again.
  virtual void GiveBack() = 0;
};

}  // namespace movie
