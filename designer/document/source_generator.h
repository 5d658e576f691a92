// The C source exporter: reads a saved design document back with tinyxml2,
// one record per element, and writes the C file that builds the screen on
// the board through the Vesk graphics library ("sdk.h"), plus one C file per
// distinct image holding the picture's bytes as an array.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/files/host_files.h"

namespace tinyxml2 {
class XMLElement;
}

namespace designer {

// A colour as the exporter keeps it: red in the low byte, then green, then
// blue; kNoColor means the document did not give one.
using VeskColorRef = std::int32_t;
constexpr VeskColorRef kNoColor = -1;

// One widget read out of the design document.
class CVeskObject {
 public:
  CVeskObject(std::string elementName, int kind, int left, int top, int right, int bottom,
              std::string text);

  int x = 0, y = 0;
  int width = 0, height = 0;
  std::string elementName;  // kept; nothing generated uses it
  int kind = 0;             // the widget kind (SHAPE_TYPE of the custom properties)
  std::string text;         // the first text item
  std::vector<std::string> items;   // List Box item texts
  std::vector<std::string> images;  // image paths, first image first

  bool vertical = false;                              // Slider, Scroll Bar, Progress Bar
  int needleX = 0, needleY = 0, needleLength = 0, needleThickness = 0;  // Circle Gauge
  int gaugeMinimum = 0, gaugeMaximum = 0;
  int minimumAngle = 0, maximumAngle = 0;
  int barMinimum = 0, barMaximum = 0;                 // Bar Gauge
  int tickSize = 0, tickStep = 0, majorTickStep = 0;
  bool barVertical = false;
  int tickType = 0;  // Slider: 0 none, 1 top-left, 2 bottom-right, 3 both
  int tickCount = 0;
  VeskColorRef tickColor = kNoColor;
  int totalCount = 0, viewCount = 0;  // Scroll Bar
  bool listFlag = false;              // always false
  VeskColorRef listTextColor = kNoColor, listBackgroundColor = kNoColor;
  VeskColorRef labelColor = kNoColor;
  VeskColorRef progressTextColor = kNoColor, barColor = kNoColor;
  bool divide = false;
};

class CVeskSourceGenerator {
 public:
  CVeskSourceGenerator();
  ~CVeskSourceGenerator();
  CVeskSourceGenerator(const CVeskSourceGenerator&) = delete;
  CVeskSourceGenerator& operator=(const CVeskSourceGenerator&) = delete;

  // Reads the design document at `path` and writes the window file and the
  // image array files beside it. True when everything was written; false
  // with ErrorText() giving the reason (empty for a document that does not
  // load or lacks its container, as the export has always reported). Files
  // are written beside their targets and put in place together only when
  // the whole export succeeded, so a failed export leaves earlier output as
  // it was. The design and the pictures are read only when they are
  // regular files: a folder, FIFO or device fails at once.
  bool Generate(const std::string& path);

  // Deletes the records and forgets the written files and images; the error
  // text, the output folder and the base name stay.
  void ClearObjects();

  const std::string& ErrorText() const { return m_strError; }
  // Full paths of the files written, array files first, the window file last.
  const std::vector<std::string>& WrittenFiles() const { return m_writtenFiles; }
  const std::vector<std::unique_ptr<CVeskObject>>& Objects() const { return m_objects; }
  const std::string& OutputFolder() const { return m_strFolder; }
  const std::string& BaseName() const { return m_strBaseName; }

  // Tag-path lookups under an element; a path is tag names joined by ";".
  // FindTagText gives false when a step is missing or the last element has
  // no text.
  static bool FindTagText(const tinyxml2::XMLElement* element, std::string_view tagPath,
                          std::string& text);
  static int FindTagInt(const tinyxml2::XMLElement* element, std::string_view tagPath);
  // A field the designer keeps unsigned (written with %u): its 32 bits, so
  // 4294967295 reads as -1, the value the widget was given.
  static int FindTagUInt(const tinyxml2::XMLElement* element, std::string_view tagPath);
  static bool FindTagBool(const tinyxml2::XMLElement* element, std::string_view tagPath);
  static VeskColorRef FindTagColor(const tinyxml2::XMLElement* element, std::string_view tagPath);

