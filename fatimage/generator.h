// The disk image generation behind DiskCaster's "Make" button: checks of the
// inputs, then device, format, folder copy and close.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace fatimage {

// The checks the dialog makes before a run: both paths given, the output
// (its links followed) not inside the source folder (compared as canonical
// paths), and not a file the copy reads (a hard link of one, or the file a
// link in the tree names). The error box text, or nothing when the run may
// start.
std::optional<std::string> CheckMakeInputs(const std::string& sourceFolder,
                                           const std::string& outputPath);

struct GenerateResult {
  bool ok = false;
  std::string message;  // the text of the box the dialog shows
};

// Builds the image: sizeMiB of device, one formatted FAT partition, every
// file and folder of sourceFolder, trimmed, with the word sum when asked.
// The image is put in place of outputPath only when it is complete: after a
// failed copy, a write error or a file-size limit an older file of that name
// is left as it was, and no new or partial file stays behind.
GenerateResult GenerateImage(const std::string& sourceFolder, const std::string& outputPath,
                             uint32_t sizeMiB, bool withSum);

}  // namespace fatimage
