// Text helpers that the exporter's parts share: comparing names, splitting
// picture paths, printf-style formatting and the surface loaders of the
// picture extensions.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

namespace designer::source_text {

inline bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Splits a path the way the Windows run-time splits it: both "/" and "\"
// end a folder, the extension runs from the last dot of the file name.
inline void SplitImagePath(std::string_view path, std::string_view& name, std::string_view& ext) {
  std::size_t slash = path.find_last_of("/\\");
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::size_t dot = file.rfind('.');
  if (dot == std::string_view::npos) {
    name = file;
    ext = {};
  } else {
    name = file.substr(0, dot);
    ext = file.substr(dot);
  }
}

inline std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out;
  if (length > 0) {
    out.resize(static_cast<std::size_t>(length));
    std::vsnprintf(out.data(), out.size() + 1, format, args);
  }
  va_end(args);
  return out;
}

// The surface loader of an image extension, or null when the board's
// library has none for it.
inline const char* LoaderFor(std::string_view ext) {
  if (EqualsNoCase(ext, ".bmp")) return "loadbmpp";
  if (EqualsNoCase(ext, ".jpg")) return "loadjpgp";
  if (EqualsNoCase(ext, ".png")) return "loadpngp";
  if (EqualsNoCase(ext, ".tga")) return "loadtgap";
  return nullptr;
}

}  // namespace designer::source_text
