#pragma once
#include <SDL.h>

#include <string>
#include <string_view>

namespace platform::sdl {

// A PNG picture decoded straight into the renderers' common format (ARGB8888), so that making a
// texture of it is a plain copy; none when it is not a readable PNG (`why` says what is wrong).
// `opaque`: it has no transparent pixel.
SDL_Surface* decodePng(std::string_view bytes, bool* opaque = nullptr, std::string* why = nullptr);

// Writes a picture (RGB24 or ARGB8888) as a PNG file; false when it cannot.
bool writePng(const std::string& path, SDL_Surface* picture);

}  // namespace platform::sdl
