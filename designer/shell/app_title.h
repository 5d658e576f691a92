// The designer's title: the frame's caption and the caption of its message
// boxes.
#pragma once

namespace designer {

inline constexpr const char* kDesignerTitle = "Vesk Designer";

}  // namespace designer
