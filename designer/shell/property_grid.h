// The property pane: one property list showing the properties of the
// selected widget, or of the canvas when nothing is selected, one fixed set
// of rows (a sheet) per kind of object. Edited values flow back into the
// object through OnPropertyChanged. The pane reaches the widgets through the
// view it is handed (its PropertyPaneHost).
#pragma once

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

#include "designer/widgets/widget_fields.h"
#include "platform/kit/panes/property_list.h"
#include "platform/win/win_types.h"

class QDockWidget;
namespace kit {
class DiagramContainer;
class DiagramObject;
class DiagramTableShape;
struct Color;
}  // namespace kit

namespace designer {

class CVeskCustom;
class CCustomImageObject;
struct EditedValue;

// What the pane asks of the view whose widgets it shows: their container,
// a repaint of the canvas after an edit, and the document's modified flag.
// The view answers it; the frame hands the pane its view.
class PropertyPaneHost {
 public:
  virtual ~PropertyPaneHost() = default;
  virtual kit::DiagramContainer* GetContainer() const = 0;
  virtual void RedrawCanvas() = 0;
  virtual void SetModifiedFlag(BOOL modified) = 0;
};

class CPropertyGrid : public QWidget {
  Q_OBJECT

 public:
  explicit CPropertyGrid(QWidget* parent = nullptr);
  ~CPropertyGrid() override;

  // Sets up the list; -1 when it could not be made.
  int OnCreate();

  // The view whose widgets the pane shows and edits; null: none (the
  // canvas sheet is then empty and edits reach no widget).
  void SetHost(PropertyPaneHost* host) { host_ = host; }
  PropertyPaneHost* GetHost() const { return host_; }

  // The pane's caption, shown by the dock window that holds the pane.
  void SetCaptionWindow(QDockWidget* dock) { dock_ = dock; }
  void SetCaption(const std::string& caption);
  const std::string& Caption() const { return caption_; }

  // Builds the sheet of the object (null: the canvas). The same object is
  // not built again unless force is TRUE.
  void ShowObjectSheet(kit::DiagramObject* object, BOOL force);
  void ClearSheet();
  BOOL IsCanvasSheetShown() const;
  static std::string GetWidgetTypeName(unsigned kind);

  void BuildCanvasSheet();
  void BuildTableSheet(kit::DiagramTableShape* table);
  void BuildShapeSheet(kit::DiagramObject* object);
  void BuildImageSheet(kit::DiagramObject* object);

  // The list reports a changed row: the value is written into its object.
  // Returns 0.
  long OnPropertyChanged(unsigned controlId, kit::PropertyRow* row);

  kit::PropertyList& List() { return m_wndPropList; }

  // The canvas grid state the grid command flips: 1 at start.
  int m_nGridState = 1;
  kit::DiagramObject* m_pShownObject = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // Adds a row under its identifier; the current value is set afterwards.
  kit::PropertyRow* AddRow(std::unique_ptr<kit::PropertyRow> row, int id);
  void BeginSheet();
  void EndSheet();
  // Sheets are built in two steps: the rows, each with its reference value,
  // then the object's current values, which are shown again after an edit.
  void AddHeadRows(kit::DiagramObject* object, int nameId, unsigned kind, bool sizeEditable);
  void AddItemRows(kit::DiagramObject* object);
  void AddItemGroup(kit::DiagramObject* object);
  void ShowHeadValues(kit::DiagramObject* object, int nameId, unsigned kind);
  void ShowItemValues(kit::DiagramObject* object);
  void ShowCanvasValues();
  void ShowShapeValues(CVeskCustom* widget);
  void ShowImageValues(CCustomImageObject* image);
  void ShowTableValues(kit::DiagramTableShape* table);
  void ShowValuesOf(kit::DiagramObject* object);
  bool ApplyEdit(int id, const EditedValue& value, kit::DiagramContainer* container,
                 kit::DiagramObject* target);
  bool ApplyItemCount(kit::DiagramObject* target, std::int16_t count);
  void ShowViewedPicture(CCustomImageObject* image, bool second);
  void ImageUpdate(CCustomImageObject* image, kit::DiagramContainer* container, bool first,
                   const std::string& path);
  void RealisePicture(CCustomImageObject* image, bool first);
  void RepaintCanvas();
  void Message(const std::string& text);
  kit::DiagramContainer* HostContainer() const;

  kit::PropertyList m_wndPropList;
  QDockWidget* dock_ = nullptr;
  std::string caption_;
  PropertyPaneHost* host_ = nullptr;
};

}  // namespace designer
