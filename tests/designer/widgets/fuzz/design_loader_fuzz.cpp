// libFuzzer target: any text given to the design document loader. The
// records read it, the canvas objects are rebuilt from them (the designer's
// own widget classes included), and the canvas is collected and written
// again; a written design must read back to the same text. Nothing may
// crash, overflow or read past the text.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "designer/document/records.h"
#include "designer/document/visual_collector.h"
#include "designer/document/visual_constructor.h"
#include "designer/widgets/widgets.h"
#include "platform/kit/model/diagram_container.h"

using namespace designer;

namespace {

// A canvas container that makes the designer's widgets, as the designer's
// own container does.
class WidgetContainer : public kit::DiagramContainer {
 public:
  std::unique_ptr<kit::DiagramObject> CreateCustomObject(const std::string& name) override {
    if (name == "CCustomImageObject") {
      return std::make_unique<CCustomImageObject>(kit::Rect(0, 0, 0, 0));
    }
    if (name == "CVeskCustom") return std::make_unique<CVeskCustom>();
    return kit::DiagramContainer::CreateCustomObject(name);
  }
};

// Reads a design into a fresh container and writes it again.
bool LoadAndSave(const std::string& text, std::string& saved) {
  CBCGPVisualInfo info;
  if (!info.LoadFromTags(text)) return false;
  WidgetContainer container;
  CBCGPVisualConstructor(info).BuildContainer(container);
  CBCGPVisualInfo collected;
  CBCGPVisualCollector(collected, 15).CollectContainer(container);
  saved.clear();
  collected.SaveToTags(saved);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string first;
  if (!LoadAndSave(text, first)) return 0;
  // A design this system wrote reads back to itself.
  std::string second;
  if (!LoadAndSave(first, second) || second != first) __builtin_trap();
  return 0;
}
