// The tags of the widgets' custom properties: each tag name is written once
// here, and every widget kind has its table of the tags its custom
// properties hold. The widgets' field rows write and read them and the C
// exporter reads them by these names, so a misspelt tag does not compile.
#pragma once

namespace designer {

namespace custom_tag {
inline constexpr char kCustomProps[] = "CUSTOM_PROPS";  // the element item holding them

inline constexpr char kShapeType[] = "SHAPE_TYPE";
inline constexpr char kPath[] = "PATH";
inline constexpr char kPath2[] = "PATH2";
inline constexpr char kVertical[] = "VERTICAL";
inline constexpr char kBackgroundColor[] = "BG_COLOR";
inline constexpr char kSelectedItemColor[] = "SEL_ITEM_COLOR";
inline constexpr char kSelectedBackgroundColor[] = "SEL_BG_COLOR";
inline constexpr char kTickType[] = "TICK_TYPE";
inline constexpr char kTickCount[] = "TICK_COUNT";
inline constexpr char kTickColor[] = "TICK_COLOR";
inline constexpr char kTotalCount[] = "TOTAL_COUNT";
inline constexpr char kViewCount[] = "VIEW_COUNT";
inline constexpr char kDivide[] = "DIVIDE";
inline constexpr char kBarColor[] = "BAR_COLOR";
inline constexpr char kMinValue[] = "MIN_VALUE";
inline constexpr char kMaxValue[] = "MAX_VALUE";
inline constexpr char kTickSize[] = "TICK_SIZE";
inline constexpr char kTickStep[] = "TICK_STEP";
inline constexpr char kTickMajorStep[] = "TICK_MAJOR_STEP";
inline constexpr char kMinAngle[] = "MIN_ANGLE";
inline constexpr char kMaxAngle[] = "MAX_ANGLE";
inline constexpr char kNeedleX[] = "NEEDLE_X";
inline constexpr char kNeedleY[] = "NEEDLE_Y";
inline constexpr char kNeedleLength[] = "NEEDLE_LEN";
inline constexpr char kNeedleThickness[] = "NEEDLE_THICK";
}  // namespace custom_tag

// The tables, one per widget kind (Button, Check Box and Radio Button hold
// the kind alone; Label the kind alone too).
struct KindTags {
  static constexpr const char* ShapeType = custom_tag::kShapeType;
};

// Image Button and Toggle Button: the first and second picture.
struct ImageButtonTags : KindTags {
  static constexpr const char* Path = custom_tag::kPath;
  static constexpr const char* Path2 = custom_tag::kPath2;
};
using ToggleButtonTags = ImageButtonTags;

struct PictureTags : KindTags {
  static constexpr const char* Path = custom_tag::kPath;
};

struct ListBoxTags : KindTags {
  static constexpr const char* BackgroundColor = custom_tag::kBackgroundColor;
  static constexpr const char* SelectedItemColor = custom_tag::kSelectedItemColor;
  static constexpr const char* SelectedBackgroundColor = custom_tag::kSelectedBackgroundColor;
};

struct SliderTags : KindTags {
  static constexpr const char* Vertical = custom_tag::kVertical;
  static constexpr const char* TickType = custom_tag::kTickType;
  static constexpr const char* TickCount = custom_tag::kTickCount;
  static constexpr const char* TickColor = custom_tag::kTickColor;
};

struct ScrollBarTags : KindTags {
  static constexpr const char* Vertical = custom_tag::kVertical;
  static constexpr const char* TotalCount = custom_tag::kTotalCount;
  static constexpr const char* ViewCount = custom_tag::kViewCount;
};

struct ProgressBarTags : KindTags {
  static constexpr const char* Vertical = custom_tag::kVertical;
  static constexpr const char* Divide = custom_tag::kDivide;
  static constexpr const char* BarColor = custom_tag::kBarColor;
};

// A Bar Gauge's PATH is read by the exporter only (a hand-written file may
// give one); the designer writes none.
struct BarGaugeTags : KindTags {
  static constexpr const char* Path = custom_tag::kPath;
  static constexpr const char* Vertical = custom_tag::kVertical;
  static constexpr const char* MinValue = custom_tag::kMinValue;
  static constexpr const char* MaxValue = custom_tag::kMaxValue;
  static constexpr const char* TickSize = custom_tag::kTickSize;
  static constexpr const char* TickStep = custom_tag::kTickStep;
  static constexpr const char* TickMajorStep = custom_tag::kTickMajorStep;
};

struct CircleGaugeTags : KindTags {
  static constexpr const char* Path = custom_tag::kPath;
  static constexpr const char* MinValue = custom_tag::kMinValue;
  static constexpr const char* MaxValue = custom_tag::kMaxValue;
  static constexpr const char* MinAngle = custom_tag::kMinAngle;
  static constexpr const char* MaxAngle = custom_tag::kMaxAngle;
  static constexpr const char* NeedleX = custom_tag::kNeedleX;
  static constexpr const char* NeedleY = custom_tag::kNeedleY;
  static constexpr const char* NeedleLength = custom_tag::kNeedleLength;
  static constexpr const char* NeedleThickness = custom_tag::kNeedleThickness;
};

}  // namespace designer
