// Widget kinds, initial values, copies and the custom-property text of both
// widget classes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "designer/widgets/widgets.h"

using namespace designer;

namespace {

using TM = CBCGPTagManager;

int K(WidgetKind kind) { return static_cast<int>(kind); }

void ExpectSameFields(const CVeskCustom& a, const CVeskCustom& b, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(a.m_nShapeType, b.m_nShapeType);
  EXPECT_EQ(a.m_bChecked, b.m_bChecked);
  EXPECT_EQ(a.m_bVertical, b.m_bVertical);
  EXPECT_EQ(a.m_bDivide, b.m_bDivide);
  EXPECT_EQ(a.m_clrBar, b.m_clrBar);
  EXPECT_EQ(a.m_nTotalCount, b.m_nTotalCount);
  EXPECT_EQ(a.m_nViewCount, b.m_nViewCount);
  EXPECT_EQ(a.m_strTickType, b.m_strTickType);
  EXPECT_EQ(a.m_nTickCount, b.m_nTickCount);
  EXPECT_EQ(a.m_clrTick, b.m_clrTick);
  EXPECT_EQ(a.m_nMinValue, b.m_nMinValue);
  EXPECT_EQ(a.m_nMaxValue, b.m_nMaxValue);
  EXPECT_EQ(a.m_nTickSize, b.m_nTickSize);
  EXPECT_EQ(a.m_nTickStep, b.m_nTickStep);
  EXPECT_EQ(a.m_nTickMajorStep, b.m_nTickMajorStep);
  EXPECT_EQ(a.m_clrBackground, b.m_clrBackground);
  EXPECT_EQ(a.m_clrSelItem, b.m_clrSelItem);
  EXPECT_EQ(a.m_clrSelBackground, b.m_clrSelBackground);
}

void ExpectSameFields(const CCustomImageObject& a, const CCustomImageObject& b,
                      const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(a.m_strPath, b.m_strPath);
  EXPECT_EQ(a.m_strPath2, b.m_strPath2);
  EXPECT_EQ(a.m_nShapeType, b.m_nShapeType);
  EXPECT_EQ(a.m_bSecondImageView, b.m_bSecondImageView);
  EXPECT_EQ(a.m_nMinValue, b.m_nMinValue);
  EXPECT_EQ(a.m_nMaxValue, b.m_nMaxValue);
  EXPECT_EQ(a.m_nMinAngle, b.m_nMinAngle);
  EXPECT_EQ(a.m_nMaxAngle, b.m_nMaxAngle);
  EXPECT_EQ(a.m_nNeedleX, b.m_nNeedleX);
  EXPECT_EQ(a.m_nNeedleY, b.m_nNeedleY);
  EXPECT_EQ(a.m_nNeedleLen, b.m_nNeedleLen);
  EXPECT_EQ(a.m_nNeedleThick, b.m_nNeedleThick);
}

// Saves the widget and opens the text in a widget made the way the document
// rebuild makes one (default construction, then LoadCustomProps).
template <typename Widget>
std::unique_ptr<Widget> SaveAndOpen(const Widget& widget, std::string* textOut = nullptr) {
  std::string className, props;
  EXPECT_TRUE(widget.SaveCustomProps(className, props));
  EXPECT_EQ(className, Widget::kClassName);
  if (textOut != nullptr) *textOut = props;
  auto opened = std::make_unique<Widget>();
  EXPECT_TRUE(opened->LoadCustomProps(props));
  return opened;
}

// One way of setting up a widget, named for the failure messages.
template <typename Widget>
struct Setter {
  const char* name;
  std::function<void(Widget&)> set;
};

// Sets `widget` up, saves and opens it: every field comes back. The widget
// opened, for the caller's further checks.
template <typename Widget>
std::unique_ptr<Widget> ExpectSetUpRoundTrips(const Setter<Widget>& setter, Widget& widget) {
  setter.set(widget);
  std::string text;
  auto opened = SaveAndOpen(widget, &text);
  ExpectSameFields(*opened, widget, std::string(setter.name) + ": " + text);
  return opened;
}

TEST(WidgetKinds, DisplayNamesAndClamping) {
  const char* names[] = {"Button",       "Image Button", "Toggle Button", "Check Box",
                         "Radio Button", "List Box",     "Label",         "Slider",
                         "Scroll Bar",   "Progress Bar", "Circle Gauge",  "Bar Gauge",
                         "Picture"};
  for (int kind = 0; kind < 13; ++kind) EXPECT_STREQ(WidgetKindDisplayName(kind), names[kind]);
  EXPECT_STREQ(WidgetKindDisplayName(13), "");
  EXPECT_STREQ(WidgetKindDisplayName(-1), "");
  EXPECT_EQ(ClampWidgetKind(25), 13);
  EXPECT_EQ(ClampWidgetKind(-3), 0);
  EXPECT_EQ(ClampWidgetKind(7), 7);
}

TEST(DrawnWidget, StartsWithTheInitialValuesAndNoKind) {
  const CVeskCustom widget;
  EXPECT_EQ(widget.m_nShapeType, 13);
  EXPECT_TRUE(widget.m_bChecked);
  EXPECT_FALSE(widget.m_bVertical);
  EXPECT_FALSE(widget.m_bDivide);
  EXPECT_EQ(widget.m_clrBar, kit::Color(0, 0, 1, 1));
  EXPECT_EQ(widget.m_nTotalCount, 10);
  EXPECT_EQ(widget.m_nViewCount, 5);
  EXPECT_EQ(widget.m_strTickType, "Both");
  EXPECT_EQ(widget.m_nTickCount, 5);
  EXPECT_EQ(widget.m_clrTick, kit::Color(0, 0, 0, 1));
  EXPECT_EQ(widget.m_nMinValue, 0);
  EXPECT_EQ(widget.m_nMaxValue, 100);
  EXPECT_EQ(widget.m_nTickSize, 5);
  EXPECT_EQ(widget.m_nTickStep, 5);
  EXPECT_EQ(widget.m_nTickMajorStep, 10);
  EXPECT_EQ(widget.m_clrBackground, kit::Color(1, 1, 1, 1));
  EXPECT_EQ(widget.m_clrSelItem, kit::Color(1, 1, 1, 1));
  EXPECT_EQ(widget.m_clrSelBackground, kit::Color(0, 0, 0, 1));

  const CVeskCustom fromBrushes(kit::Rect(1, 2, 3, 4), kit::Brush(kit::Color(1, 0, 0)),
                                kit::Brush(kit::Color(0, 1, 0)), kit::Brush());
  ExpectSameFields(fromBrushes, widget, "brush constructor");
  EXPECT_EQ(fromBrushes.GetShape(), 5);
  EXPECT_EQ(fromBrushes.GetRect(), kit::Rect(1, 2, 3, 4));
  EXPECT_EQ(fromBrushes.GetFillBrush(), kit::Brush(kit::Color(1, 0, 0)));
  EXPECT_STREQ(fromBrushes.GetClassName(), "CVeskCustom");
}

TEST(DrawnWidget, InitialValuesAreWrittenByteExactPerKind) {
  struct Case {
    WidgetKind kind;
    const char* text;
  } cases[] = {
      {WidgetKind::Button, "<SHAPE_TYPE>0</SHAPE_TYPE>"},
      {WidgetKind::CheckBox, "<SHAPE_TYPE>3</SHAPE_TYPE>"},
      {WidgetKind::RadioButton, "<SHAPE_TYPE>4</SHAPE_TYPE>"},
      {WidgetKind::ListBox,
       "<SHAPE_TYPE>5</SHAPE_TYPE>\r\n<BG_COLOR>255, 255, 255</BG_COLOR>\r\n"
       "<SEL_ITEM_COLOR>255, 255, 255</SEL_ITEM_COLOR>\r\n<SEL_BG_COLOR>0, 0, 0</SEL_BG_COLOR>"},
      {WidgetKind::Label, "<SHAPE_TYPE>6</SHAPE_TYPE>"},
      {WidgetKind::Slider,
       "<SHAPE_TYPE>7</SHAPE_TYPE>\r\n<TICK_TYPE>Both</TICK_TYPE>\r\n"
       "<TICK_COUNT>5</TICK_COUNT>\r\n<TICK_COLOR>0, 0, 0</TICK_COLOR>"},
      {WidgetKind::ScrollBar,
       "<SHAPE_TYPE>8</SHAPE_TYPE>\r\n<TOTAL_COUNT>10</TOTAL_COUNT>\r\n<VIEW_COUNT>5</VIEW_COUNT>"},
      {WidgetKind::ProgressBar, "<SHAPE_TYPE>9</SHAPE_TYPE>\r\n<BAR_COLOR>0, 0, 255</BAR_COLOR>"},
      {WidgetKind::BarGauge,
       "<SHAPE_TYPE>11</SHAPE_TYPE>\r\n<MAX_VALUE>100</MAX_VALUE>\r\n<TICK_SIZE>5</TICK_SIZE>\r\n"
       "<TICK_STEP>5</TICK_STEP>\r\n<TICK_MAJOR_STEP>10</TICK_MAJOR_STEP>"},
      {WidgetKind::None, "<SHAPE_TYPE>13</SHAPE_TYPE>"},
  };
  for (const auto& c : cases) {
    CVeskCustom widget;
    widget.m_nShapeType = K(c.kind);
    std::string className = "old", props;
    ASSERT_TRUE(widget.SaveCustomProps(className, props));
    EXPECT_EQ(className, "CVeskCustom");
    EXPECT_EQ(props, c.text) << K(c.kind);
  }
}

TEST(DrawnWidget, SaveAppendsToTheGivenText) {
  CVeskCustom widget;
  widget.m_nShapeType = K(WidgetKind::Label);
  std::string className, props = "<A>1</A>";
  widget.SaveCustomProps(className, props);
  EXPECT_EQ(props, "<A>1</A>\r\n<SHAPE_TYPE>6</SHAPE_TYPE>");
}

// Every kind's properties, at changed values and at 0 / empty / FALSE,
// come back from the text whole.
TEST(DrawnWidget, EveryKindRoundTripsChangedAndZeroValues) {
  const Setter<CVeskCustom> changed[] = {
      {"list box",
       [](CVeskCustom& w) {
         w.m_nShapeType = K(WidgetKind::ListBox);
         w.m_clrBackground = kit::Color::FromRGB(10, 20, 30);
         w.m_clrSelItem = kit::Color::FromRGB(40, 50, 60, 0.0);
         w.m_clrSelBackground = kit::Color::FromRGB(70, 80, 90, 128 / 255.0);
       }},
      {"slider",
       [](CVeskCustom& w) {
         w.m_nShapeType = K(WidgetKind::Slider);
         w.m_bVertical = TRUE;
         w.m_strTickType = "Top_Left";
         w.m_nTickCount = 12;
         w.m_clrTick = kit::Color::FromRGB(255, 0, 0);
       }},
      {"scroll bar",
       [](CVeskCustom& w) {
         w.m_nShapeType = K(WidgetKind::ScrollBar);
         w.m_bVertical = TRUE;
         w.m_nTotalCount = 300;
         w.m_nViewCount = 30;
       }},
      {"progress bar",
       [](CVeskCustom& w) {
         w.m_nShapeType = K(WidgetKind::ProgressBar);
         w.m_bVertical = TRUE;
         w.m_bDivide = TRUE;
         w.m_clrBar = kit::Color::FromRGB(0, 128, 0);
       }},
      {"bar gauge",
       [](CVeskCustom& w) {
         w.m_nShapeType = K(WidgetKind::BarGauge);
         w.m_bVertical = TRUE;
         w.m_nMinValue = -50;
         w.m_nMaxValue = 250;
         w.m_nTickSize = 7;
         w.m_nTickStep = 25;
         w.m_nTickMajorStep = -100;
       }},
      {"slider at zero",
       [](CVeskCustom& w) {
         w.m_nShapeType = K(WidgetKind::Slider);
         w.m_strTickType.clear();
         w.m_nTickCount = 0;
         w.m_clrTick = kit::Color();
       }},
      {"scroll bar at zero",
       [](CVeskCustom& w) {
         w.m_nShapeType = K(WidgetKind::ScrollBar);
         w.m_nTotalCount = 0;
         w.m_nViewCount = 0;
       }},
      {"progress bar at zero",
       [](CVeskCustom& w) {
         w.m_nShapeType = K(WidgetKind::ProgressBar);
         w.m_clrBar = kit::Color();
       }},
      {"bar gauge at zero",
       [](CVeskCustom& w) {
         w.m_nShapeType = K(WidgetKind::BarGauge);
         w.m_nMinValue = 0;
         w.m_nMaxValue = 0;
         w.m_nTickSize = 0;
         w.m_nTickStep = 0;
         w.m_nTickMajorStep = 0;
       }},
      {"list box at zero",
       [](CVeskCustom& w) {
         w.m_nShapeType = K(WidgetKind::ListBox);
         w.m_clrBackground = kit::Color();
         w.m_clrSelItem = kit::Color();
         w.m_clrSelBackground = kit::Color();
       }},
      {"button", [](CVeskCustom& w) { w.m_nShapeType = K(WidgetKind::Button); }},
      {"check box", [](CVeskCustom& w) { w.m_nShapeType = K(WidgetKind::CheckBox); }},
      {"radio button", [](CVeskCustom& w) { w.m_nShapeType = K(WidgetKind::RadioButton); }},
      {"label", [](CVeskCustom& w) { w.m_nShapeType = K(WidgetKind::Label); }},
  };
  for (const auto& c : changed) {
    CVeskCustom widget;
    ExpectSetUpRoundTrips(c, widget);
  }
}

TEST(DrawnWidget, ZeroValuesAreWrittenSoReadersTakingMissingAsZeroAgree) {
  CVeskCustom widget;
  widget.m_nShapeType = K(WidgetKind::ScrollBar);
  widget.m_nTotalCount = 0;
  widget.m_nViewCount = 7;
  std::string className, props;
  widget.SaveCustomProps(className, props);
  EXPECT_EQ(props,
            "<SHAPE_TYPE>8</SHAPE_TYPE>\r\n<TOTAL_COUNT>0</TOTAL_COUNT>\r\n"
            "<VIEW_COUNT>7</VIEW_COUNT>");

  CVeskCustom slider;
  slider.m_nShapeType = K(WidgetKind::Slider);
  slider.m_strTickType.clear();
  props.clear();
  slider.SaveCustomProps(className, props);
  EXPECT_NE(props.find("<TICK_TYPE></TICK_TYPE>"), std::string::npos) << props;
}

// Texts written before every value was kept (0 left out) still read as they
// always did: a missing key leaves the initial value.
TEST(DrawnWidget, MissingKeysLeaveTheFieldsAsTheyAre) {
  struct Case {
    const char* text;
    std::function<void(const CVeskCustom&)> check;
  } cases[] = {
      {"<SHAPE_TYPE>8</SHAPE_TYPE>",
       [](const CVeskCustom& w) {
         EXPECT_EQ(w.m_nTotalCount, 10);
         EXPECT_EQ(w.m_nViewCount, 5);
       }},
      {"<SHAPE_TYPE>7</SHAPE_TYPE><TICK_COLOR>0, 0, 0</TICK_COLOR>",
       [](const CVeskCustom& w) {
         EXPECT_EQ(w.m_strTickType, "Both");
         EXPECT_EQ(w.m_nTickCount, 5);
       }},
      {"<SHAPE_TYPE>11</SHAPE_TYPE>",
       [](const CVeskCustom& w) {
         EXPECT_EQ(w.m_nMaxValue, 100);
         EXPECT_EQ(w.m_nTickSize, 5);
         EXPECT_EQ(w.m_nTickStep, 5);
         EXPECT_EQ(w.m_nTickMajorStep, 10);
       }},
      // The kind's keys only: a scroll bar ignores a tick count.
      {"<SHAPE_TYPE>8</SHAPE_TYPE><TICK_COUNT>9</TICK_COUNT><TOTAL_COUNT>3</TOTAL_COUNT>"
       "<VIEW_COUNT>2</VIEW_COUNT><VERTICAL>true</VERTICAL>",
       [](const CVeskCustom& w) {
         EXPECT_EQ(w.m_nTickCount, 5);
         EXPECT_EQ(w.m_nTotalCount, 3);
         EXPECT_EQ(w.m_nViewCount, 2);
         EXPECT_TRUE(w.m_bVertical);
       }},
      // Out-of-range kinds are clamped; 13 reads no kind data.
      {"<SHAPE_TYPE>25</SHAPE_TYPE><VERTICAL>TRUE</VERTICAL><TOTAL_COUNT>1</TOTAL_COUNT>",
       [](const CVeskCustom& w) {
         EXPECT_EQ(w.m_nShapeType, 13);
         EXPECT_FALSE(w.m_bVertical);
         EXPECT_EQ(w.m_nTotalCount, 10);
       }},
      {"<SHAPE_TYPE>-3</SHAPE_TYPE>", [](const CVeskCustom& w) { EXPECT_EQ(w.m_nShapeType, 0); }},
      {"", [](const CVeskCustom& w) { EXPECT_EQ(w.m_nShapeType, 0); }},
      // A button does not read VERTICAL; the check state is never stored.
      {"<SHAPE_TYPE>3</SHAPE_TYPE><VERTICAL>TRUE</VERTICAL>",
       [](const CVeskCustom& w) {
         EXPECT_FALSE(w.m_bVertical);
         EXPECT_TRUE(w.m_bChecked);
       }},
      {"<SHAPE_TYPE>7</SHAPE_TYPE><TICK_TYPE> Sideways </TICK_TYPE>",
       [](const CVeskCustom& w) { EXPECT_EQ(w.m_strTickType, "Sideways"); }},
  };
  for (const auto& c : cases) {
    CVeskCustom widget;
    EXPECT_TRUE(widget.LoadCustomProps(c.text));
    SCOPED_TRACE(c.text);
    c.check(widget);
  }
}

TEST(DrawnWidget, CopiesCarryEveryField) {
  CVeskCustom widget(kit::Rect(10, 20, 110, 70), kit::Brush(kit::Color(1, 0, 0)),
                     kit::Brush(kit::Color(0, 1, 0)), kit::Brush());
  widget.m_nShapeType = K(WidgetKind::BarGauge);
  widget.m_bChecked = FALSE;
  widget.m_bVertical = TRUE;
  widget.m_bDivide = TRUE;
  widget.m_clrBar = kit::Color(0.1, 0.2, 0.3, 0.4);
  widget.m_nTotalCount = 1;
  widget.m_nViewCount = 2;
  widget.m_strTickType = "Bottom_Right";
  widget.m_nTickCount = 3;
  widget.m_clrTick = kit::Color(0.5, 0.6, 0.7, 0.8);
  widget.m_nMinValue = 4;
  widget.m_nMaxValue = 6;
  widget.m_nTickSize = 7;
  widget.m_nTickStep = 8;
  widget.m_nTickMajorStep = 9;
  widget.m_clrBackground = kit::Color(0.9, 0.8, 0.7);
  widget.m_clrSelItem = kit::Color(0.6, 0.5, 0.4);
  widget.m_clrSelBackground = kit::Color(0.3, 0.2, 0.1);

  std::unique_ptr<kit::DiagramObject> copy(widget.CreateCopy());
  auto* drawn = dynamic_cast<CVeskCustom*>(copy.get());
  ASSERT_NE(drawn, nullptr);
  ExpectSameFields(*drawn, widget, "CreateCopy");
  EXPECT_EQ(drawn->GetRect(), kit::Rect(10, 20, 110, 70));
  EXPECT_EQ(drawn->GetFillBrush(), kit::Brush(kit::Color(1, 0, 0)));
  std::unique_ptr<CVeskCustom> created(CVeskCustom::CreateObject());
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->m_nShapeType, 13);
}