  // "_<file name>_<extension>" of an image path, every character that is not
  // an ASCII letter or digit made "_".
  static std::string MakeArrayName(std::string_view imagePath);
  // The text placed between double quotes so that C reads back exactly these
  // bytes; plain texts come out unchanged.
  static std::string EscapeCString(std::string_view text);
  // Every character that is not an ASCII letter or digit made "_", the rule
  // of the array names, for names that go into C identifiers.
  static std::string MakeIdentifier(std::string_view name);

 private:
  // An output file written beside its target, put in place with the others
  // when the whole export has succeeded.
  struct PendingFile {
    std::unique_ptr<platform::OutputFile> file;
    std::string finalPath;
  };

  bool ReadDesign(const tinyxml2::XMLElement* elements);
  bool ReadElement(const tinyxml2::XMLElement* element);
  bool ReadImageButton(const tinyxml2::XMLElement* element, CVeskObject& object);
  bool ReadToggleButton(const tinyxml2::XMLElement* element, CVeskObject& object);
  bool ReadListBox(const tinyxml2::XMLElement* element, CVeskObject& object);
  bool ReadLabel(const tinyxml2::XMLElement* element, CVeskObject& object);
  bool ReadSlider(const tinyxml2::XMLElement* element, CVeskObject& object);
  bool ReadScrollBar(const tinyxml2::XMLElement* element, CVeskObject& object);
  bool ReadProgressBar(const tinyxml2::XMLElement* element, CVeskObject& object);
  bool ReadCircleGauge(const tinyxml2::XMLElement* element, CVeskObject& object);
  bool ReadBarGauge(const tinyxml2::XMLElement* element, CVeskObject& object);
  bool ReadPicture(const tinyxml2::XMLElement* element, CVeskObject& object);

  bool WriteWindowSource();
  bool ExportImageFile(const std::string& imagePath, const std::string& arrayName);
  bool WriteImageArrayFile(const std::string& imagePath, const std::string& outputFolder,
                           const std::string& arrayName);
  void EmitSurfaces(std::string& text) const;
  std::string FormatHandleName(const char* prefix);
  const std::string* FindArrayName(const std::string& imagePath) const;

  bool EmitObject(std::string& text, const CVeskObject& object);
  bool EmitButton(std::string& text, const CVeskObject& object);
  bool EmitImageButton(std::string& text, const CVeskObject& object);
  bool EmitToggleImage(std::string& text, const CVeskObject& object);
  bool EmitCheckButton(std::string& text, const CVeskObject& object);
  bool EmitRadioButton(std::string& text, const CVeskObject& object);
  bool EmitListBox(std::string& text, const CVeskObject& object);
  bool EmitLabel(std::string& text, const CVeskObject& object);
  bool EmitSlider(std::string& text, const CVeskObject& object);
  bool EmitScrollBar(std::string& text, const CVeskObject& object);
  bool EmitProgressBar(std::string& text, const CVeskObject& object);
  bool EmitCircleGauge(std::string& text, const CVeskObject& object);
  bool EmitBarGauge(std::string& text, const CVeskObject& object);
  bool EmitPicture(std::string& text, const CVeskObject& object);

  // Writes bytes to a new file beside `finalPath` and queues it to be put in
  // place; on failure the error text names the file and the reason.
  bool WritePending(const std::string& finalPath, std::string_view bytes);
  bool CommitPending();
  void DiscardPending();

  std::vector<std::unique_ptr<CVeskObject>> m_objects;
  int m_nHandle = 0;
  std::string m_strError;
  std::vector<std::string> m_writtenFiles;
  std::string m_strFolder;    // ends in "/"
  std::string m_strBaseName;  // the document's file name without its extension
  // Image path -> array name, in the order of first use, and the reverse
  // index to find two images that would share one array.
  std::vector<std::pair<std::string, std::string>> m_imageMap;
  std::unordered_map<std::string, std::size_t> m_imageIndex;
  std::unordered_map<std::string, std::string> m_arrayOwner;
  std::vector<PendingFile> m_pending;
  // The design and the pictures it names: no output may take their place.
  std::vector<std::string> m_sources;
};

}  // namespace designer
