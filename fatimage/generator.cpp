#include "fatimage/generator.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "fatimage/fat_engine.h"
#include "fatimage/folder_copy.h"
#include "fatimage/image_device.h"
#include "platform/files/host_files.h"

namespace fatimage {

namespace {

// The program's one volume record.
FatVolume g_volumeRecord;

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

bool IsWithin(const std::filesystem::path& inner, const std::filesystem::path& outer) {
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // a trailing separator
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

// True when the copy of `folder` would read the file with this device and
// inode: a file of the tree, or a link in it to that file. Links to folders
// are not followed, as the copy does not follow them.
bool TreeReads(const std::string& folder, dev_t device, ino_t inode) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;  // the copy names a folder it cannot read
  bool found = false;
  while (const dirent* d = readdir(dir)) {
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
    const std::string path = folder + "/" + d->d_name;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      found = TreeReads(path, device, inode);
    } else {
      if (S_ISLNK(st.st_mode) && stat(path.c_str(), &st) != 0) continue;
      found = S_ISREG(st.st_mode) && st.st_dev == device && st.st_ino == inode;
    }
    if (found) break;
  }
  closedir(dir);
  return found;
}

}  // namespace

std::optional<std::string> CheckMakeInputs(const std::string& sourceFolder,
                                           const std::string& outputPath) {
  if (sourceFolder.empty()) return "Please select source directory!";
  if (outputPath.empty()) return "Please select output file !";
  // Both are taken from the working folder first: a bare output name such as
  // "out.img" has no folder part of its own, yet lands in the working folder.
  auto resolved = [](const std::string& path, std::filesystem::path& out) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(path, ec);
    if (!ec) out = std::filesystem::weakly_canonical(absolute, ec);
    return !ec;
  };
  // The image goes where the output's links lead, a link yet to be
  // followed to a file yet to be made included.
  std::filesystem::path source, output;
  // An unresolvable path is left to GenerateImage, which names it.
  if (!resolved(sourceFolder, source) || !resolved(platform::ResolveLinks(outputPath), output)) {
    return std::nullopt;
  }
  const char* refused = "Error : Please select other Directory for destination!";
  if (IsWithin(output.parent_path(), source)) return refused;
  // An output outside the tree may still be one of its files: a hard link
  // of one, or the file a link in the tree names.
  struct stat image {};
  if (stat(outputPath.c_str(), &image) == 0 && S_ISREG(image.st_mode) &&
      TreeReads(sourceFolder, image.st_dev, image.st_ino)) {
    return refused;
  }
  return std::nullopt;
}

GenerateResult GenerateImage(const std::string& sourceFolder, const std::string& outputPath,
                             uint32_t sizeMiB, bool withSum) {
  GenerateResult result;
  {
    struct stat st {};
    DIR* probe = nullptr;
    if (stat(sourceFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        !(probe = opendir(sourceFolder.c_str()))) {
      result.message = "can not open " + Quoted(sourceFolder);
      return result;
    }
    closedir(probe);
  }
  std::string reason;
  if (!OpenImageDevice(outputPath, sizeMiB, &reason)) {
    result.message = "can not create " + Quoted(outputPath) + " : " + reason;
    return result;
  }
  FatRegisterVolume(&g_volumeRecord);
  try {
    if (FatFormat() != FAT_OK) {
      DiscardImageDevice();
      FatRegisterVolume(nullptr);
      result.message = "can not format " + Quoted(outputPath);
      return result;
    }
    CopyContext context;
    std::string top = sourceFolder;
    while (top.size() > 1 && top.back() == '/') top.pop_back();
    if (!CopyFolderToImage(context, top, "")) {
      // No image of part of the tree is put in place: an older image of that
      // name stays as it was, and without one no file is left.
      DiscardImageDevice();
      FatRegisterVolume(nullptr);
      result.message = context.errorText.empty() ? "can not copy " + Quoted(sourceFolder)
                                                 : context.errorText;
      return result;
    }
    if (g_volumeRecord.fatType != 0) SyncVolume(&g_volumeRecord);
  } catch (const ImageFileError& e) {
    DiscardImageDevice();
    FatRegisterVolume(nullptr);
    result.message = e.what();
    return result;
  }
  FatRegisterVolume(nullptr);
  if (!CloseImageDevice(withSum, &reason)) {
    result.message = reason;
    return result;
  }
  result.ok = true;
  result.message = Quoted(outputPath) + " was generated";
  return result;
}

}  // namespace fatimage