TEST(ImageWidget, StartsWithThePlaceholderAndTheInitialValues) {
  const CCustomImageObject widget(kit::Rect(0, 0, 67, 47));
  EXPECT_EQ(widget.m_strPath, "");
  EXPECT_EQ(widget.m_strPath2, "");
  EXPECT_EQ(widget.m_nShapeType, 13);
  EXPECT_FALSE(widget.m_bSecondImageView);
  EXPECT_EQ(widget.m_nMinValue, 0u);
  EXPECT_EQ(widget.m_nMaxValue, 120u);
  EXPECT_EQ(widget.m_nMinAngle, -42);
  EXPECT_EQ(widget.m_nMaxAngle, 222);
  EXPECT_EQ(widget.m_nNeedleX, 113u);
  EXPECT_EQ(widget.m_nNeedleY, 101u);
  EXPECT_EQ(widget.m_nNeedleLen, 80u);
  EXPECT_EQ(widget.m_nNeedleThick, 3u);
  EXPECT_EQ(widget.GetImage(), PlaceholderPicture());
  EXPECT_EQ(PlaceholderPicture().resourceId, 171u);
}

TEST(ImageWidget, PathSettersShowTheLastFileSetOrThePlaceholder) {
  CCustomImageObject widget;
  widget.SetFirstImagePath("a.png");
  EXPECT_EQ(widget.GetImage(), kit::Image::FromFile("a.png"));
  widget.SetSecondImagePath("b.png");
  EXPECT_EQ(widget.GetImage(), kit::Image::FromFile("b.png"));
  EXPECT_EQ(widget.m_strPath, "a.png");
  widget.SetSecondImagePath("");
  EXPECT_EQ(widget.GetImage(), PlaceholderPicture());
  widget.SetImage(kit::Image::FromFile("c.png"));
  EXPECT_EQ(widget.m_strPath, "a.png");
  EXPECT_EQ(widget.m_strPath2, "");
}

