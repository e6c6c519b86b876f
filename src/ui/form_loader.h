#pragma once
// Builds a window from its window definition (forms/<Window>.json) for one release.
#include <map>
#include <memory>
#include <string>

#include "ui/window.h"

namespace ui {

struct FormContext {
    std::string release_version;                     // YYYYMMDD; marks decide what exists
    std::map<std::string, std::string> placeholders;  // "{name}" in texts -> value
};

bool form_exists(const std::string& window_name);
// Whether the window's definition has a control of that name in any release.
bool form_names_control(const std::string& window_name, const std::string& control_name);
// Throws std::runtime_error with the file and the fault when the definition is malformed.
std::unique_ptr<Window> build_window(Platform& platform, const std::string& window_name,
                                     const FormContext& context);
Colour parse_colour(const std::string& bbggrr, bool& ok);
std::string colour_text(Colour colour);

}  // namespace ui
