/*
 * Turns a picture file into C source: a byte array with its length constant, under a name derived
 * from the picture's path. WriteImageArrayFile reads the whole picture, builds the text in one
 * buffer of precomputed size and hands it to WritePending. Failures in reading the picture leave a
 * message in m_strError and return false before any output is passed on.
 */
#include "designer/document/source_generator.h"

#include <array>
#include <climits>
#include <cstdint>
#include <cstring>

#include "designer/document/source_text.h"

// The exporter's picture arrays: one C file per distinct picture holding its
// bytes, and the array names made from the picture paths.

namespace designer {

using source_text::Format;
using source_text::SplitImagePath;

namespace {

// Pictures are read whole into memory, up to what an int can count.
constexpr std::uint64_t kMaxImageBytes = static_cast<std::uint64_t>(INT_MAX);

}  // namespace

// The leading underscore keeps a name such as "3d.png" from starting with a digit: "_3d_png" goes
// to MakeIdentifier. The extension loses its dot first.
std::string CVeskSourceGenerator::MakeArrayName(std::string_view imagePath) {
  std::string_view name, ext;
  SplitImagePath(imagePath, name, ext);
  if (!ext.empty()) ext.remove_prefix(1);
  std::string out = "_";
  out.append(name);
  out += '_';
  out.append(ext);
  return MakeIdentifier(out);
}

bool CVeskSourceGenerator::ExportImageFile(const std::string& imagePath,
                                           const std::string& arrayName) {
  return WriteImageArrayFile(imagePath, m_strFolder, arrayName);
}

bool CVeskSourceGenerator::WriteImageArrayFile(const std::string& imagePath,
                                               const std::string& outputFolder,
                                               const std::string& arrayName) {
  std::string bytes;
  std::string reason;
  if (!platform::ReadWholeFile(imagePath, bytes, &reason, kMaxImageBytes)) {
    // The choice of message rests on the exact wording ReadWholeFile gives as its reason.
    m_strError = reason == "is too large"
                     ? Format("Image File is too large \"%s\"", imagePath.c_str())
                     : Format("Faild to Open \"%s\"", imagePath.c_str());
    return false;
  }
  if (bytes.empty()) {
    m_strError = Format("Image File is empty \"%s\"", imagePath.c_str());
    return false;
  }
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    m_strError = Format("Image File is too large \"%s\"", imagePath.c_str());
    return false;
  }
  const int count = static_cast<int>(bytes.size());

  // Each value is "0x??, " (six characters); a line break before every
  // sixteenth one.
  static const std::array<std::array<char, 6>, 256> kValues = [] {
    std::array<std::array<char, 6>, 256> table{};
    const char* digits = "0123456789abcdef";
    for (int i = 0; i < 256; ++i) {
      table[i] = {'0', 'x', digits[i >> 4], digits[i & 15], ',', ' '};
    }
    return table;
  }();

  std::string head = Format("const unsigned char %s[%d]={", arrayName.c_str(), count);
  std::string tail = Format("\nconst unsigned int %s_len=%d;\n\n", arrayName.c_str(), count);
  // The last byte is left out of the loop because it takes no comma; the empty check above keeps
  // this from wrapping below zero.
  const std::size_t values = bytes.size() - 1;
  std::string out;
  // This must cover every byte copied below, since the raw pointer writes have no bounds check.
  // For 18 picture bytes the loop writes 17 values: 102 characters and 2 line breaks. The 8 is the
  // last value's four characters plus the four that close the array.
  out.resize(head.size() + values * 6 + (values + 15) / 16 + 8 + tail.size());
  char* p = out.data();
  std::memcpy(p, head.data(), head.size());
  p += head.size();
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t i = 0; i < values; ++i) {
    if ((i & 15) == 0) *p++ = '\n';
    std::memcpy(p, kValues[data[i]].data(), 6);
    p += 6;
  }
  const auto& last = kValues[data[values]];
  std::memcpy(p, last.data(), 4);
  p += 4;
  std::memcpy(p, "};\n ", 4);
  p += 4;
  std::memcpy(p, tail.data(), tail.size());
  p += tail.size();
  out.resize(static_cast<std::size_t>(p - out.data()));

  std::string arrayPath = outputFolder;
  if (arrayPath.empty() || arrayPath.back() != '/') arrayPath += '/';
  arrayPath += arrayName + ".c";
  return WritePending(arrayPath, out);
}

}  // namespace designer