TEST(ImageWidget, InitialValuesAreWrittenByteExactPerKind) {
  struct Case {
    WidgetKind kind;
    const char* path;
    const char* path2;
    const char* text;
  } cases[] = {
      {WidgetKind::ImageButton, "up & <1>.png", "down.png",
       "<PATH>up &amp; &lt;1>.png</PATH>\r\n<PATH2>down.png</PATH2>\r\n<SHAPE_TYPE>1</SHAPE_TYPE>"},
      {WidgetKind::ToggleButton, "", "", "<SHAPE_TYPE>2</SHAPE_TYPE>"},
      {WidgetKind::Picture, "p.bmp", "", "<PATH>p.bmp</PATH>\r\n<SHAPE_TYPE>12</SHAPE_TYPE>"},
      {WidgetKind::CircleGauge, "config/car_gauge.bmp", "",
       "<PATH>config/car_gauge.bmp</PATH>\r\n<SHAPE_TYPE>10</SHAPE_TYPE>\r\n"
       "<MAX_VALUE>120</MAX_VALUE>\r\n<MIN_ANGLE>-42</MIN_ANGLE>\r\n<MAX_ANGLE>222</MAX_ANGLE>\r\n"
       "<NEEDLE_X>113</NEEDLE_X>\r\n<NEEDLE_Y>101</NEEDLE_Y>\r\n<NEEDLE_LEN>80</NEEDLE_LEN>\r\n"
       "<NEEDLE_THICK>3</NEEDLE_THICK>"},
  };
  for (const auto& c : cases) {
    CCustomImageObject widget;
    widget.m_nShapeType = K(c.kind);
    widget.m_strPath = c.path;
    widget.m_strPath2 = c.path2;
    std::string className, props;
    ASSERT_TRUE(widget.SaveCustomProps(className, props));
    EXPECT_EQ(className, "CCustomImageObject");
    EXPECT_EQ(props, c.text);
  }
}

