// Writing a whole file so that a failure never leaves a partial file behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Writes the `size` bytes of `data` as the file `path` through the host-file
// layer: the file is put in place only when every byte was written, so a
// failure (a full disk, a file size limit) leaves an older file as it was.
bool WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size);

// The same for a header and a body written one after the other.
bool WriteWholeFile(const std::string& path, const std::uint8_t* head, std::size_t headSize,
                    const std::uint8_t* body, std::size_t bodySize);

}  // namespace platform
