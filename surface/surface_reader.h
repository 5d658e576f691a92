// Reading a .kzs surface file back into a bitmap (QImage) in the pixel form
// it was stored in: 8-bit indices with the palette (Indexed8), RGB565
// (RGB16), 32-bit words without alpha (RGB32) and with alpha (ARGB32, not
// premultiplied). Raw and run-length files are both read. Any file that does
// not hold what its header promises gives a null image; nothing is
// allocated for a header that the file's length cannot match, nor for a
// run-length picture wider or higher than SURF_MAX_DIMENSION (no writer
// makes one).
#pragma once

#include "surface/surface_format.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <string>

namespace surface {

// The surface file at `path` as a bitmap; a null image when the file cannot
// be read or is not a well-formed surface.
QImage LoadSurfaceBitmap(const std::string& path);

// The same for a whole file held in memory.
QImage DecodeSurfaceBitmap(const std::uint8_t* data, std::size_t size);

// Bytes per pixel of a bitmap from the reader: 1 (8 bpp), 2 (16), 4 (24, 32).
int SurfaceBitmapBytesPerPixel(const QImage& bitmap);

}  // namespace surface
