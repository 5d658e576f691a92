/*
 * Moves designs between XML text and a diagram container, with CBCGPVisualInfo as the record set
 * in between. Loading fetches text from a file, buffer or Qt resource, parses it into records and
 * only then builds objects in the container. Saving runs the other way: a collector fills the
 * records, WriteDocument turns them into UTF-8 text, and a CFileWriter puts the bytes on disk. The
 * container entries turn a failed memory allocation into FALSE, so std::bad_alloc does not reach
 * their callers.
 */
#include "designer/document/info_files.h"

#include <QFile>
#include <cstdint>
#include <new>
#include <sys/stat.h>

#include "designer/document/visual_collector.h"
#include "designer/document/visual_constructor.h"
#include "platform/files/host_files.h"
#include "platform/kit/model/diagram_container.h"

namespace designer {

const char* const kDesignDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";

namespace {

// Designs are read whole into memory; anything larger than this is no
// design the designer wrote.
constexpr std::uint64_t kMaxDesignBytes = std::uint64_t(1) << 30;

// Open flags in the platform file class's form.
constexpr unsigned kModeCreate = 0x1000;
constexpr unsigned kModeReadWrite = 0x0002;
constexpr unsigned kShareExclusive = 0x0010;
constexpr unsigned kTypeBinary = 0x8000;

// An existing file that nobody may write counts as read-only.
bool IsReadOnlyFile(const std::string& path) {
  // Looks at the permission bits, not at what this process may do: mode 0444 is read-only, 0464 is
  // not. A path that does not exist gives false, so new files can be written.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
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

// The shared frame of the load entries; `load` picks the source. Records go into a local set
// first, so text that fails to load returns before the container is touched.
template <typename Load>
BOOL LoadInto(kit::DiagramContainer& container, Load load) {
  try {
    CBCGPVisualInfo info;
    CBCGPVisualInfoLoader loader(info);
    if (!load(loader)) return FALSE;
    return BuildFromRecords(container, info);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
}

}  // namespace

// ---- loader ----

CBCGPVisualInfoLoader::CBCGPVisualInfoLoader(CBCGPVisualInfo& info)
    : CBCGPBaseInfoLoader(info, "BCGP_VISUAL_XML") {
  // Happens when the loader is made, so the record set is changed even if no load follows.
  info.m_dwReserved2 = 0;
}

// A null type falls back to the type given at construction, so for a visual loader the name "5" is
// looked up as ":/BCGP_VISUAL_XML/5". The module is only recorded and plays no part in the lookup.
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
  // Only the low 16 bits name the resource: 0x10005 is looked up as "5".
  return LoadFromResource(std::to_string(id & 0xFFFFu).c_str(), nullptr, nullptr);
}

BOOL CBCGPBaseInfoLoader::LoadFromFile(const char* path) {
  if (path == nullptr) return FALSE;
  // Only a regular file is read: a folder, FIFO or device is refused at once.
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes, nullptr, kMaxDesignBytes)) return FALSE;
  std::string text;
  // The cast to int cannot overflow, because the read above is limited to 1 GiB.
  int length = CBCGPTagManager::Utf8ToAnsi(bytes.data(), static_cast<int>(bytes.size()), text);
  if (length <= 1) return FALSE;
  // As LoadFromBuffer, without copying the text once more (the conversion
  // ends it at its first zero character).
  if (auto* visual = dynamic_cast<CBCGPVisualInfo*>(&m_Info)) {
    return visual->LoadFromTags(std::move(text));
  }
  return m_Info.LoadFromTags(text);
}

BOOL CBCGPBaseInfoLoader::LoadFromBuffer(const char* text) {
  if (text == nullptr) return FALSE;
  return m_Info.LoadFromTags(std::move(text));
}

// ---- writers ----

BOOL CBCGPBaseInfoWriter::CheckFiles(const std::vector<std::string>& paths) const {
  // One read-only path fails the whole set; an empty list passes.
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
  // The declaration has to be in the text before the tags are saved into it. The whole document is
  // converted before a file is opened, so a failed conversion leaves an existing file as it was.
  std::string text = kDesignDeclaration;
  m_Info.SaveToTags(text);
  std::string bytes;
  int count = CBCGPTagManager::AnsiToUtf8(text.c_str(), bytes);
  if (count <= 0) return FALSE;
  return WriteBinaryFile(path, bytes.data(), static_cast<std::size_t>(count));
}

BOOL CBCGPVisualInfoWriter::SaveToFile(const std::string& path) {
  if (path.empty()) return FALSE;
  // The check comes before OnBeginWrite, so a read-only target is reported through OnFileReadOnly
  // and the begin notice is not given.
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

// The base class has no content, and FALSE makes WriteToFile discard the output. A derived writer
// has to override this to produce a file.
BOOL CFileWriter::WriteContent(platform::OutputFile&) { return FALSE; }

BOOL CFileWriter::WriteToFile(const std::string& path) {
  // Tested here as well because WriteTextFile and WriteBinaryFile come here without going through
  // CheckFiles.
  if (path.empty() || IsReadOnlyFile(path)) return FALSE;
  // Written beside the file it replaces (through a symbolic link to the
  // file it names, with its permission bits) and put in place only when
  // every byte is on disk; where the folder takes no new file, the file
  // itself is written.
  platform::OutputFile file;
  if (!file.Create(path)) return FALSE;
  // Must be set before Commit, which is where the sync takes effect.
  file.SyncOnCommit(true);
  if (!WriteContent(file)) {
    file.Discard();
    return FALSE;
  }
  return file.Commit() ? TRUE : FALSE;
}

BOOL CFileWriterText::WriteContent(platform::OutputFile& file) {
  for (std::size_t i = 0; i < m_Lines.size(); ++i) {
    // Line breaks go between lines, not after the last: "a" and "b" give "a\nb". An empty list
    // writes nothing and still succeeds.
    if (i > 0 && !file.Write("\n", 1)) return FALSE;
    if (!file.Write(m_Lines[i].data(), m_Lines[i].size())) return FALSE;
  }
  return TRUE;
}

BOOL CFileWriterBinary::WriteContent(platform::OutputFile& file) {
  // Empty content counts as a failure here, unlike in the text writer, so WriteToFile discards the
  // output instead of committing an empty file.
  if (m_pBytes == nullptr || m_nLength == 0) return FALSE;
  return file.Write(m_pBytes, m_nLength) ? TRUE : FALSE;
}

unsigned CFileWriterBinary::GetOpenFlags() const { return CFileWriter::GetOpenFlags() | kTypeBinary; }

// ---- container entries ----

BOOL SaveToXmlFile(kit::DiagramContainer& container, const std::string& path) {
  try {
    // The collector and the writer work on this same record set, so collecting must be finished
    // before SaveToFile.
    CBCGPVisualInfo info;
    CBCGPVisualCollector collector(info, 15);
    collector.CollectContainer(container);
    CBCGPVisualInfoWriter writer(info);
    return writer.SaveToFile(path);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
}

// The reading half of LoadFromXmlFile without a container; passing the filled records to
// BuildFromRecords completes the load.
BOOL ReadDesignFile(CBCGPVisualInfo& info, const std::string& path) {
  try {
    CBCGPVisualInfoLoader loader(info);
    return loader.LoadFromFile(path.c_str());
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
}

BOOL BuildFromRecords(kit::DiagramContainer& container, const CBCGPVisualInfo& info) {
  try {
    CBCGPVisualConstructor constructor(info);
    constructor.BuildContainer(container);
    // Refreshed once, after all objects are built.
    container.Refresh();
    return TRUE;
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

}  // namespace designer
