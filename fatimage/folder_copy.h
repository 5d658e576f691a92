// Copy of a host folder tree into the image's FAT volume.
#pragma once

#include <cstdint>
#include <string>

namespace fatimage {

struct CopyContext {
  std::string errorText;  // what went wrong, empty while all is well
  uint64_t filesCopied = 0;
  uint64_t foldersMade = 0;
  uint64_t bytesCopied = 0;
  uint64_t lastEntry = 0;  // where the last created entry lies in the image
};

// Copies every regular file and folder below hostFolder into imageFolder
// ("" for the root; otherwise ending in "\"). Symbolic links to folders,
// FIFOs, sockets and device files are left out. Stops at the first failure
// with the reason in context.errorText.
bool CopyFolderToImage(CopyContext& context, const std::string& hostFolder,
                       const std::string& imageFolder);
bool CopyFileToImage(CopyContext& context, const std::string& hostPath,
                     const std::string& imagePath);

}  // namespace fatimage
