// A plain model of the tagged-text reader's cutting and of the comma-list
// split, written the direct way (search from the first byte, erase the item,
// copy the rest for every element). The real reader must give exactly what
// the model gives, result for result and byte for byte; tests and the fuzz
// target compare the two.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tagmodel {

inline std::string Trim(const std::string& s) {
  const char* space = " \t\r\n\v\f";
  const std::size_t first = s.find_first_not_of(space);
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(space) - first + 1);
}

inline std::string TrimLeft(const std::string& s) {
  const std::size_t first = s.find_first_not_of(" \t\r\n\v\f");
  return first == std::string::npos ? std::string() : s.substr(first);
}

class Reader {
 public:
  explicit Reader(std::string text) : buffer_(std::move(text)) {}
  const std::string& Buffer() const { return buffer_; }

  bool Cut(const std::string& tag, std::string& out) {
    if (tag.empty()) return false;
    const std::string open = "<" + tag + ">";
    const std::string close = "</" + tag + ">";
    const std::size_t start = buffer_.find(open);
    if (start == std::string::npos) return false;
    int depth = 1;
    std::size_t i = start + open.size();
    std::size_t match = std::string::npos;
    while (i + close.size() <= buffer_.size()) {
      if (buffer_[i] != '<') {
        ++i;
      } else if (buffer_.compare(i, open.size(), open) == 0) {
        ++depth;
        i += open.size();
      } else if (buffer_.compare(i, close.size(), close) == 0) {
        if (--depth == 0) {
          match = i;
          break;
        }
        i += close.size();
      } else {
        ++i;
      }
    }
    if (match == std::string::npos) return false;
    out = Trim(buffer_.substr(start + open.size(), match - start - open.size()));
    buffer_.erase(start, match + close.size() - start);
    return true;
  }

 private:
  std::string buffer_;
};

inline bool Split(const std::string& text, const std::string& separator,
                  std::vector<std::string>& list, bool trim, bool keepEmpty) {
  list.clear();
  if (text.empty() || separator.empty()) return false;
  std::string rest = trim ? Trim(text) : text;
  if (rest.empty() || rest.find(separator) == std::string::npos) return false;
  auto add = [&](std::string element) {
    if (trim) element = Trim(element);
    if (!element.empty() || keepEmpty) list.push_back(std::move(element));
  };
  std::size_t pos;
  while ((pos = rest.find(separator)) != std::string::npos) {
    std::string element = rest.substr(0, pos);
    rest = rest.substr(pos + separator.size());
    if (trim) rest = TrimLeft(rest);
    add(std::move(element));
  }
  add(std::move(rest));
  return !list.empty();
}

}  // namespace tagmodel
