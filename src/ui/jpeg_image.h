#pragma once
// Decodes the JPEG pictures of the window definitions from memory into plain RGB pixels, so any view
// can show them without a toolkit's own image plug-ins.
#include <optional>
#include <string_view>
#include <vector>

namespace ui {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // width * height * 3 bytes, rows top to bottom, R G B per pixel
};

// nullopt for bytes that are not a whole, decodable JPEG; never aborts the program.
std::optional<RgbImage> decode_jpeg(std::string_view bytes);

}  // namespace ui
