#include "fatimage/folder_copy.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "fatimage/fat_engine.h"
#include "fatimage/image_device.h"
#include "platform/files/host_files.h"

namespace fatimage {

namespace {

// Files up to this size are read in one piece and written from memory: one
// read costs less than the copy of whole sectors and the tail apart.
constexpr uint64_t kSmallFile = 64 * 1024;

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// The text for a failed creation of an entry in the image.
std::string CreateFailure(FatResult result, const std::string& hostPath,
                          const std::string& imageFolder) {
  const std::string what = "can not create " + Quoted(hostPath) + " : ";
  switch (result) {
    case FAT_ERR_BAD_NAME:
      return what + "name not allowed";
    case FAT_ERR_NO_FILE: {
      const FatVolume* vol = FatRegisteredVolume();
      const bool fixedRoot = imageFolder.empty() && vol && vol->fatType != FAT32;
      return what + (fixedRoot ? "root directory is full" : "directory is full");
    }
    case FAT_ERR_DENIED: {
      uint32_t free = 1;
      if (FatGetFree(&free) == FAT_OK && free == 0) return what + "volume is full";
      return what + "too many names alike in this directory";
    }
    case FAT_ERR_INTERNAL:
      return what + "the image's FAT is broken";
    default:
      return what + "error " + std::to_string(result) + " in the image";
  }
}

// A host name that the engine would read as something else: its path
// separators, the control characters that end a path, and ":", which FAT
// refuses in names and which at the start of a path ("0:") names a drive, so
// that a file "0:abc" would silently become "abc".
bool HostNameAllowed(const char* name) {
  for (const char* p = name; *p; ++p) {
    if (static_cast<unsigned char>(*p) < 0x20 || *p == '\\' || *p == ':') return false;
  }
  return true;
}

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

// Ends a file that failed part-way so that the image stays consistent: what
// was written keeps its clusters and its size.
void SyncCutFile(FatFile& file) { FatSync(&file); }

}  // namespace

bool CopyFileToImage(CopyContext& context, const std::string& hostPath,
                     const std::string& imagePath) {
  // Only a regular file is opened, without blocking: a folder, FIFO or
  // device put in place of the file is refused at once.
  platform::InputFile in;
  if (!in.Open(hostPath)) {
    context.errorText = "can not open " + Quoted(hostPath);
    return false;
  }
  const uint64_t length = in.Size();
  uint32_t free = 0;
  FatResult res = FatGetFree(&free);
  if (res != FAT_OK) {
    context.errorText = CreateFailure(res, hostPath, "-");
    return false;
  }
  const FatVolume* vol = FatRegisteredVolume();
  if (length >= (1ull << 32) ||
      static_cast<uint64_t>(vol->sectorsPerCluster) * free * kSectorSize < length) {
    context.errorText = "Not enuough Free Space";
    return false;
  }
  FatFile file;
  res = FatCreateFile(&file, imagePath.c_str());
  if (res != FAT_OK) {
    const size_t cut = imagePath.find_last_of('\\');
    context.errorText =
        CreateFailure(res, hostPath, cut == std::string::npos ? "" : imagePath.substr(0, cut));
    return false;
  }
  context.lastEntry = static_cast<uint64_t>(file.entrySector) * kSectorSize +
                      static_cast<uint64_t>(file.entry - file.volume->window);
  // The whole file in one write. A small file is read in one piece and
  // written from memory; of a larger one the device copies the whole sectors
  // straight from the host file, without a buffer of ours in between.
  uint32_t written = 0;
  try {
    if (length <= kSmallFile) {
      static thread_local std::vector<uint8_t> small(kSmallFile);
      if (!in.ReadExactly(small.data(), static_cast<size_t>(length))) {
        throw HostReadError(in.Error() == "ends early" ? "the file became shorter" : in.Error());
      }
      res = FatWrite(&file, small.data(), static_cast<uint32_t>(length), &written);
    } else {
      res = FatWriteFromHost(&file, in.Descriptor(), 0, static_cast<uint32_t>(length), &written);
    }
  } catch (const HostReadError& e) {
    context.errorText = "can not read " + Quoted(hostPath) + " : " + e.what();
    SyncCutFile(file);
    return false;
  }
  if (res != FAT_OK || written != length) {
    context.errorText = "can not write " + Quoted(hostPath) + " : " +
                        (res == FAT_OK ? std::string("volume is full")
                                       : "error " + std::to_string(res) + " in the image");
    SyncCutFile(file);
    return false;
  }
  res = FatSync(&file);
  if (res != FAT_OK) {
    context.errorText = "can not write " + Quoted(hostPath) + " : error " + std::to_string(res) +
                        " in the image";
    return false;
  }
  ++context.filesCopied;
  context.bytesCopied += length;
  return true;
}

bool CopyFolderToImage(CopyContext& context, const std::string& hostFolder,
                       const std::string& imageFolder) {
  std::unique_ptr<DIR, DirCloser> dir(opendir(hostFolder.c_str()));
  if (!dir) {
    context.errorText = "can not open " + Quoted(hostFolder);
    return false;
  }
  // Host path of the entry made at each place of this image folder, to name
  // both sides when two host names come to the same FAT name.
  std::unordered_map<uint64_t, std::string> made;
  while (true) {
    errno = 0;
    const dirent* d = readdir(dir.get());
    if (!d) {
      if (errno != 0) {
        context.errorText = "can not read " + Quoted(hostFolder);
        return false;
      }
      return true;
    }
    const char* name = d->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    const std::string hostPath = hostFolder + "/" + name;
    // The listing tells most entries' kind; only where it does not is the
    // entry looked at.
    bool isDir = d->d_type == DT_DIR;
    bool isFile = d->d_type == DT_REG;
    bool isLink = d->d_type == DT_LNK;
    if (d->d_type == DT_UNKNOWN) {
      struct stat st {};
      if (lstat(hostPath.c_str(), &st) != 0) {
        context.errorText = "can not open " + Quoted(hostPath);
        return false;
      }
      isDir = S_ISDIR(st.st_mode);
      isFile = S_ISREG(st.st_mode);
      isLink = S_ISLNK(st.st_mode);
    }
    if (isLink) {
      // A link to a file is copied as that file; a link to a folder is not
      // followed, so a tree that links back into itself cannot loop.
      struct stat target {};
      isFile = stat(hostPath.c_str(), &target) == 0 && S_ISREG(target.st_mode);
    }
    if (!isDir && !isFile) continue;
    if (!HostNameAllowed(name)) {
      context.errorText = "can not create " + Quoted(hostPath) + " : name not allowed";
      return false;
    }
    const std::string imagePath = imageFolder + name;
    uint64_t location = 0;
    FatResult res = FatLocate(imagePath.c_str(), &location);
    if (res == FAT_OK) {
      auto it = made.find(location);
      context.errorText = (it != made.end() ? Quoted(it->second) : Quoted(imagePath)) + " and " +
                          Quoted(hostPath) + " have the same name in the image";
      return false;
    }
    if (res != FAT_ERR_NO_FILE) {
      context.errorText = CreateFailure(res, hostPath, imageFolder);
      return false;
    }
    if (isDir) {
      res = FatMakeDir(imagePath.c_str());
      if (res == FAT_OK) res = FatLocate(imagePath.c_str(), &location);
      if (res != FAT_OK) {
        context.errorText = CreateFailure(res, hostPath, imageFolder);
        return false;
      }
      made.emplace(location, hostPath);
      ++context.foldersMade;
      if (!CopyFolderToImage(context, hostPath, imagePath + "\\")) return false;
    } else {
      if (!CopyFileToImage(context, hostPath, imagePath)) return false;
      made.emplace(context.lastEntry, hostPath);
    }
  }
}

}  // namespace fatimage
