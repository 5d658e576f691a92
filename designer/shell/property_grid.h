// The property pane: one property list showing the properties of the
// selected widget, or of the canvas when nothing is selected, one fixed set
// of rows (a sheet) per kind of object. Edited values flow back into the
// object through OnPropertyChanged.
#pragma once

#include <QWidget>

#include <string>

#include "designer/shell/designer_app.h"
#include "platform/kit/property_list.h"

class QDockWidget;
namespace kit {
class DiagramObject;
}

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

  void ShowObjectSheet(kit::DiagramObject* object, BOOL force);
  void ClearSheet();
  BOOL IsCanvasSheetShown() const;
  static std::string GetWidgetTypeName(unsigned kind);

  kit::PropertyList& List() { return m_wndPropList; }

  // The canvas grid state the grid command flips: 1 at start.
  int m_nGridState = 1;
  kit::DiagramObject* m_pShownObject = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  kit::PropertyList m_wndPropList;
  QDockWidget* dock_ = nullptr;
  std::string caption_;
};
