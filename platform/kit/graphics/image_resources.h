// The program's own pictures, found by resource number: the encoded bytes
// (PNG, BMP, JPEG) that a kit::Image with that resourceId stands for.
// Registered once by whoever owns the picture; the graphics managers decode
// them when they are drawn. No Qt here.
#pragma once

#include <cstddef>
#include <span>

namespace kit {

// Registers (or replaces) the bytes of resource `id`. The bytes are not
// copied: they must live as long as the program (a static array).
void RegisterImageResource(unsigned id, std::span<const unsigned char> bytes);

// The bytes of resource `id`, empty when nothing is registered under it.
std::span<const unsigned char> FindImageResource(unsigned id);

}  // namespace kit
