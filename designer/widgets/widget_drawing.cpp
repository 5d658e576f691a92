// OnDraw and OnDrawText of the widget classes: every drawn kind in its own
// look, the image widgets' pictures and the circle gauge's needle.
#include "designer/widgets/widget_drawing.h"

#include "designer/widgets/widget_geometry.h"
#include "designer/widgets/widgets.h"
#include "platform/kit/graphics/graphics_manager.h"
#include "platform/kit/graphics/image_resources.h"
#include "platform/kit/graphics/object_drawer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace designer {

namespace widget_pictures {
extern const unsigned char kPlaceholderPng[];
extern const std::size_t kPlaceholderPngSize;
extern const unsigned char kGaugePng[];
extern const std::size_t kGaugePngSize;
}  // namespace widget_pictures

namespace widget_drawing {

kit::Brush ButtonGradient() { return kit::Brush(kButtonDark, kButtonLight, kit::gradient::kVertical); }

void RegisterWidgetPictures() {
  static std::once_flag once;
  std::call_once(once, [] {
    kit::RegisterImageResource(kPlaceholderPictureId,
                               {widget_pictures::kPlaceholderPng, widget_pictures::kPlaceholderPngSize});
    kit::RegisterImageResource(kGaugePictureId,
                               {widget_pictures::kGaugePng, widget_pictures::kGaugePngSize});
  });
}

}  // namespace widget_drawing

