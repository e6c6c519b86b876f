// Installing the described windows into a new Program. It uses every subsystem's engines (caption
// tables, register rows, decoders), so it sits here with MainWindow's description, above them all;
// Program's constructor calls it (declared in app/window_catalogue.h).
#include "app/caption_tables.h"
#include "app/program.h"
#include "app/window_catalogue.h"
#include "link/register_rows.h"

namespace bms {

namespace {

constexpr std::string_view main_window = "MainWindow";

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

void install_windows(Program& p) {
    for (const WindowDescription* d : release_windows(p.release)) install_window(p, *d);
    for (const WindowDescription* d : window_descriptions())
        if (d->add_state_values) d->add_state_values(p);
}

}  // namespace bms
