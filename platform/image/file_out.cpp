/*
 * Hands byte buffers to the host-file writer; a failure comes back without its reason.
 */
#include "platform/image/file_out.h"

#include "platform/files/host_files.h"

namespace platform {

bool WriteWholeFile(const std::string& path, const std::uint8_t* head, std::size_t headSize,
                    const std::uint8_t* body, std::size_t bodySize) {
  // Only the host-file overload takes a sixth argument, so this never calls itself.
  return WriteWholeFile(path, static_cast<const void*>(head), headSize,
                        static_cast<const void*>(body), bodySize, nullptr);
}

bool WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  // All bytes go as the head; the body is empty.
  return WriteWholeFile(path, static_cast<const void*>(data), size, nullptr, 0, nullptr);
}

}  // namespace platform
