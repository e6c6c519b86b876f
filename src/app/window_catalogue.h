#pragma once
// The lists that span windows, derived from the window descriptions (app/window_description.h):
// what a new Program installs, the windows the language radios re-caption and in which order, the
// windows MainWindow's closing destroys (the window each identifier-table entry needs is derived by
// link/frame_routes.h).
#include <span>
#include <string_view>
#include <vector>

#include "app/window_description.h"

namespace ui {
class Window;
}

namespace bms {

// Every window description of the program, in name order (the build generates this list from the
// BMS_WINDOW_DESCRIPTION definitions of the program's sources).
std::span<const WindowDescription* const> window_descriptions();
// nullptr when no window of that name is described.
const WindowDescription* find_window_description(std::string_view name);

// The descriptions of the windows a release has: MainWindow first, then the others in name order.
std::vector<const WindowDescription*> release_windows(const Release& release);

// Installs every window of the program's release: its install routine, its caption table, its
// register rows, its decoders, and the MainWindow button that opens it. Defined with MainWindow's
// description (src/releases/), above every subsystem whose engines it uses.
void install_windows(Program& p);

// The windows MainWindow's closing destroys, in order.
std::vector<std::string_view> shutdown_windows(const Release& release);
// The windows the language radios re-caption after MainWindow, in order.
std::vector<const WindowDescription*> language_windows(const Release& release);

// Opens a described window where its description places it (a window already open is returned as
// it is, placed again when it centres). nullptr when the release has no such window.
ui::Window* open_described_window(Program& p, std::string_view name);

// Places a window's frame centred on MainWindow: computed in real numbers on the outer sizes and
// truncated toward zero.
void centre_on_main_window(Program& p, ui::Window& w);

}  // namespace bms
