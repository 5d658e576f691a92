/*
 * Keeps one process-wide table from resource number to a view of encoded bytes, with a mutex held
 * for each insert and each lookup.
 */
#include "platform/kit/graphics/image_resources.h"

#include <map>
#include <mutex>

namespace kit {

namespace {

struct Registry {
  std::mutex mutex;
  std::map<unsigned, std::span<const unsigned char>> pictures;
};

// Built on first use, so registrations made during static initialisation find it ready.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

void RegisterImageResource(unsigned id, std::span<const unsigned char> bytes) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.pictures[id] = bytes;
}

std::span<const unsigned char> FindImageResource(unsigned id) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  const auto it = r.pictures.find(id);
  return it == r.pictures.end() ? std::span<const unsigned char>() : it->second;
}

}  // namespace kit
