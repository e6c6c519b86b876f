#pragma once
// Files of forms/ (window definitions and pictures), embedded into the executable at build time.
#include <optional>
#include <string_view>
#include <vector>

namespace ui {

struct EmbeddedFile {
    std::string_view path;   // relative to forms/, e.g. "MainWindow.json"
    std::string_view bytes;
};

const std::vector<EmbeddedFile>& embedded_files();
std::optional<std::string_view> embedded_file(std::string_view path);

}  // namespace ui
