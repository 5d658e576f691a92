#include "designer/document/info_files.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "designer/document/visual_collector.h"
#include "designer/document/visual_constructor.h"
#include "platform/kit/diagram_container.h"

const char* const kDesignDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";

namespace {

// Open flags in the platform file class's form.
constexpr unsigned kModeCreate = 0x1000;
constexpr unsigned kModeReadWrite = 0x0002;
constexpr unsigned kShareExclusive = 0x0010;
constexpr unsigned kTypeBinary = 0x8000;

// An existing file that nobody may write counts as read-only.
bool IsReadOnlyFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool WriteAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    ssize_t written = ::write(fd, bytes, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads a whole Qt resource; false when it is missing or empty.
bool ReadResource(const std::string& resourcePath, std::string& bytes) {
  QFile file(QString::fromStdString(resourcePath));
  if (!file.open(QIODevice::ReadOnly)) return false;
  QByteArray data = file.readAll();
  if (data.isEmpty()) return false;
  bytes.assign(data.constData(), static_cast<std::size_t>(data.size()));
  return true;
}

template <typename Load>
BOOL LoadInto(kit::DiagramContainer& container, Load load) {
  try {
    CBCGPVisualInfo info;
    CBCGPVisualInfoLoader loader(info);
    if (!load(loader)) return FALSE;
    CBCGPVisualConstructor constructor(info);
    constructor.BuildContainer(container);
    container.Refresh();
    return TRUE;
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
}

}  // namespace

// ---- loader ----

CBCGPVisualInfoLoader::CBCGPVisualInfoLoader(CBCGPVisualInfo& info)
    : CBCGPBaseInfoLoader(info, "BCGP_VISUAL_XML") {
  info.m_dwReserved2 = 0;
}

BOOL CBCGPBaseInfoLoader::LoadFromResource(const char* name, const char* type,
                                           const char* module) {
  if (name == nullptr) return FALSE;
  std::string resourceType = type != nullptr ? type : m_strResourceType;
  std::string bytes;
  if (!ReadResource(":/" + resourceType + "/" + name, bytes)) return FALSE;
  m_strModule = module != nullptr ? module : "";
  std::string text;
  if (CBCGPTagManager::Utf8ToAnsi(bytes.data(), static_cast<int>(bytes.size()), text) == 0) {
    return FALSE;
  }
  return LoadFromBuffer(text.c_str());
}

BOOL CBCGPBaseInfoLoader::LoadFromResource(unsigned id) {
  return LoadFromResource(std::to_string(id & 0xFFFFu).c_str(), nullptr, nullptr);
}

BOOL CBCGPBaseInfoLoader::LoadFromFile(const char* path) {
  if (path == nullptr) return FALSE;
  std::ifstream file(path, std::ios::binary);
  if (!file) return FALSE;
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return FALSE;
  std::string text;
  int length = CBCGPTagManager::Utf8ToAnsi(bytes.data(), static_cast<int>(bytes.size()), text);
  if (length <= 1) return FALSE;
  return LoadFromBuffer(text.c_str());
}

BOOL CBCGPBaseInfoLoader::LoadFromBuffer(const char* text) {
  if (text == nullptr) return FALSE;
  return m_Info.LoadFromTags(text);
}

// ---- writers ----

BOOL CBCGPBaseInfoWriter::CheckFiles(const std::vector<std::string>& paths) const {
  for (const std::string& path : paths) {
    if (IsReadOnlyFile(path)) return FALSE;
  }
  return TRUE;
}

BOOL CBCGPBaseInfoWriter::WriteTextFile(const std::string& path,
                                        const std::vector<std::string>& lines) {
  CFileWriterText writer(lines);
  return writer.WriteToFile(path);
}

BOOL CBCGPBaseInfoWriter::WriteBinaryFile(const std::string& path, const char* bytes,
                                          std::size_t length) {
  CFileWriterBinary writer(bytes, length);
  return writer.WriteToFile(path);
}

BOOL CBCGPBaseInfoWriter::WriteDocument(const std::string& path) {
  if (path.empty()) return FALSE;
  std::string text = kDesignDeclaration;
  m_Info.SaveToTags(text);
  std::string bytes;
  int count = CBCGPTagManager::AnsiToUtf8(text.c_str(), bytes);
  if (count <= 0) return FALSE;
  return WriteBinaryFile(path, bytes.data(), static_cast<std::size_t>(count));
}

BOOL CBCGPVisualInfoWriter::SaveToFile(const std::string& path) {
  if (path.empty()) return FALSE;
  if (!CheckFiles({path})) {
    OnFileReadOnly(path);
    return FALSE;
  }
  OnBeginWrite();
  return WriteDocument(path);
}

unsigned CFileWriter::GetOpenFlags() const {
  return kModeCreate | kModeReadWrite | kShareExclusive;
}

BOOL CFileWriter::WriteContent(int) { return FALSE; }

BOOL CFileWriter::WriteToFile(const std::string& path) {
  if (path.empty() || IsReadOnlyFile(path)) return FALSE;
  std::string temp = FolderOf(path) + "/." + NameOf(path) + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return FALSE;

  BOOL result = WriteContent(fd);
  if (result && ::fsync(fd) != 0) result = FALSE;
  // The new file gets the permissions of the one it replaces, or those a
  // newly created file would have.
  mode_t mode = 0;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (result && ::fchmod(fd, mode) != 0) result = FALSE;
  if (::close(fd) != 0) result = FALSE;
  if (result && ::rename(temp.c_str(), path.c_str()) != 0) result = FALSE;
  if (!result) ::unlink(temp.c_str());
  return result;
}

BOOL CFileWriterText::WriteContent(int fd) {
  for (std::size_t i = 0; i < m_Lines.size(); ++i) {
    if (i > 0 && !WriteAll(fd, "\n", 1)) return FALSE;
    if (!WriteAll(fd, m_Lines[i].data(), m_Lines[i].size())) return FALSE;
  }
  return TRUE;
}

BOOL CFileWriterBinary::WriteContent(int fd) {
  if (m_pBytes == nullptr || m_nLength == 0) return FALSE;
  return WriteAll(fd, m_pBytes, m_nLength) ? TRUE : FALSE;
}

unsigned CFileWriterBinary::GetOpenFlags() const { return CFileWriter::GetOpenFlags() | kTypeBinary; }

// ---- container entries ----

BOOL SaveToXmlFile(kit::DiagramContainer& container, const std::string& path) {
  try {
    CBCGPVisualInfo info;
    CBCGPVisualCollector collector(info, 15);
    collector.CollectContainer(container);
    CBCGPVisualInfoWriter writer(info);
    return writer.SaveToFile(path);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
}

BOOL LoadFromXmlFile(kit::DiagramContainer& container, const std::string& path) {
  return LoadInto(container, [&path](CBCGPVisualInfoLoader& loader) {
    return loader.LoadFromFile(path.c_str());
  });
}

BOOL LoadFromXmlBuffer(kit::DiagramContainer& container, const std::string& text) {
  return LoadInto(container, [&text](CBCGPVisualInfoLoader& loader) {
    return loader.LoadFromBuffer(text.c_str());
  });
}

BOOL LoadFromXmlResource(kit::DiagramContainer& container, const std::string& name) {
  return LoadInto(container, [&name](CBCGPVisualInfoLoader& loader) {
    return loader.LoadFromResource(name.c_str());
  });
}

BOOL LoadFromXmlResource(kit::DiagramContainer& container, unsigned id) {
  return LoadInto(container, [id](CBCGPVisualInfoLoader& loader) {
    return loader.LoadFromResource(id);
  });
}
