// The property pane: one property list showing the properties of the
// selected widget, or of the canvas when nothing is selected, one fixed set
// of rows (a sheet) per kind of object. Edited values flow back into the
// object through OnPropertyChanged.
#pragma once

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

#include "designer/shell/designer_app.h"
#include "platform/kit/property_list.h"

class QDockWidget;
class CVeskCustom;
class CCustomImageObject;
namespace kit {
class DiagramContainer;
class DiagramObject;
class DiagramTableShape;
struct Color;
}  // namespace kit

// Identifiers of the rows, shared by the sheets and the change handler.
// 0 to 9 are the item texts of list boxes and tables (one per item index).
namespace PropertyId {
enum : int {
  ItemsNumber = 10,
  ItemsTextColor = 11,
  MultipleSelection = 15,
  FillBrush = 16,
  OutlineBrush = 17,
  ShadowBrush = 18,
  ObjectName = 19,
  TableObjectName = 20,
  X = 22,
  Y = 23,
  Width = 24,
  Height = 25,
  Text = 28,
  TextColor = 29,
  FirstImage = 30,
  SecondImage = 31,
  SecondImageView = 32,
  CaptionFillBrush = 37,
  CaptionTextColor = 38,
  EnableCaption = 39,
  Caption = 40,
  CanvasWidth = 43,
  CanvasHeight = 44,
  Checked = 45,
  Vertical = 46,
  DivideStyle = 47,
  BarColor = 48,
  TotalCount = 49,
  ViewCount = 50,
  TickType = 51,
  TickCount = 52,
  TickColor = 53,
  BarMinValue = 54,
  BarMaxValue = 55,
  TickSize = 56,
  TickStep = 57,
  TickMajorStep = 58,
  NeedleX = 59,
  NeedleY = 60,
  NeedleLength = 61,
  NeedleThick = 62,
  GaugeMinValue = 63,
  GaugeMaxValue = 64,
  MinAngle = 65,
  MaxAngle = 66,
  BackGroundColor = 68,
};
}  // namespace PropertyId

class CPropertyGrid : public QWidget {
  Q_OBJECT

 public:
  explicit CPropertyGrid(QWidget* parent = nullptr);
  ~CPropertyGrid() override;

  // Sets up the list; -1 when it could not be made.
  int OnCreate();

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
  void AddHeadRows(kit::DiagramObject* object, int nameId, unsigned kind, bool sizeEditable);
  void AddItemRows(kit::DiagramObject* object);
  void ImageUpdate(CCustomImageObject* image, kit::DiagramContainer* container, bool first,
                   const std::string& path);
  void RealisePicture(CCustomImageObject* image, bool first);
  void RepaintCanvas();
  void Message(const std::string& text);

  kit::PropertyList m_wndPropList;
  QDockWidget* dock_ = nullptr;
  std::string caption_;
};
