// Design document files: the writer and the loader of the record tree, the
// file writers under them, and the container entries that join collecting,
// writing, loading and rebuilding.
//
// The file is the UTF-8 form of the declaration line
// <?xml version="1.0" encoding="UTF-8" standalone="yes"?>, CR LF, and the
// tree from the opening to the closing tag of BCGP_CONTAINER (CR LF line
// ends, one TAB per level), with no byte-order mark and nothing after the
// closing tag. In memory the text is in the ANSI code page.
//
// A save writes a new file beside the target and renames it over the target
// only when every byte was written, so a failed save (a write error, a full
// disk, a file size limit) leaves the file that was there as it was and no
// new file behind. A symbolic link is written through to the file it names,
// whose permission bits are kept; where the folder takes no new file but the
// file itself may be written, the file is written in place.
//
// A load reads only a regular file: a folder, FIFO, socket or device fails
// at once.
//
// Resources: a design embedded in the program as a Qt resource is found
// under ":/<type>/<name>" (a numbered resource under ":/<type>/<number>"),
// the type being "BCGP_VISUAL_XML" unless another is given.
#pragma once

#include <string>
#include <vector>

#include "designer/document/records.h"

namespace kit {
class DiagramContainer;
}
namespace platform {
class OutputFile;
}

// The declaration line of every design document.
extern const char* const kDesignDeclaration;

class CBCGPBaseInfoLoader {
 public:
  CBCGPBaseInfoLoader(CBCGPBaseInfo& info, std::string defaultResourceType)
      : m_Info(info), m_strResourceType(std::move(defaultResourceType)) {}
  CBCGPBaseInfoLoader(const CBCGPBaseInfoLoader&) = delete;
  CBCGPBaseInfoLoader& operator=(const CBCGPBaseInfoLoader&) = delete;

  // A resource by name (type: the loader's default when null; module: the
  // program's resources when null).
  virtual BOOL LoadFromResource(const char* name, const char* type = nullptr,
                                const char* module = nullptr);
  // A numbered resource: its low 16 bits name it.
  virtual BOOL LoadFromResource(unsigned id);
  virtual BOOL LoadFromFile(const char* path);
  // The text as it stands (ANSI code page, no conversion).
  virtual BOOL LoadFromBuffer(const char* text);
  virtual ~CBCGPBaseInfoLoader() = default;

 protected:
  CBCGPBaseInfo& m_Info;
  std::string m_strResourceType;
  std::string m_strModule;  // where the last resource was found
};

class CBCGPVisualInfoLoader : public CBCGPBaseInfoLoader {
 public:
  explicit CBCGPVisualInfoLoader(CBCGPVisualInfo& info);
};

class CBCGPBaseInfoWriter {
 public:
  explicit CBCGPBaseInfoWriter(CBCGPBaseInfo& info) : m_Info(info) {}
  CBCGPBaseInfoWriter(const CBCGPBaseInfoWriter&) = delete;
  CBCGPBaseInfoWriter& operator=(const CBCGPBaseInfoWriter&) = delete;

  // FALSE when one of the paths names an existing read-only file.
  virtual BOOL CheckFiles(const std::vector<std::string>& paths) const;
  virtual void OnBeginWrite() {}
  // Told of a target that is read-only.
  virtual void OnFileReadOnly(const std::string& /*path*/) {}
  virtual BOOL WriteTextFile(const std::string& path, const std::vector<std::string>& lines);
  virtual BOOL WriteBinaryFile(const std::string& path, const char* bytes, std::size_t length);
  virtual BOOL WriteDocument(const std::string& path);
  virtual ~CBCGPBaseInfoWriter() = default;

 protected:
  CBCGPBaseInfo& m_Info;
};

class CBCGPVisualInfoWriter : public CBCGPBaseInfoWriter {
 public:
  explicit CBCGPVisualInfoWriter(CBCGPVisualInfo& info) : CBCGPBaseInfoWriter(info) {}
  virtual BOOL SaveToFile(const std::string& path);
};

// Writes one file: into a new file beside the target, put in place when the
// content was written whole.
class CFileWriter {
 public:
  virtual ~CFileWriter() = default;

 protected:
  // Writes the content into the new file.
  virtual BOOL WriteContent(platform::OutputFile& file);

 public:
  virtual BOOL WriteToFile(const std::string& path);

 protected:
  // Open flags of the platform's file class (kept for its form: create,
  // read-write, exclusive share, binary for the binary writer).
  virtual unsigned GetOpenFlags() const;
};

class CFileWriterText : public CFileWriter {
 public:
  explicit CFileWriterText(const std::vector<std::string>& lines) : m_Lines(lines) {}

 protected:
  // The lines with "\n" between them, none after the last.
  BOOL WriteContent(platform::OutputFile& file) override;

 private:
  const std::vector<std::string>& m_Lines;
};

class CFileWriterBinary : public CFileWriter {
 public:
  CFileWriterBinary(const char* bytes, std::size_t length) : m_pBytes(bytes), m_nLength(length) {}

 protected:
  BOOL WriteContent(platform::OutputFile& file) override;
  unsigned GetOpenFlags() const override;

 private:
  const char* m_pBytes;
  std::size_t m_nLength;
};

// ---- container entries ----
// TRUE when the file was written.
BOOL SaveToXmlFile(kit::DiagramContainer& container, const std::string& path);
// TRUE when the text was read as a design document and the objects were
// built into the container (added to what it holds). On FALSE the container
// is as it was.
BOOL LoadFromXmlFile(kit::DiagramContainer& container, const std::string& path);
BOOL LoadFromXmlBuffer(kit::DiagramContainer& container, const std::string& text);
BOOL LoadFromXmlResource(kit::DiagramContainer& container, const std::string& name);
BOOL LoadFromXmlResource(kit::DiagramContainer& container, unsigned id);
