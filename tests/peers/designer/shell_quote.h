// A text quoted for the shell, so that paths with blanks, quotes or '&' reach
// the compiler whole.
#pragma once

#include <string>

namespace designer_peers {

inline std::string Quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

}  // namespace designer_peers
