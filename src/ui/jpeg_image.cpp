#include "ui/jpeg_image.h"

#include <csetjmp>
#include <cstdio>

// clang-format off
#include <jpeglib.h>  // after <cstdio>: it uses FILE and size_t without including them
// clang-format on

namespace ui {

namespace {

// libjpeg's default error handler ends the process; this one jumps back to decode_jpeg instead.
struct DecodeErrors {
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

[[noreturn]] void jump_back(j_common_ptr info) {
    auto* errors = reinterpret_cast<DecodeErrors*>(info->err);
    std::longjmp(errors->back, 1);
}

void ignore_message(j_common_ptr) {}

// Kept free of objects with destructors, because a decoding error leaves it by longjmp.
bool decode_into(const unsigned char* data, unsigned long size, RgbImage& image) {
    jpeg_decompress_struct info;
    DecodeErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jump_back;
    errors.manager.output_message = ignore_message;
    if (setjmp(errors.back)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    // Pictures of the window definitions are icons; anything huge is not one of ours.
    if (info.output_components != 3 || info.output_width == 0 || info.output_height == 0 || info.output_width > 4096 ||
        info.output_height > 4096) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    image.width = static_cast<int>(info.output_width);
    image.height = static_cast<int>(info.output_height);
    image.rgb.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.rgb.data() + static_cast<size_t>(info.output_scanline) * image.width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

std::optional<RgbImage> decode_jpeg(std::string_view bytes) {
    if (bytes.empty()) return std::nullopt;
    RgbImage image;
    if (!decode_into(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()),
                     image))
        return std::nullopt;
    return image;
}

}  // namespace ui
