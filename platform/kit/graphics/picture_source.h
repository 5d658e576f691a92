// Decoding of kit pictures into QImages for the graphics managers: files by
// path (in the program's character set) and the program's own pictures by
// resource number. Decoded pictures are kept while their file is unchanged.
#pragma once

#include "platform/kit/model/values.h"

#include <QImage>

namespace kit {

// The decoded picture, or a null QImage when the image names nothing that
// can be decoded.
QImage DecodePicture(const Image& image);

// The size the picture is drawn at: its destination size when one is set,
// else its decoded size; 0 x 0 when it cannot be decoded.
Size PictureSize(const Image& image);

}  // namespace kit
