/*
 * Answers questions about the window descriptions for a given release: which windows it has, in
 * what order they shut down or change language, and how to open one by name. The ordered lists all
 * start from the release's own windows, which are filtered and sorted by a place number. Opening
 * checks the release first, lets the Program create the window, and then centres it where the
 * description asks for that.
 */
#include "app/window_catalogue.h"

#include <algorithm>

#include "app/program.h"

namespace bms {

namespace {

constexpr std::string_view main_window = "MainWindow";

// The member pointers choose which place and release span to use, so shutdown and language order
// share this code. A place of 0 or less leaves the window out.
std::vector<const WindowDescription*> sorted_by(const Release& r, int WindowDescription::*place,
                                                ReleaseSpan WindowDescription::*in) {
    std::vector<const WindowDescription*> out;
    for (const WindowDescription* d : release_windows(r))
        if (d->*place > 0 && (d->*in).contains(r)) out.push_back(d);
    // Stable, so windows with equal places keep the order of release_windows.
    std::stable_sort(out.begin(), out.end(),
                     [place](const WindowDescription* a, const WindowDescription* b) { return a->*place < b->*place; });
    return out;
}

}  // namespace

const WindowDescription* find_window_description(std::string_view name) {
    for (const WindowDescription* d : window_descriptions())
        if (d->name == name) return d;
    return nullptr;
}

std::vector<const WindowDescription*> release_windows(const Release& r) {
    std::vector<const WindowDescription*> out;
    for (const WindowDescription* d : window_descriptions())
        if (d->releases.contains(r)) out.push_back(d);
    // Moves MainWindow to the front and leaves the others in catalogue order.
    std::stable_partition(out.begin(), out.end(), [](const WindowDescription* d) { return d->name == main_window; });
    return out;
}

std::vector<std::string_view> shutdown_windows(const Release& r) {
    std::vector<std::string_view> names;
    for (const WindowDescription* d : sorted_by(r, &WindowDescription::shutdown_place, &WindowDescription::shutdown_in))
        names.push_back(d->name);
    return names;
}

std::vector<const WindowDescription*> language_windows(const Release& r) {
    return sorted_by(r, &WindowDescription::language_place, &WindowDescription::language_in);
}

void centre_on_main_window(Program& p, ui::Window& w) {
    ui::Window* main = p.window(main_window);
    if (!main) return;
    // Halves are kept as doubles and cut only at the end: main at 0 and 800 wide with a window 401
    // wide gives 199.5, so 199, where integer halves would give 200.
    const double left = main->left() + main->width() / 2.0 - w.width() / 2.0;
    const double top = main->top() + main->height() / 2.0 - w.height() / 2.0;
    w.set_left(static_cast<int>(left));
    w.set_top(static_cast<int>(top));
}

ui::Window* open_described_window(Program& p, std::string_view name) {
    const WindowDescription* d = find_window_description(name);
    if (!d || !d->releases.contains(p.release)) return nullptr;
    ui::Window* w = p.open_window(std::string(name));
    // This also applies to a window that was already open, because open_window returns it as it
    // is; it is centred again.
    if (w && (d->placement == Placement::centred_on_main || d->centred_in.contains(p.release)))
        centre_on_main_window(p, *w);
    return w;
}

}  // namespace bms
