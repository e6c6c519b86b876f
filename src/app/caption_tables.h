#pragma once
// The caption tables of the bilingual windows (forms/captions/<Window>.captions.json): the captions,
// tab names and title each language writes. A row without a Chinese text of its own writes back the
// text the window definition gave, taken when the window was created.
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Window;
}

namespace bms {

class Program;
struct Release;

enum class Language { english, chinese };

// A row of a caption table.
struct CaptionRow {
    std::string control;  // empty: the window's title
    int page = -1;        // from 0: the name of that page of the tab control
    std::string english;
    // Given: this text replaces the window-definition text whenever Chinese is written.
    std::optional<std::string> chinese;
};

// The rows of the window's table that exist in the release, in table order (empty without a
// table). Throws std::runtime_error, naming the file, when the table is malformed.
std::vector<CaptionRow> caption_rows(const std::string& window, const Release& release);

// Run when a window with a table is created: every row must name a control of a captioned kind
// (or a page of a tab control) that the window has, else std::runtime_error. Keeps the window's
// captions in both languages, the window-definition texts as the Chinese side.
void take_definition_captions(Program& p, ui::Window& w);

// Writes the window's captions in the language. A window that is not open is left alone.
void write_window_captions(Program& p, const std::string& window, Language language);

}  // namespace bms
