/*
 * Reads a window's embedded JSON caption table into rows for one release and pairs each row with
 * the text the window definition gave. take_definition_captions has to run while the controls
 * still hold those definition texts, because it stores them as the Chinese side.
 * write_window_captions then works from the stored list alone and does not read the table again.
 */
#include "app/caption_tables.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/program.h"
#include "ui/embedded_files.h"

namespace bms {

using nlohmann::json;

namespace {

std::string table_file(const std::string& window) {
    return "captions/" + window + ".captions.json";
}

// The release marks of the window definitions: since, until (inclusive) and an explicit list.
bool exists_in_release(const json& item, const Release& release) {
    // Every mark that is present has to pass, so a "releases" list narrows a since/until range
    // further. An entry without marks exists in every release.
    if (item.contains("since") && !release.at_least(item["since"].get<std::string>())) return false;
    if (item.contains("until") && !release.at_most(item["until"].get<std::string>())) return false;
    if (item.contains("releases")) {
        for (const auto& v : item["releases"])
            if (v.get<std::string>() == release.version) return true;
        return false;
    }
    return true;
}

std::string numbered(std::string text, int n) {
    const std::string mark = "{n}";
    const std::string digits = std::to_string(n);
    // The search resumes behind the inserted digits: "{n}/{n}" with 12 becomes "12/12".
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + digits.size()))
        text.replace(at, mark.size(), digits);
    return text;
}

enum class RowKind { caption, tab_page, title };

// at() throws on a missing key, so "english" is required in every row and "control" in every row
// but a title. A missing "chinese" stays unset, which later selects the definition text.
CaptionRow caption_row(const json& item, RowKind kind, int n) {
    CaptionRow row;
    if (kind != RowKind::title) row.control = numbered(item.at("control").get<std::string>(), n);
    if (kind == RowKind::tab_page) row.page = item.at("page").get<int>();
    row.english = numbered(item.at("english").get<std::string>(), n);
    if (item.contains("chinese")) row.chinese = numbered(item["chinese"].get<std::string>(), n);
    return row;
}

// Rows of one caption list; a "numbered" entry repeats its rows for each number of its ranges, row
// by row, with "{n}" replaced by the number.
void add_caption_rows(const json& list, const Release& release, int n, std::vector<CaptionRow>& rows) {
    for (const auto& item : list) {
        if (!exists_in_release(item, release)) continue;
        if (item.contains("numbered")) {
            for (const auto& range : item["numbered"]) {
                if (!exists_in_release(range, release)) continue;
                // Both ends count: from 1 to 3 adds the whole inner list for 1, then 2, then 3,
                // and a "from" above "to" adds nothing. A numbered entry nested inside passes on
                // its own number in place of k.
                for (int k = range.at("from").get<int>(); k <= range.at("to").get<int>(); ++k)
                    add_caption_rows(item.at("captions"), release, k, rows);
            }
            continue;
        }
        rows.push_back(caption_row(item, item.value("title", false) ? RowKind::title : RowKind::caption, n));
    }
}

// Tab controls are left out because their page names take the page branch of
// take_definition_captions.
bool has_caption(ui::ControlKind kind) {
    using K = ui::ControlKind;
    return kind == K::label || kind == K::button || kind == K::check || kind == K::radio || kind == K::group;
}

}  // namespace

std::vector<CaptionRow> caption_rows(const std::string& window, const Release& release) {
    std::vector<CaptionRow> rows;
    const std::string file = table_file(window);
    const auto bytes = ui::embedded_file(file);
    if (!bytes) return rows;
    try {
        const json table = json::parse(bytes->begin(), bytes->end());
        // A table without a "window" key reads as an empty name and is refused too, unless the
        // window's own name is empty.
        if (table.value("window", std::string()) != window) throw std::runtime_error("names another window");
        for (const auto& item : table.value("tabs", json::array()))
            if (exists_in_release(item, release)) rows.push_back(caption_row(item, RowKind::tab_page, 0));
        add_caption_rows(table.value("captions", json::array()), release, 0, rows);
    } catch (const std::exception& e) {
        // Parse errors, missing keys and wrong types arrive here alike and leave with the file
        // name in front.
        throw std::runtime_error(file + ": " + e.what());
    }
    return rows;
}

void take_definition_captions(Program& p, ui::Window& w) {
    std::vector<WindowCaption> captions;
    for (const CaptionRow& row : caption_rows(w.name(), p.release)) {
        const std::string fault = table_file(w.name()) + ": " + (row.control.empty() ? "title" : row.control);
        std::string definition;
        if (row.control.empty()) {
            definition = w.title();
        } else if (row.page >= 0) {
            const ui::Control& tabs = w.control(row.control);
            // The page is checked before it is used as an index: with three pages, 0 to 2 pass and
            // 3 throws.
            if (tabs.kind() != ui::ControlKind::tabs || row.page >= static_cast<int>(tabs.pages().size()))
                throw std::runtime_error(fault + ": no page " + std::to_string(row.page) + " of a tab control");
            definition = tabs.pages()[static_cast<size_t>(row.page)];
        } else {
            const ui::Control& c = w.control(row.control);
            if (!has_caption(c.kind()))
                throw std::runtime_error(fault + ": a " + ui::kind_name(c.kind()) + " has no caption");
            definition = c.text();
        }
        captions.push_back({row.control, row.page, row.english, row.chinese.value_or(definition)});
    }
    // Reached only when every row has passed, so a throw leaves an earlier list as it was.
    // Creating the window again replaces the list.
    p.state.window_captions[w.name()] = std::move(captions);
}

void write_window_captions(Program& p, const std::string& window, Language language) {
    ui::Window* w = p.window(window);
    const auto captions = p.state.window_captions.find(window);
    if (!w || captions == p.state.window_captions.end()) return;
    for (const WindowCaption& c : captions->second) {
        const std::string& text = language == Language::english ? c.english : c.chinese;
        // The order of the tests matters: an empty name means the title, then a page from 0 up
        // means a tab name, and the rest are control texts. A control that find does not return is
        // skipped.
        if (c.control.empty())
            w->set_title(text);
        else if (ui::Control* control = w->find(c.control); control && c.page >= 0)
            control->set_page_text(c.page, text);
        else if (control)
            control->set_text(text);
    }
}

}  // namespace bms
