// Kit values shared by the diagram model, the graphics manager and the tagged
// text: colours of four doubles, points, sizes and rectangles (doubles for
// the canvas, ints for the stored forms), brushes (solid or two-colour
// gradient, optional texture picture), pictures, text formats and stroke
// styles. Plain value types without Qt.
#pragma once

#include <string>

namespace kit {

// Red, green, blue, alpha, each 0.0 to 1.0. All four 0.0 counts as "no colour".
struct Color {
  double r = 0.0;
  double g = 0.0;
  double b = 0.0;
  double a = 0.0;

  constexpr Color() = default;
  constexpr Color(double red, double green, double blue, double alpha = 1.0)
      : r(red), g(green), b(blue), a(alpha) {}
  // From 0-255 components (opaque unless told).
  static constexpr Color FromRGB(int red, int green, int blue, double alpha = 1.0) {
    return Color(red / 255.0, green / 255.0, blue / 255.0, alpha);
  }
  constexpr bool IsNull() const { return r == 0.0 && g == 0.0 && b == 0.0 && a == 0.0; }
  friend constexpr bool operator==(const Color&, const Color&) = default;
};

struct Point {
  double x = 0.0;
  double y = 0.0;
  friend constexpr bool operator==(const Point&, const Point&) = default;
};

// A size of doubles ("double size" of the stored forms).
struct Size {
  double width = 0.0;
  double height = 0.0;
  friend constexpr bool operator==(const Size&, const Size&) = default;
};

// Left, top, right, bottom in canvas pixels.
struct Rect {
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;

  constexpr Rect() = default;
  constexpr Rect(double l, double t, double r, double b) : left(l), top(t), right(r), bottom(b) {}
  constexpr double Width() const { return right - left; }
  constexpr double Height() const { return bottom - top; }
  // Empty when the width or the height is 0 or less.
  constexpr bool IsEmpty() const { return Width() <= 0.0 || Height() <= 0.0; }
  constexpr bool Contains(const Point& p) const {
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
  }
  constexpr void Offset(double dx, double dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
  }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// Integer forms, as stored in design documents.
struct IntPoint {
  int x = 0;
  int y = 0;
  friend constexpr bool operator==(const IntPoint&, const IntPoint&) = default;
};

struct IntSize {
  int cx = 0;
  int cy = 0;
  friend constexpr bool operator==(const IntSize&, const IntSize&) = default;
};

struct IntRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend constexpr bool operator==(const IntRect&, const IntRect&) = default;
};

// A picture: a numbered resource of the program (with an optional type
// text) or a file path, with its drawing settings. Decoding and drawing it
// are the graphics side's business; the model only carries the values.
struct Image {
  unsigned resourceId = 0;   // 0: no resource
  std::string resourceType;  // empty: no type
  std::string path;          // file path, empty when none
  IntSize iconSize;
  bool alphaIcon = false;
  bool ignoreAlphaBitmap = false;
  bool mapTo3D = false;
  double lightRatio = 1.0;   // 0.0 to 3.0
  Color themeColor;          // all 0.0: none
  Size destSize;             // 0, 0: the picture's own size

  static Image FromResource(unsigned id, std::string type = {}) {
    Image image;
    image.SetResource(id, std::move(type));
    return image;
  }
  static Image FromFile(std::string filePath) {
    Image image;
    image.SetPath(std::move(filePath));
    return image;
  }
  // Points the picture at a resource; the file path is dropped.
  void SetResource(unsigned id, std::string type = {}) {
    resourceId = id;
    resourceType = std::move(type);
    path.clear();
  }
  // Points the picture at a file; the resource is dropped.
  void SetPath(std::string filePath) {
    path = std::move(filePath);
    resourceId = 0;
    resourceType.clear();
  }
  // Empty when it names no resource and no file.
  bool IsEmpty() const { return resourceId == 0 && path.empty(); }
  friend bool operator==(const Image&, const Image&) = default;
};

// A brush: type 0 is a solid colour (color1, color2 unused); types 1 to 18 are the kit's
// two-colour gradient kinds, from color1 to color2. Kind 1 runs vertically
// (color1 at the bottom), kind 2 horizontally (color1 at the left).
struct Brush {
  int type = 0;
  Color color1;
  Color color2;
  double opacity = 1.0;  // 0.0 to 1.0
  Image texture;         // optional texture picture
  bool watermark = false;

  Brush() = default;
  explicit Brush(const Color& color, double opacityValue = 1.0)
      : color1(color), opacity(opacityValue) {}
  Brush(const Color& from, const Color& to, int gradientType, double opacityValue = 1.0)
      : type(gradientType), color1(from), color2(to), opacity(opacityValue) {}

  void SetColor(const Color& color, double opacityValue = 1.0) {
    type = 0;
    color1 = color;
    color2 = Color();
    opacity = opacityValue;
  }
  void SetColors(const Color& from, const Color& to, int gradientType, double opacityValue = 1.0) {
    type = gradientType;
    color1 = from;
    color2 = to;
    opacity = opacityValue;
  }
  // Gives the brush a texture picture; the colour goes with it as the
  // colour under the texture.
  void SetTextureImage(const Image& image, const Color& color, bool isWatermark) {
    texture = image;
    color1 = color;
    watermark = isWatermark;
  }
  bool IsGradient() const { return type != 0; }
  // Empty: solid, both colours all 0.0 and no texture.
  bool IsEmpty() const {
    return type == 0 && color1.IsNull() && color2.IsNull() && texture.IsEmpty();
  }
  friend bool operator==(const Brush&, const Brush&) = default;
};

// Text format. Horizontal alignment 0 leading, 1 trailing, 2 centre; the
// vertical alignment likewise (0 top, 1 bottom, 2 centre). An empty family
// or a size of 0 means "the default font".
struct TextFormat {
  std::string family;
  float size = 0.0f;
  int weight = 400;
  int style = 0;
  std::string locale;
  int alignHorz = 0;
  int alignVert = 0;
  bool underline = false;
  bool strikethrough = false;
  bool wordWrap = false;
  bool clipping = false;
  double angle = 0.0;  // degrees

  TextFormat() = default;
  TextFormat(std::string fontFamily, float fontSize, int fontWeight = 400, int fontStyle = 0,
             std::string fontLocale = {})
      : family(std::move(fontFamily)),
        size(fontSize),
        weight(fontWeight),
        style(fontStyle),
        locale(std::move(fontLocale)) {}
  friend bool operator==(const TextFormat&, const TextFormat&) = default;
};

// Stroke style; the default has all numbers 0, miter limit 10 and offset 0.
struct StrokeStyle {
  int startCap = 0;
  int endCap = 0;
  int dashCap = 0;
  int lineJoin = 0;
  float miterLimit = 10.0f;
  int dashStyle = 0;
  float dashOffset = 0.0f;
  friend bool operator==(const StrokeStyle&, const StrokeStyle&) = default;
};

}  // namespace kit
