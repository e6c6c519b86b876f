// Draws the small pictures of the window definitions (unit glyphs, a battery, the window buttons)
// and writes them as JPEG files, so every picture in forms/pictures/ can be made again from source.
//
//     make-pictures forms/pictures
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>  // after <cstdio>: it uses FILE and size_t without including them

namespace {

struct Rgb {
    unsigned char r, g, b;
};

constexpr Rgb paper{0xF0, 0xF0, 0xF0};  // the windows' background, so the pictures sit in it unseen
constexpr Rgb ink{0x20, 0x20, 0x20};
constexpr Rgb charge_green{0x2E, 0xA0, 0x44};

class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height), pixels_(width * height, paper) {}
    int width() const { return width_; }
    int height() const { return height_; }

    void fill_rect(int left, int top, int right, int bottom, Rgb colour) {
        for (int y = std::max(0, top); y < std::min(height_, bottom); ++y)
            for (int x = std::max(0, left); x < std::min(width_, right); ++x) pixels_[y * width_ + x] = colour;
    }

    void frame_rect(int left, int top, int right, int bottom, int thickness, Rgb colour) {
        fill_rect(left, top, right, top + thickness, colour);
        fill_rect(left, bottom - thickness, right, bottom, colour);
        fill_rect(left, top, left + thickness, bottom, colour);
        fill_rect(right - thickness, top, right, bottom, colour);
    }

    // A stroke of the given width from (x0, y0) to (x1, y1), pixel centres within half the width.
    void line(double x0, double y0, double x1, double y1, double stroke, Rgb colour) {
        const double dx = x1 - x0, dy = y1 - y0;
        const double length_squared = dx * dx + dy * dy;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                double t = length_squared > 0 ? ((px - x0) * dx + (py - y0) * dy) / length_squared : 0;
                t = std::clamp(t, 0.0, 1.0);
                const double ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
                if (std::sqrt(ex * ex + ey * ey) <= stroke / 2) pixels_[y * width_ + x] = colour;
            }
    }

    bool write_jpeg(const std::string& path) const {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (!out) return false;
        jpeg_compress_struct info;
        jpeg_error_mgr errors;
        info.err = jpeg_std_error(&errors);
        jpeg_create_compress(&info);
        jpeg_stdio_dest(&info, out);
        info.image_width = static_cast<JDIMENSION>(width_);
        info.image_height = static_cast<JDIMENSION>(height_);
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, 95, TRUE);
        jpeg_start_compress(&info, TRUE);
        std::vector<unsigned char> row(static_cast<size_t>(width_) * 3);
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const Rgb& p = pixels_[y * width_ + x];
                row[x * 3] = p.r;
                row[x * 3 + 1] = p.g;
                row[x * 3 + 2] = p.b;
            }
            JSAMPROW rows[] = {row.data()};
            jpeg_write_scanlines(&info, rows, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        return std::fclose(out) == 0;
    }

private:
    int width_, height_;
    std::vector<Rgb> pixels_;
};

Canvas volt_glyph() {
    Canvas c(16, 16);
    c.line(3.5, 2.5, 8, 13.5, 2.2, ink);
    c.line(12.5, 2.5, 8, 13.5, 2.2, ink);
    return c;
}

Canvas ampere_glyph() {
    Canvas c(16, 16);
    c.line(8, 2.5, 3.5, 13.5, 2.2, ink);
    c.line(8, 2.5, 12.5, 13.5, 2.2, ink);
    c.line(5.5, 9.5, 10.5, 9.5, 1.8, ink);
    return c;
}

// A battery lying on its side, terminal to the right, three charge bars.
Canvas battery_icon() {
    Canvas c(32, 16);
    c.frame_rect(1, 2, 28, 14, 2, ink);
    c.fill_rect(28, 5, 31, 11, ink);
    for (int bar = 0; bar < 3; ++bar) c.fill_rect(5 + bar * 7, 5, 10 + bar * 7, 11, charge_green);
    return c;
}

// The button that makes a window as tall as the screen: an arrow up to a bar and down to a bar.
Canvas window_tallest_glyph() {
    Canvas c(16, 16);
    c.fill_rect(2, 1, 14, 3, ink);
    c.fill_rect(2, 13, 14, 15, ink);
    c.fill_rect(7, 4, 9, 12, ink);
    c.line(8, 4, 5, 7, 1.6, ink);
    c.line(8, 4, 11, 7, 1.6, ink);
    c.line(8, 12, 5, 9, 1.6, ink);
    c.line(8, 12, 11, 9, 1.6, ink);
    return c;
}

struct Picture {
    const char* file;
    std::function<Canvas()> draw;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-pictures OUTPUT_DIRECTORY\n");
        return 2;
    }
    const std::string directory = argv[1];
    const Picture pictures[] = {
        {"unit_volt.jpg", volt_glyph},
        {"unit_ampere.jpg", ampere_glyph},
        {"battery.jpg", battery_icon},
        {"window_tallest.jpg", window_tallest_glyph},
    };
    int failures = 0;
    for (const auto& p : pictures) {
        const std::string path = directory + "/" + p.file;
        if (!p.draw().write_jpeg(path)) {
            std::fprintf(stderr, "make-pictures: cannot write %s\n", path.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
