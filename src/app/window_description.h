#pragma once
// One description per window: everything the program's central lists need to know of it. The install
// order, the language radios' order, each release's shut-down list and the window conditions of the
// identifier table are all derived from the descriptions (app/window_catalogue.h), so a new window is
// its description, its form, its caption table and its own source file.
//
// A window's source file describes it, inside namespace bms, with
//
//     BMS_WINDOW_DESCRIPTION(PcsSettingsWindow) {
//         static const WindowDescription d{.name = "PcsSettingsWindow", ...};
//         return d;
//     }
//
// The build collects every BMS_WINDOW_DESCRIPTION of the program's sources into one generated list
// (cmake/window_descriptions.cmake), so no description depends on a static initializer that the
// linker could drop.
#include <span>
#include <string>
#include <string_view>

#include "app/release.h"

namespace bms {

class Program;
struct RegisterTable;
enum class Language;

// Releases from..to, both included; versions are dates, so text order is release order.
struct ReleaseSpan {
    std::string_view from = "20230307";
    std::string_view to = "20250101";
    bool contains(const Release& r) const { return !from.empty() && r.at_least(from) && r.at_most(to); }
};
inline constexpr ReleaseSpan no_release{"", ""};

// Where a window opens.
enum class Placement {
    definition,       // at its window-definition place
    centred_on_main,  // centred on MainWindow (outer sizes, real numbers truncated toward zero)
};

// A decoder that runs only while its window exists, by the routine name the identifier table uses.
struct WindowDecoder {
    std::string_view routine;
    void (*decode)(Program&, const std::string& identifier, const std::string& data_word_1,
                   const std::string& data_word_2) = nullptr;
};

struct WindowDescription {
    // Code name; its definition is forms/<name>.json.
    std::string_view name;
    ReleaseSpan releases{};
    // Has forms/captions/<name>.captions.json: its captions are kept when it is created and written
    // by the language radios and by its created event.
    bool caption_table = false;

    // The MainWindow button that opens it (empty: code opens it), where it opens, and the releases
    // that centre it on MainWindow whatever `placement` says.
    std::string_view open_button{};
    Placement placement = Placement::definition;
    ReleaseSpan centred_in = no_release;
    // Replaces the standard opening by its button (a window that docks to MainWindow, say).
    void (*open)(Program&) = nullptr;

    // Its place among the windows the language radios re-caption after MainWindow (1 first; 0: the
    // radios leave it alone), and the releases whose radios do it.
    int language_place = 0;
    ReleaseSpan language_in{};
    // Writes its captions in a language; nullptr: its caption table's rows (or nothing without one).
    void (*write_captions)(Program&, Language) = nullptr;

    // Its place in MainWindow's shut-down list (1 first; 0: not on it), and the releases whose list
    // has it.
    int shutdown_place = 0;
    ReleaseSpan shutdown_in{};

    // Decoders that run only while it exists; releases before `decoders_need_window_from` run them
    // whether or not it exists.
    std::span<const WindowDecoder> decoders{};
    std::string_view decoders_need_window_from = "20230307";

    // Its register rows (link/register_rows.h): buttons bound when it is created, save routines
    // runnable by name.
    std::span<const RegisterTable* const> register_tables{};

    // Everything else it installs: binders, hooks, state values, decoders that need no window.
    void (*install)(Program&) = nullptr;
    // The program-wide values it names, registered in every release, also those without the window.
    void (*add_state_values)(Program&) = nullptr;
};

}  // namespace bms

// Defines, inside namespace bms, the description function of a window; the build lists every one.
#define BMS_WINDOW_DESCRIPTION(Name) const WindowDescription& describe_##Name()
