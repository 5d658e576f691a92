// The record encoders of the frame packer: a decoded frame re-encoded as a
// JPEG picture, or written as a surface image in the .kzs layout. The
// surface variant differs from TileBake's writer: 24-bit frames always
// become RGB565, it never run-length encodes, and it writes into memory.
#pragma once

#include "movie/frame_packer.h"
#include "platform/image/picture.h"

#include <cstdint>
#include <vector>

namespace movie {

// Appends one surface image (header and raw pixel block) of `picture` to
// `stream`. TooLarge, with nothing written, when the frame is wider or
// higher than 4096; Failed, with nothing written, for a depth other than 8,
// 24 or 32.
FrameEncodeStatus WriteSurfaceFrame(const platform::Picture& picture, std::vector<uint8_t>& stream);

// Decodes the sample and re-encodes it as JPEG with the encoder's defaults.
// WrongSize, with nothing written, when the decoded frame is not of the
// `expected` size (unless that is 0 x 0).
FrameEncodeStatus EncodeJpegFrame(const uint8_t* data, size_t size, std::vector<uint8_t>& out,
                                  FrameSize expected = {});
// Decodes the sample and writes it as a surface image; WrongSize as above.
FrameEncodeStatus EncodeSurfaceFrame(const uint8_t* data, size_t size, std::vector<uint8_t>& out,
                                     FrameSize expected = {});

}  // namespace movie
