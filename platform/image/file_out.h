// Writing a whole file so that a failure never leaves a partial file behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Creates `path` (an existing file is truncated), writes the `size` bytes of
// `data` and closes it. When a write or the close fails after the file was
// created (a full disk, a file size limit), the partial file is removed.
// True only when every byte reached the file.
bool WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size);

// The same for a header and a body written one after the other.
bool WriteWholeFile(const std::string& path, const std::uint8_t* head, std::size_t headSize,
                    const std::uint8_t* body, std::size_t bodySize);

}  // namespace platform
