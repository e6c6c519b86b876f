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

// clang-format off
#include <jpeglib.h>  // after <cstdio>: it uses FILE and size_t without including them
// clang-format on

namespace {

struct Rgb {
    unsigned char r, g, b;
};

constexpr Rgb paper{0xF0, 0xF0, 0xF0};  // the windows' background, so the pictures sit in it unseen
constexpr Rgb ink{0x20, 0x20, 0x20};
constexpr Rgb charge_green{0x2E, 0xA0, 0x44};

struct Point {
    double x, y;
};

class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height), pixels_(width * height, paper) {}

    void fill_rect(double left, double top, double right, double bottom, Rgb colour) {
        fill_polygon({{left, top}, {right, top}, {right, bottom}, {left, bottom}}, colour);
    }

    // Fills the polygon, smoothing its edges: each pixel takes the colour in the share of its 4 by 4
    // sample points that fall inside.
    void fill_polygon(const std::vector<Point>& corners, Rgb colour) {
        constexpr int samples = 4;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                int inside = 0;
                for (int sy = 0; sy < samples; ++sy)
                    for (int sx = 0; sx < samples; ++sx)
                        if (contains(corners, {x + (sx + 0.5) / samples, y + (sy + 0.5) / samples})) ++inside;
                if (inside > 0) blend(pixels_[y * width_ + x], colour, double(inside) / (samples * samples));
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
    // Even-odd rule.
    static bool contains(const std::vector<Point>& corners, Point p) {
        bool inside = false;
        for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
            const Point& a = corners[i];
            const Point& b = corners[j];
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
        return inside;
    }

    static void blend(Rgb& pixel, Rgb colour, double share) {
        auto mix = [share](unsigned char from, unsigned char to) {
            return static_cast<unsigned char>(std::lround(from + (to - from) * share));
        };
        pixel = {mix(pixel.r, colour.r), mix(pixel.g, colour.g), mix(pixel.b, colour.b)};
    }

    int width_, height_;
    std::vector<Rgb> pixels_;
};

Canvas volt_glyph() {
    Canvas c(16, 16);
    c.fill_polygon({{2, 2}, {4.8, 2}, {8, 10.8}, {11.2, 2}, {14, 2}, {9.4, 14}, {6.6, 14}}, ink);
    return c;
}

Canvas ampere_glyph() {
    Canvas c(16, 16);
    c.fill_polygon({{6.6, 2}, {9.4, 2}, {14, 14}, {11.3, 14}, {10.3, 11.2}, {5.7, 11.2}, {4.7, 14}, {2, 14}}, ink);
    c.fill_polygon({{6.5, 8.8}, {9.5, 8.8}, {8, 4.8}}, paper);  // the counter
    return c;
}

// A battery lying on its side, terminal to the right, three charge bars.
Canvas battery_icon() {
    Canvas c(32, 16);
    c.fill_rect(1, 2, 28, 14, ink);
    c.fill_rect(3, 4, 26, 12, paper);
    c.fill_rect(28, 5, 31, 11, ink);
    for (int bar = 0; bar < 3; ++bar) c.fill_rect(5 + bar * 7, 5.5, 10 + bar * 7, 10.5, charge_green);
    return c;
}

// The button that makes a window as tall as the screen: an arrow from bar to bar.
Canvas window_tallest_glyph() {
    Canvas c(16, 16);
    c.fill_rect(2, 1, 14, 2.6, ink);
    c.fill_rect(2, 13.4, 14, 15, ink);
    c.fill_polygon({{8, 3.4}, {12, 6.8}, {4, 6.8}}, ink);
    c.fill_rect(6.9, 6.6, 9.1, 9.4, ink);
    c.fill_polygon({{8, 12.6}, {12, 9.2}, {4, 9.2}}, ink);
    return c;
}

// A thermometer: a bulb below a narrow tube, the tube filled red half-way.
Canvas thermometer_glyph() {
    Canvas c(16, 16);
    constexpr Rgb red{0xD0, 0x20, 0x20};
    c.fill_rect(6, 1, 10, 11, ink);
    c.fill_rect(7, 2, 9, 11, paper);
    c.fill_polygon({{8, 9}, {11, 10.5}, {11.5, 13}, {10, 15}, {6, 15}, {4.5, 13}, {5, 10.5}}, ink);
    c.fill_polygon({{8, 10.2}, {10, 11.2}, {10.3, 13}, {9.3, 14}, {6.7, 14}, {5.7, 13}, {6, 11.2}}, red);
    c.fill_rect(7.2, 6, 8.8, 11, red);
    return c;
}

// A circle as a polygon of many corners.
std::vector<Point> circle(double cx, double cy, double radius) {
    std::vector<Point> corners;
    constexpr int steps = 48;
    for (int i = 0; i < steps; ++i) {
        const double a = 2 * 3.14159265358979 * i / steps;
        corners.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    return corners;
}

// Degrees Celsius: a small ring, then a C open to the right.
Canvas celsius_glyph() {
    Canvas c(16, 16);
    c.fill_polygon(circle(3.2, 3.6, 2.2), ink);
    c.fill_polygon(circle(3.2, 3.6, 1.1), paper);
    c.fill_polygon(circle(10.2, 9.0, 5.2), ink);
    c.fill_polygon(circle(10.2, 9.0, 3.6), paper);
    c.fill_polygon({{10.2, 9.0}, {16, 5.2}, {16, 12.8}}, paper);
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
        {"thermometer.jpg", thermometer_glyph},
        {"unit_celsius.jpg", celsius_glyph},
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