TEST(ImageWidget, EveryKindRoundTripsChangedAndZeroValues) {
  const Setter<CCustomImageObject> cases[] = {
      {"image button",
       [](CCustomImageObject& w) {
         w.m_nShapeType = K(WidgetKind::ImageButton);
         w.SetSecondImagePath("down.png");
         w.SetFirstImagePath("up.png");
       }},
      {"toggle button",
       [](CCustomImageObject& w) {
         w.m_nShapeType = K(WidgetKind::ToggleButton);
         w.SetSecondImagePath("off.png");
       }},
      {"picture",
       [](CCustomImageObject& w) {
         w.m_nShapeType = K(WidgetKind::Picture);
         w.SetFirstImagePath("dir with space/p.bmp");
       }},
      {"circle gauge",
       [](CCustomImageObject& w) {
         w.m_nShapeType = K(WidgetKind::CircleGauge);
         w.SetFirstImagePath("config/car_gauge.bmp");
         w.m_nMinValue = 20;
         w.m_nMaxValue = 800;
         w.m_nMinAngle = -90;
         w.m_nMaxAngle = 90;
         w.m_nNeedleX = 50;
         w.m_nNeedleY = 60;
         w.m_nNeedleLen = 40;
         w.m_nNeedleThick = 5;
       }},
      {"circle gauge at zero",
       [](CCustomImageObject& w) {
         w.m_nShapeType = K(WidgetKind::CircleGauge);
         w.SetFirstImagePath("g.png");
         w.m_nMinValue = 0;
         w.m_nMaxValue = 0;
         w.m_nMinAngle = 0;
         w.m_nMaxAngle = 0;
         w.m_nNeedleX = 0;
         w.m_nNeedleY = 0;
         w.m_nNeedleLen = 0;
         w.m_nNeedleThick = 0;
       }},
  };
  for (const auto& c : cases) {
    CCustomImageObject widget;
    auto opened = ExpectSetUpRoundTrips(c, widget);
    EXPECT_EQ(opened->GetImage(), widget.m_strPath.empty()
                                      ? PlaceholderPicture()
                                      : kit::Image::FromFile(widget.m_strPath))
        << c.name;
  }
}