namespace {

// The pictures are there from start-up: this file is linked wherever a
// widget class is, since it holds their drawing.
const bool kPicturesRegistered = (widget_drawing::RegisterWidgetPictures(), true);

using kit::Brush;
using kit::GraphicsManager;
using kit::Point;
using kit::Rect;
using namespace widget_drawing;
namespace geo = widget_geometry;

// Fill with the button gradient, outline black 0.8.
void DrawButtonFace(GraphicsManager* gm, const Rect& rect) {
  gm->FillRectangle(rect, ButtonGradient());
  gm->DrawRectangle(rect, Brush(kBlack), 0.8);
}

// A scroll bar button with its arrow head.
void DrawScrollButton(GraphicsManager* gm, const Rect& rect, geo::ArrowDirection direction) {
  DrawButtonFace(gm, rect);
  const geo::ButtonArrow arrow =
      geo::ScrollButtonArrow(direction, rect.left, rect.top, rect.right, rect.bottom);
  gm->DrawArrowHead(arrow.tail, arrow.head, arrow.size, Brush(kBlack), Brush(kBlack), 150.0, 2);
}

// The thumb routine: the button face and its grip lines.
void DrawThumb(GraphicsManager* gm, const Rect& rect, bool vertical) {
  DrawButtonFace(gm, rect);
  for (const geo::GripLine& line :
       geo::ThumbGripLines(rect.left, rect.top, rect.right, rect.bottom, vertical))
    gm->DrawLine(line.from, line.to, Brush(line.dark ? kGripDark : kGripLight), 1.0);
}

// The scroll bar routine: face, two buttons with arrows and the thumb at the
// start of the track. A total count of 0 leaves the thumb out (its length
// would divide by zero).
void DrawScrollBar(GraphicsManager* gm, const Rect& r, bool vertical, std::uint32_t total,
                   std::uint32_t view) {
  const double length = vertical ? r.Height() : r.Width();
  const std::uint32_t s = geo::ScrollButtonSize(length);
  gm->FillRectangle(r, Brush(kWhite));
  gm->DrawRectangle(r, Brush(kBlack), 0.8);
  if (vertical) {
    DrawScrollButton(gm, Rect(r.left, r.top, r.right, r.top + s), geo::ArrowDirection::Up);
    DrawScrollButton(gm, Rect(r.left, r.bottom - s, r.right, r.bottom), geo::ArrowDirection::Down);
  } else {
    DrawScrollButton(gm, Rect(r.left, r.top, r.left + s, r.bottom), geo::ArrowDirection::Left);
    DrawScrollButton(gm, Rect(r.right - s, r.top, r.right, r.bottom), geo::ArrowDirection::Right);
  }
  const std::optional<double> thumb = geo::ScrollThumbLength(length, s, view, total);
  if (!thumb) return;
  const double start = (vertical ? r.top : r.left) + s + 2.0;
  if (vertical)
    DrawThumb(gm, Rect(r.left + 2, start, r.right - 2, start + *thumb), true);
  else
    DrawThumb(gm, Rect(start, r.top + 2, start + *thumb, r.bottom - 2), false);
}

// ---------------------------------------------------------------- the drawn kinds

// Kind 0: a rounded rectangle in the button gradient with a black outline,
// and the caption.
void DrawButton(CVeskCustom& w, GraphicsManager* gm, const Rect& clip) {
  const Rect r = w.GetRect();
  const double radius = 5.0 * w.GetScaleRatio();
  gm->FillRoundedRectangle(r, radius, radius, ButtonGradient());
  gm->DrawRoundedRectangle(r, radius, radius, Brush(kBlack), 0.8);
  w.OnDrawText(gm, clip);
}

// Kind 6: the same rounded rectangle, white without an outline, and the
// caption.
void DrawLabel(CVeskCustom& w, GraphicsManager* gm, const Rect& clip) {
  const Rect r = w.GetRect();
  const double radius = 5.0 * w.GetScaleRatio();
  gm->FillRoundedRectangle(r, radius, radius, Brush(kWhite));
  w.OnDrawText(gm, clip);
}

// The 16 x 16 square of a check box or radio button at the widget's left
// edge, vertically centred. Its inside is not filled.
Rect CheckSquare(const Rect& r) {
  const double y1 = geo::CheckSquareTop(r.top, r.bottom);
  return Rect(r.left, y1, r.left + 16, y1 + 16);
}

// The caption of a check box or radio button starts 20 pixels right of the
// widget's edge: the edge is moved for the text and back.
void DrawCaptionBesideSquare(CVeskCustom& w, GraphicsManager* gm, const Rect& clip) {
  const Rect r = w.GetRect();
  Rect shifted = r;
  shifted.left += 20;
  w.SetRect(shifted, false);
  w.OnDrawText(gm, clip);
  w.SetRect(r, false);
}

// Kind 3: the square's outline, with a round light blue check mark inside
// when checked, and the caption beside it.
void DrawCheckBox(CVeskCustom& w, GraphicsManager* gm, const Rect& clip) {
  const Rect box = CheckSquare(w.GetRect());
  if (w.m_bChecked) {
    const double x1 = box.left + 4, x2 = box.left + 12, ya = box.top + 4, yb = box.top + 12;
    kit::StrokeStyle round;
    round.startCap = round.endCap = round.dashCap = kit::stroke::kCapRound;
    round.lineJoin = kit::stroke::kJoinRound;
    round.miterLimit = 10.0f;
    round.dashStyle = kit::stroke::kDashSolid;
    gm->DrawPolyline({{x1, (ya + yb) / 2}, {(x1 + x2) / 2, yb}, {x2, ya}}, Brush(kLightBlue), 2.6,
                     &round);
  }
  gm->DrawRectangle(box, Brush(kBlack), 1.6);
  DrawCaptionBesideSquare(w, gm, clip);
}

// Kind 4: the circle in the square, with a light blue dot when checked, and
// the caption beside it.
void DrawRadioButton(CVeskCustom& w, GraphicsManager* gm, const Rect& clip) {
  const Rect box = CheckSquare(w.GetRect());
  const Point centre{box.left + 8, box.top + 8};
  if (w.m_bChecked) gm->FillEllipse(centre, 5, 5, Brush(kLightBlue));
  gm->DrawEllipse(centre, 8, 8, Brush(kBlack), 1.6);
  DrawCaptionBesideSquare(w, gm, clip);
}

// Kind 9: a white box, half of it filled with the bar colour (the lower
// half of a vertical bar), white separators across the bar when divided,
// and the text.
void DrawProgressBar(CVeskCustom& w, GraphicsManager* gm, const Rect& clip) {
  const Rect r = w.GetRect();
  const double L = r.left, T = r.top, R = r.right, B = r.bottom;
  const double W = R - L, H = B - T;
  gm->FillRectangle(r, Brush(kWhite));
  gm->DrawRectangle(r, Brush(kBlack), 0.8);
  const Rect bar = w.m_bVertical ? Rect(L + 2, (T + B) / 2 - 2, R - 2, B - 2)
                                 : Rect(L + 2, T + 2, (L + R) / 2, B - 2);
  gm->FillRectangle(bar, Brush(w.m_clrBar));
  if (w.m_bDivide) {
    if (w.m_bVertical) {
      for (int i = 0; i < 5; ++i) {
        const double y = bar.top + i * H / 10;
        gm->FillRectangle(Rect(bar.left, y, bar.right, y + H / 40), Brush(kWhite));
      }
    } else {
      for (int i = 0; i < 10; ++i) {
        const double x = L + 2 + i * W / 10;
        gm->FillRectangle(Rect(x, bar.top, x + W / 40, bar.bottom), Brush(kWhite));
      }
    }
  }
  w.OnDrawText(gm, clip);
}

// Kind 8: the scroll bar routine with the widget's own counts; no text.
void DrawScrollBarWidget(CVeskCustom& w, GraphicsManager* gm) {
  DrawScrollBar(gm, w.GetRect(), w.m_bVertical, static_cast<std::uint32_t>(w.m_nTotalCount),
                static_cast<std::uint32_t>(w.m_nViewCount));
}

// Kind 7: a grey track, the thumb at its start and the ticks on the sides
// the tick type names; no text. A negative count draws no ticks; the track
// and thumb still stand.
void DrawSlider(CVeskCustom& w, GraphicsManager* gm) {
  const Rect r = w.GetRect();
  const double L = r.left, T = r.top, R = r.right, B = r.bottom;
  const double W = R - L, H = B - T;
  const std::int64_t n = w.m_nTickCount;
  const bool both = w.m_strTickType == "Both";
  const bool nearSide = both || w.m_strTickType == "Top_Left";
  const bool farSide = both || w.m_strTickType == "Bottom_Right";
  const Brush tick(w.m_clrTick);
  if (w.m_bVertical) {
    const double cx = L + W / 2;
    const Rect track(cx, T + 5, cx + 2, B);
    gm->FillRectangle(track, Brush(kTrackGrey));
    gm->DrawRectangle(track, Brush(kBlack), 0.8);
    DrawThumb(gm, Rect(L + 8, T, R - 8, T + 10), true);
    for (double y : geo::SliderTickPositions(T + 5, H - 5, B, n)) {
      if (nearSide) gm->DrawLine({L, y}, {L + 8, y}, tick, 1.0);
      if (farSide) gm->DrawLine({R - 8, y}, {R, y}, tick, 1.0);
    }
  } else {
    const double cy = T + H / 2;
    const Rect track(L + 5, cy, R - 5, cy + 2);
    gm->FillRectangle(track, Brush(kTrackGrey));
    gm->DrawRectangle(track, Brush(kBlack), 0.8);
    DrawThumb(gm, Rect(L, T + 8, L + 10, B - 8), false);
    for (double x : geo::SliderTickPositions(L + 5, W - 5, R - 5, n)) {
      if (nearSide) gm->DrawLine({x, T}, {x, T + 8}, tick, 1.0);
      if (farSide) gm->DrawLine({x, B - 8}, {x, B}, tick, 1.0);
    }
  }
}

// Kind 5: the list area in the background colour, a scroll bar of fixed
// counts at the right, and the rows of the items in the list area.
void DrawListBox(CVeskCustom& w, GraphicsManager* gm) {
  const Rect r = w.GetRect();
  const Rect list(r.left, r.top, r.right - 30, r.bottom);
  gm->FillRectangle(list, Brush(w.m_clrBackground));
  gm->DrawRectangle(list, w.GetOutlineBrush(), 1.0);
  DrawScrollBar(gm, Rect(r.right - 30, r.top, r.right, r.bottom), true, 10, 5);
  w.OnDrawText(gm, list);
  w.UpdateConnectionPoints();
}

// Kind 11: a framed steel gradient with the scale's ticks (major ones
// twice as long), the labels of major values and a blue marker at the
// minimum's end, which is the bottom of a vertical gauge and the left of a
// horizontal one; all black, no other text.
void DrawBarGauge(CVeskCustom& w, GraphicsManager* gm) {
  const Rect r = w.GetRect();
  const double L = r.left, T = r.top, R = r.right, B = r.bottom;
  const double W = R - L, H = B - T;
  const Brush black(kBlack);
  const std::uint32_t ts = static_cast<std::uint32_t>(w.m_nTickSize);
  kit::TextFormat labelFormat;
  labelFormat.alignHorz = 0;
  labelFormat.clipping = true;
  gm->DrawRectangle(r, black, 1.0);
  const Rect inner(L + 1, T + 1, R - 1, B - 1);
  const int x0 = geo::TruncateToInt(L + 10);
  const int y0 = geo::TruncateToInt(T + 10);
  // Tick ends in the 32-bit unsigned arithmetic of the tick size.
  auto reach = [&](int from, std::uint32_t times) {
    return static_cast<double>(static_cast<std::uint32_t>(from) + times * ts);
  };
  auto scaleOver = [&](double span, const geo::LabelExtent& labelExtent) {
    return geo::BarGaugeScale(w.m_nMinValue, w.m_nMaxValue, w.m_nTickStep, w.m_nTickMajorStep,
                              span, labelExtent);
  };
  if (w.m_bVertical) {
    gm->FillRectangle(inner, Brush(kGaugeLight, kGaugeSteel, kit::gradient::kVertical));
    // A label takes its text's height, at most its row of 18: rows of
    // text may touch.
    const geo::GaugeScale scale = scaleOver(H - 20, [&](std::int64_t v) {
      return std::min(gm->MeasureText(std::to_string(v), labelFormat).height, 18.0);
    });
    const double d = scale.spacing;
    for (const geo::ScaleTick& t : scale.ticks) {
      const double y = y0 + static_cast<double>(scale.intervals - t.index) * d;
      gm->DrawLine({static_cast<double>(x0), y}, {reach(x0, t.major ? 2 : 1), y}, black, 1.0);
    }
    for (const geo::ScaleTick& t : scale.ticks) {
      if (!t.label) continue;
      const double off = t.index * d;
      gm->DrawText(std::to_string(t.value), Rect(L + reach(0, 2) + 20, B - 18 - off, R, B - off),
                   labelFormat, black);
    }
    gm->DrawPolygon({{L + 5, B - 19}, {L + 19, B - 10}, {L + 5, B - 1}}, Brush(kBlue), black);
  } else {
    gm->FillRectangle(inner, Brush(kGaugeLight, kGaugeSteel, kit::gradient::kHorizontal));
    // A label takes its text's width, at most its clipping rectangle's 30,
    // and a gap before the next.
    const geo::GaugeScale scale = scaleOver(W - 20, [&](std::int64_t v) {
      return std::min(gm->MeasureText(std::to_string(v), labelFormat).width, 30.0) +
             geo::kLabelGap;
    });
    const double d = scale.spacing;
    for (const geo::ScaleTick& t : scale.ticks) {
      const double x = x0 + t.index * d;
      gm->DrawLine({x, static_cast<double>(y0)}, {x, reach(y0, t.major ? 2 : 1)}, black, 1.0);
    }
    for (const geo::ScaleTick& t : scale.ticks) {
      if (!t.label) continue;
      const double off = t.index * d;
      gm->DrawText(std::to_string(t.value),
                   Rect(L + 10 + off - 8, T + reach(0, 2) + 20, L + 40 + off - 8, B), labelFormat,
                   black);
    }
    gm->DrawPolygon({{L + 19, T + 5}, {L + 10, T + 19}, {L + 1, T + 5}}, Brush(kBlue), black);
  }
}

// The body of a drawn widget by its kind. The image kinds are drawn by
// CCustomImageObject; a drawn widget of one of them, or of kind 13, draws
// nothing.
void DrawBody(CVeskCustom& w, GraphicsManager* gm, const Rect& clip) {
  switch (static_cast<WidgetKind>(w.m_nShapeType)) {
    case WidgetKind::Button: DrawButton(w, gm, clip); break;
    case WidgetKind::Label: DrawLabel(w, gm, clip); break;
    case WidgetKind::CheckBox: DrawCheckBox(w, gm, clip); break;
    case WidgetKind::RadioButton: DrawRadioButton(w, gm, clip); break;
    case WidgetKind::ProgressBar: DrawProgressBar(w, gm, clip); break;
    case WidgetKind::ScrollBar: DrawScrollBarWidget(w, gm); break;
    case WidgetKind::Slider: DrawSlider(w, gm); break;
    case WidgetKind::ListBox: DrawListBox(w, gm); break;
    case WidgetKind::BarGauge: DrawBarGauge(w, gm); break;
    default: break;
  }
}

}  // namespace

