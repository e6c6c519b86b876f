#include "app/window_catalogue.h"

#include <algorithm>

#include "app/caption_tables.h"
#include "app/program.h"
#include "link/frame_routes.h"
#include "link/register_rows.h"
#include "link/routines_to_build.h"

namespace bms {

namespace {

constexpr std::string_view main_window = "MainWindow";

std::vector<const WindowDescription*> sorted_by(const Release& r, int WindowDescription::*place,
                                                ReleaseSpan WindowDescription::*in) {
    std::vector<const WindowDescription*> out;
    for (const WindowDescription* d : release_windows(r))
        if (d->*place > 0 && (d->*in).contains(r)) out.push_back(d);
    std::stable_sort(out.begin(), out.end(),
                     [place](const WindowDescription* a, const WindowDescription* b) { return a->*place < b->*place; });
    return out;
}

void install_window(Program& p, const WindowDescription& d) {
    if (d.install) d.install(p);
    if (d.caption_table)
        p.add_window_binder(std::string(d.name), [](Program& p, ui::Window& w) { take_definition_captions(p, w); });
    for (const RegisterTable* table : d.register_tables) install_register_table(p, *table);
    for (const WindowDecoder& decoder : d.decoders) p.frame_decoders.add(std::string(decoder.routine), decoder.decode);
    if (!d.open_button.empty()) {
        const WindowDescription* described = &d;
        p.add_window_binder(std::string(main_window), [described](Program& p, ui::Window& w) {
            w.control(described->open_button).on_click = [&p, described] {
                if (described->open)
                    described->open(p);
                else
                    open_described_window(p, described->name);
            };
        });
    }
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
    std::stable_partition(out.begin(), out.end(), [](const WindowDescription* d) { return d->name == main_window; });
    return out;
}

void install_windows(Program& p) {
    for (const WindowDescription* d : release_windows(p.release)) install_window(p, *d);
    for (const WindowDescription* d : window_descriptions())
        if (d->add_state_values) d->add_state_values(p);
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

std::vector<std::string_view> route_windows(const Release& r) {
    const auto routes = frame_routes();
    std::vector<std::string_view> windows(routes.size());
    auto claim = [&](std::string_view routine, std::string_view window, std::string_view from) {
        if (!r.at_least(from)) return;
        for (size_t i = 0; i < routes.size(); ++i)
            if (routes[i].decoder == routine) windows[i] = window;
    };
    for (const RoutineToBuild& pending : routines_to_build())
        if (!pending.window.empty()) claim(pending.routine, pending.window, pending.window_from);
    for (const WindowDescription* d : release_windows(r))
        for (const WindowDecoder& decoder : d->decoders) claim(decoder.routine, d->name, d->decoders_need_window_from);
    return windows;
}

void centre_on_main_window(Program& p, ui::Window& w) {
    ui::Window* main = p.window(main_window);
    if (!main) return;
    const double left = main->left() + main->width() / 2.0 - w.width() / 2.0;
    const double top = main->top() + main->height() / 2.0 - w.height() / 2.0;
    w.set_left(static_cast<int>(left));
    w.set_top(static_cast<int>(top));
}

ui::Window* open_described_window(Program& p, std::string_view name) {
    const WindowDescription* d = find_window_description(name);
    if (!d || !d->releases.contains(p.release)) return nullptr;
    ui::Window* w = p.open_window(std::string(name));
    if (w && (d->placement == Placement::centred_on_main || d->centred_in.contains(p.release)))
        centre_on_main_window(p, *w);
    return w;
}

}  // namespace bms
