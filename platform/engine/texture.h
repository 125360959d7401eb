#pragma once
#include <memory>
#include <string>

#include "platform/engine/math.h"

namespace platform {

// A picture from the packaged resources. Its pixel size is read from the file's header, so it is
// known without a window; the window backend decodes the pixels when it first draws it.
struct Texture {
    // Larger pictures are refused: the logical screen is 1080 x 1920.
    static constexpr int kMaxSide = 4096;

    std::string resourcePath;  // as asked for, e.g. "cards/114"
    std::string filePath;
    int width = 0;
    int height = 0;

    // Loads (once per path) the PNG at a resource path without extension; throws MissingResource,
    // or std::runtime_error naming the file when it is not a whole PNG picture or is too large.
    static std::shared_ptr<const Texture> load(const std::string& resourcePath);
};

// A rectangle of a texture in pixels, with its pivot.
struct Sprite {
    std::shared_ptr<const Texture> texture;
    Rect rect;
    Vec2 pivot{0.5f, 0.5f};
    static std::shared_ptr<const Sprite> Create(std::shared_ptr<const Texture> texture, Rect rect,
                                                Vec2 pivot);
};

}  // namespace platform