// ---------------------------------------------------------------- CVeskCustom

void CVeskCustom::OnDraw(kit::GraphicsManager* gm, const kit::Rect& clip, unsigned flags) {
  if (gm != nullptr && (flags & kit::kDrawStatic) != 0) DrawBody(*this, gm, clip);
  SetChanged(false, false);
}

void CVeskCustom::OnDrawText(kit::GraphicsManager* gm, const kit::Rect& rect) {
  if (gm == nullptr) return;
  if (m_nShapeType != static_cast<int>(WidgetKind::ListBox)) {
    const Rect textRect = kit::Inset(GetRect(), 2.0);
    if (!kit::Meets(textRect, rect)) return;
    for (int i = 0; i < GetTextItemCount(); ++i) GetTextItem(i)->Draw(gm, textRect, rect);
    return;
  }
  // List Box: one row per item, 10 pixels apart, while rows start above the
  // bottom of the row area.
  const Rect rows = kit::Inset(rect, 2.0);
  if (rows.IsEmpty()) return;
  gm->SetClipRect(rows, kit::ClipMode::Replace);
  double y = rows.top;
  for (int i = 0; i < GetTextItemCount(); ++i) {
    kit::TextItem* item = GetTextItem(i);
    const kit::Size size = item->Measure(gm);
    item->Draw(gm, Rect(rows.left, y, rows.right, y + size.height), rows);
    y += size.height + 10;
    if (y >= rows.bottom) break;
  }
  gm->ReleaseClipArea();
}

// ---------------------------------------------------------------- CCustomImageObject

void CCustomImageObject::OnDraw(kit::GraphicsManager* gm, const kit::Rect& clip, unsigned flags) {
  RegisterWidgetPictures();
  // A picture file that is missing or cannot be decoded is not drawn; the
  // fill and the outline still are, so the design does not look complete
  // when its export would fail. The placeholder is only for a widget whose
  // picture is not set.
  kit::DiagramImageObject::OnDraw(gm, clip, flags);
  if (gm != nullptr && m_nShapeType == static_cast<int>(WidgetKind::CircleGauge)) {
    const Rect& r = GetRect();
    const auto needle =
        geo::NeedlePolygon(r.left, r.top, m_nNeedleX, m_nNeedleY, m_nMinAngle, m_nNeedleLen);
    gm->DrawPolygon({needle.begin(), needle.end()}, Brush(kNeedleRed), Brush(kTrackGrey));
  }
  SetChanged(false, false);
}

}  // namespace designer