TEST(ImageWidget, ReaderTakesPathsAndGaugeKeysWhateverTheKind) {
  CCustomImageObject widget;
  widget.SetFirstImagePath("old.png");
  ASSERT_TRUE(widget.LoadCustomProps(
      "<PATH2>second.png</PATH2><SHAPE_TYPE>2</SHAPE_TYPE><NEEDLE_X>7</NEEDLE_X>"
      "<MIN_ANGLE>-5</MIN_ANGLE>"));
  EXPECT_EQ(widget.m_strPath, "");
  EXPECT_EQ(widget.m_strPath2, "second.png");
  EXPECT_EQ(widget.GetImage(), PlaceholderPicture());
  EXPECT_EQ(widget.m_nShapeType, 2);
  EXPECT_EQ(widget.m_nNeedleX, 7u);
  EXPECT_EQ(widget.m_nMinAngle, -5);
  EXPECT_EQ(widget.m_nMaxAngle, 222);

  CCustomImageObject clamped;
  clamped.LoadCustomProps("<SHAPE_TYPE>99</SHAPE_TYPE><MIN_VALUE>-1</MIN_VALUE>");
  EXPECT_EQ(clamped.m_nShapeType, 13);
  EXPECT_EQ(clamped.m_nMinValue, 4294967295u);
}

