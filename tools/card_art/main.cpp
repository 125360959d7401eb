// Draws the card pictures and the UI pictures of the game into a resources folder.
#include <cstdio>
#include <filesystem>
#include <string>

#include "art.h"

namespace {

bool writeAll(const std::filesystem::path& dir, const std::vector<Picture>& pictures) {
    std::error_code error;
    // Given an error code, this overload reports failure through it instead of throwing; the
    // result of the function depends on the saves below.
    std::filesystem::create_directories(dir, error);
    for (const Picture& p : pictures) {
        std::string path = (dir / (p.name + ".png")).string();
        // Pictures are drawn and saved one at a time, and the first failure stops the run with the
        // earlier files left in place.
        if (!p.draw().save(path)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s RESOURCES_DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path resources = argv[1];
    std::vector<Picture> ui = tablePictures(), controls = controlPictures();
    ui.insert(ui.end(), controls.begin(), controls.end());
    // A failure among the cards skips the UI pictures.
    return writeAll(resources / "cards", cardPictures()) && writeAll(resources / "ui", ui) ? 0 : 1;
}
