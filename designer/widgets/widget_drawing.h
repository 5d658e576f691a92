// Drawing of the designer's widgets: the named colours and brushes their
// looks are made of, and the program's built-in pictures. The drawing itself
// is CVeskCustom::OnDraw / OnDrawText and CCustomImageObject::OnDraw.
#pragma once

#include "platform/kit/model/values.h"

namespace designer {

namespace widget_drawing {

inline constexpr kit::Color kBlack = kit::Color::FromRGB(0, 0, 0);
inline constexpr kit::Color kWhite = kit::Color::FromRGB(255, 255, 255);
inline constexpr kit::Color kLightBlue = kit::Color::FromRGB(173, 216, 230);
inline constexpr kit::Color kTrackGrey = kit::Color::FromRGB(211, 211, 211);
inline constexpr kit::Color kButtonLight = kit::Color::FromRGB(250, 250, 250);
inline constexpr kit::Color kButtonDark = kit::Color::FromRGB(175, 175, 175);
inline constexpr kit::Color kGripDark = kit::Color::FromRGB(140, 140, 140);
inline constexpr kit::Color kGripLight = kit::Color::FromRGB(210, 210, 210);
inline constexpr kit::Color kGaugeLight = kit::Color::FromRGB(253, 252, 251);
inline constexpr kit::Color kGaugeSteel = kit::Color::FromRGB(177, 197, 222);
inline constexpr kit::Color kBlue = kit::Color::FromRGB(0, 0, 255);
inline constexpr kit::Color kNeedleRed = kit::Color::FromRGB(255, 0, 0);

// Gradient kind 1 from button dark (bottom) to button light (top).
kit::Brush ButtonGradient();

// Registers the built-in pictures (the placeholder under
// kPlaceholderPictureId, the gauge under kGaugePictureId) with the kit's
// picture resources. Done at start-up in every program that holds the widget
// classes; safe to call again.
void RegisterWidgetPictures();

}  // namespace widget_drawing

}  // namespace designer