TEST(ImageWidget, CopiesCarryEveryField) {
  CCustomImageObject widget(kit::Rect(5, 6, 72, 53));
  widget.m_nShapeType = K(WidgetKind::CircleGauge);
  widget.SetSecondImagePath("two.png");
  widget.SetFirstImagePath("one.png");
  widget.m_bSecondImageView = true;
  widget.m_nMinValue = 1;
  widget.m_nMaxValue = 2;
  widget.m_nMinAngle = 3;
  widget.m_nMaxAngle = 4;
  widget.m_nNeedleX = 5;
  widget.m_nNeedleY = 6;
  widget.m_nNeedleLen = 7;
  widget.m_nNeedleThick = 8;

  std::unique_ptr<kit::DiagramObject> copy(widget.CreateCopy());
  auto* image = dynamic_cast<CCustomImageObject*>(copy.get());
  ASSERT_NE(image, nullptr);
  ExpectSameFields(*image, widget, "CreateCopy");
  EXPECT_EQ(image->GetRect(), kit::Rect(5, 6, 72, 53));
  EXPECT_EQ(image->GetImage(), kit::Image::FromFile("one.png"));
}

// ---------------------------------------------------------------- field tables

// A value of the field that differs from a fresh widget's and survives the
// text (colours go through whole numbers 0 to 255).
template <typename Widget>
void ChangeField(Widget& widget, const WidgetField<Widget>& field) {
  switch (field.type) {
    case FieldType::Bool:
      FieldOf<int>(widget, field) = FieldOf<int>(widget, field) ? FALSE : TRUE;
      break;
    case FieldType::Flag:
      FieldOf<bool>(widget, field) = !FieldOf<bool>(widget, field);
      break;
    case FieldType::Int:
      FieldOf<int>(widget, field) = -FieldOf<int>(widget, field) - 7;
      break;
    case FieldType::UInt:
      FieldOf<unsigned>(widget, field) += 0x10007u;
      break;
    case FieldType::Color:
      FieldOf<kit::Color>(widget, field) = kit::Color::FromRGB(10, 20, 30);
      break;
    case FieldType::Choice:
      FieldOf<std::string>(widget, field) = field.options.back();
      break;
    case FieldType::Picture:
      FieldOf<std::string>(widget, field) = "dir/changed & <1>.png";
      break;
    case FieldType::Kind:
      break;
  }
}

