#include "designer/document/source_generator.h"

#include <tinyxml2.h>

#include <cstdint>
#include <filesystem>

#include "designer/document/source_text.h"

// The exporter's jobs each have a file: reading the design
// (source_reading.cpp), writing the window's C (source_writing.cpp) and the
// picture arrays (image_arrays.cpp). Here: the export as a whole and the
// output files that are put in place together.

namespace designer {

using source_text::Format;
using source_text::SplitImagePath;

namespace {

// Designs are read whole into memory; nothing the designer writes comes
// near this size.
constexpr std::uint64_t kMaxDesignBytes = std::uint64_t(1) << 30;

}  // namespace

CVeskSourceGenerator::CVeskSourceGenerator() { ClearObjects(); }

CVeskSourceGenerator::~CVeskSourceGenerator() {
  ClearObjects();
  DiscardPending();
}

void CVeskSourceGenerator::ClearObjects() {
  m_nHandle = 0;
  m_objects.clear();
  m_writtenFiles.clear();
  m_imageMap.clear();
  m_imageIndex.clear();
  m_arrayOwner.clear();
}

// ---------------------------------------------------------------------------
// The export

bool CVeskSourceGenerator::Generate(const std::string& path) {
  // tinyxml2 gives the texts as they stand; the references in them are
  // decoded here (FindTagText, FindEscapedText). tinyxml2 does not know the
  // designer's "&circ;", "&tilde;", "&#0A;" and "&#0D;", and decoding its
  // five entities first would make a written "&amp;circ;" (the text
  // "&circ;") indistinguishable from "&circ;" (the text "^").
  tinyxml2::XMLDocument document(false, tinyxml2::PRESERVE_WHITESPACE);
  // The document is read through the host-file layer (a regular file only,
  // never blocking) and parsed from memory.
  std::string xml;
  if (!platform::ReadWholeFile(path, xml, nullptr, kMaxDesignBytes)) return false;
  if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
    document.PrintError();
    return false;
  }
  ClearObjects();
  DiscardPending();

  std::filesystem::path documentPath(path);
  std::filesystem::path folder = documentPath.parent_path();
  if (folder.empty()) {
    // A bare file name is relative to the working folder, and so is its output.
    std::error_code ec;
    folder = std::filesystem::current_path(ec);
  }
  m_strFolder = folder.string();
  if (m_strFolder.empty() || m_strFolder.back() != '/') m_strFolder += '/';
  // The base name is the file name up to its last dot, as the image paths
  // are split: "a.b.xml" gives "a.b", and ".xml" an empty name (the
  // library's stem() would keep ".xml" whole).
  const std::string fileName = documentPath.filename().string();
  std::string_view baseName, extension;
  SplitImagePath(fileName, baseName, extension);
  m_strBaseName = std::string(baseName);

  const tinyxml2::XMLElement* root = document.FirstChildElement("BCGP_CONTAINER");
  if (root == nullptr) return false;
  // The header's VERSION is never used.
  const tinyxml2::XMLElement* container = root->FirstChildElement("CONTAINER");
  if (container == nullptr) return false;
  // The designer leaves the element list out of a design without widgets:
  // such a design is a window without widgets.
  const tinyxml2::XMLElement* elements = container->FirstChildElement("ELEMENTS");
  if (elements != nullptr && !ReadDesign(elements)) return false;
  m_sources = {path};
  for (const auto& object : m_objects)
    m_sources.insert(m_sources.end(), object->images.begin(), object->images.end());
  return WriteWindowSource();
}

// ---------------------------------------------------------------------------
// Files: every output goes to a new file beside its target; all of them are
// put in place together only when the whole export has succeeded.

bool CVeskSourceGenerator::WritePending(const std::string& finalPath, std::string_view bytes) {
  auto file = std::make_unique<platform::OutputFile>();
  file->SetSources(m_sources);
  if (!file->Create(finalPath) || !file->Write(bytes.data(), bytes.size())) {
    m_strError = Format("Failed to write \"%s\": %s", finalPath.c_str(), file->Error().c_str());
    return false;
  }
  m_pending.push_back({std::move(file), finalPath});
  return true;
}

bool CVeskSourceGenerator::CommitPending() {
  std::vector<platform::OutputFile*> files;
  for (const PendingFile& pending : m_pending) files.push_back(pending.file.get());
  std::string reason;
  if (!platform::CommitTogether(files, &reason)) {
    m_strError = Format("Failed to write %s", reason.c_str());
    DiscardPending();
    return false;
  }
  for (const PendingFile& pending : m_pending) m_writtenFiles.push_back(pending.finalPath);
  m_pending.clear();
  return true;
}

void CVeskSourceGenerator::DiscardPending() {
  // Each new file is removed as its writer goes.
  m_pending.clear();
}

}  // namespace designer
