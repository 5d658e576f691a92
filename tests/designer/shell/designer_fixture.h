// The designer started as the program starts it, on a settings file of its
// own in a temporary folder, with its dialogs recorded and answered by the
// test, and its frame, view, document and canvas container at hand.
#pragma once

#include <gtest/gtest.h>

#include "designer/shell/designer_app.h"
#include "designer/shell/diagram_document.h"
#include "designer/shell/editor_view.h"
#include "designer/shell/main_frame.h"
#include "platform/kit/model/diagram_container.h"
#include "platform/win/dialogs.h"
#include "tests/support/temp_dir.h"

namespace shell_test {

class DesignerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    designer::theApp.UseSettingsFile((dir / "settings.ini").string());
    ASSERT_TRUE(designer::theApp.InitInstance({}));
    frame = designer::theApp.GetMainWnd();
    view = frame->GetActiveView();
    doc = designer::theApp.GetDocument();
    container = view->GetContainer();
  }
  void TearDown() override { designer::theApp.ExitInstance(); }

  testsupport::TempDir dir;
  platform::ScopedRecordingDialogs dialogs;
  designer::CMainFrame* frame = nullptr;
  designer::CDiagramEditorView* view = nullptr;
  designer::CDiagramEditorDoc* doc = nullptr;
  kit::DiagramContainer* container = nullptr;
};

}  // namespace shell_test