template <typename Widget>
int FirstKindOf(const WidgetField<Widget>& field) {
  for (int kind = 0; kind <= K(WidgetKind::None); ++kind)
    if (field.kinds.Has(kind)) return kind;
  return -1;
}

// Every stored field of every table, changed on a widget of a kind it
// belongs to, is written under its tag and read back into its member, and
// nothing else of the widget changes on the way.
template <typename Widget>
void ExpectEveryTaggedFieldRoundTrips() {
  for (const auto& field : Widget::Fields()) {
    if (field.stored == Stored::Never || field.type == FieldType::Kind) continue;
    SCOPED_TRACE(field.tag);
    const int kind = FirstKindOf(field);
    ASSERT_GE(kind, 0);
    Widget widget;
    widget.m_nShapeType = kind;
    ChangeField(widget, field);
    std::string text;
    auto opened = SaveAndOpen(widget, &text);
    EXPECT_NE(text.find(std::string("<") + field.tag + ">"), std::string::npos) << text;
    ExpectSameFields(*opened, widget, text);
  }
}

TEST(WidgetFields, EveryTaggedFieldRoundTripsUnderItsTag) {
  ExpectEveryTaggedFieldRoundTrips<CVeskCustom>();
  ExpectEveryTaggedFieldRoundTrips<CCustomImageObject>();
}

// The tables hold together: a row is stored exactly when it has a tag, no
// tag is written twice, every pane row has its label and help text and the
// settings its type needs, and no kind shows two rows of one identifier.
template <typename Widget>
void ExpectTableHoldsTogether() {
  std::set<std::string> tags;
  int kindRows = 0;
  for (const auto& field : Widget::Fields()) {
    SCOPED_TRACE(field.tag ? field.tag : field.label);
    EXPECT_EQ(field.tag == nullptr, field.stored == Stored::Never);
    if (field.tag != nullptr) {
      EXPECT_TRUE(tags.insert(field.tag).second);
    }
    if (field.type == FieldType::Kind) {
      ++kindRows;
      EXPECT_EQ(field.stored, Stored::Always);
      EXPECT_EQ(field.id, kNoPaneRow);
      continue;
    }
    if (field.id == kNoPaneRow) continue;
    EXPECT_NE(field.label, nullptr);
    EXPECT_NE(field.help, nullptr);
    EXPECT_GE(FirstKindOf(field), 0) << "a pane row that no kind shows";
    EXPECT_FALSE(field.kinds.Has(K(WidgetKind::None)));
    if (field.type == FieldType::Picture) {
      EXPECT_NE(field.filter, nullptr);
    }
    if (field.type == FieldType::Choice) {
      EXPECT_FALSE(field.options.empty());
    }
  }
  EXPECT_EQ(kindRows, 1);
  for (int kind = 0; kind <= K(WidgetKind::None); ++kind) {
    std::set<int> ids;
    for (const auto& field : Widget::Fields()) {
      if (field.id != kNoPaneRow && field.kinds.Has(kind)) {
        EXPECT_TRUE(ids.insert(field.id).second) << "kind " << kind << " id " << field.id;
      }
    }
  }
}

TEST(WidgetFields, TablesHoldTogether) {
  ExpectTableHoldsTogether<CVeskCustom>();
  ExpectTableHoldsTogether<CCustomImageObject>();
}

}  // namespace
