#include "app/caption_tables.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/program.h"
#include "ui/embedded_files.h"

namespace bms {

using nlohmann::json;

namespace {

std::string table_file(const std::string& window) { return "captions/" + window + ".captions.json"; }

// The release marks of the window definitions: since, until (inclusive) and an explicit list.
bool exists_in_release(const json& item, const Release& release) {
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
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + digits.size()))
        text.replace(at, mark.size(), digits);
    return text;
}

CaptionRow caption_row(const json& item, CaptionRow::Target target, int n) {
    CaptionRow row;
    row.target = target;
    if (target != CaptionRow::Target::title) row.control = numbered(item.at("control").get<std::string>(), n);
    if (target == CaptionRow::Target::tab_page) row.page = item.at("page").get<int>();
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
                for (int k = range.at("from").get<int>(); k <= range.at("to").get<int>(); ++k)
                    add_caption_rows(item.at("captions"), release, k, rows);
            }
            continue;
        }
        const bool title = item.value("title", false);
        rows.push_back(caption_row(item, title ? CaptionRow::Target::title : CaptionRow::Target::caption, n));
    }
}

// Where a row's window-definition text is kept: the title under "", a tab page under "name#page".
std::string definition_key(const CaptionRow& row) {
    switch (row.target) {
        case CaptionRow::Target::title:
            return "";
        case CaptionRow::Target::tab_page:
            return row.control + "#" + std::to_string(row.page);
        case CaptionRow::Target::caption:
            break;
    }
    return row.control;
}

bool has_caption(ui::ControlKind kind) {
    using K = ui::ControlKind;
    return kind == K::label || kind == K::button || kind == K::check || kind == K::radio || kind == K::group;
}

}  // namespace

bool has_caption_table(const std::string& window) { return ui::embedded_file(table_file(window)).has_value(); }

std::vector<CaptionRow> caption_rows(const std::string& window, const Release& release) {
    std::vector<CaptionRow> rows;
    const std::string file = table_file(window);
    const auto bytes = ui::embedded_file(file);
    if (!bytes) return rows;
    try {
        const json table = json::parse(bytes->begin(), bytes->end());
        if (table.value("window", std::string()) != window) throw std::runtime_error("names another window");
        for (const auto& item : table.value("tabs", json::array()))
            if (exists_in_release(item, release)) rows.push_back(caption_row(item, CaptionRow::Target::tab_page, 0));
        add_caption_rows(table.value("captions", json::array()), release, 0, rows);
    } catch (const std::exception& e) {
        throw std::runtime_error(file + ": " + e.what());
    }
    return rows;
}

void take_definition_captions(Program& p, ui::Window& w) {
    auto& kept = p.state.definition_captions[w.name()];
    kept.clear();
    for (const CaptionRow& row : caption_rows(w.name(), p.release)) {
        const std::string fault = table_file(w.name()) + ": " + (row.control.empty() ? "title" : row.control);
        switch (row.target) {
            case CaptionRow::Target::title:
                kept[""] = w.title();
                break;
            case CaptionRow::Target::tab_page: {
                const ui::Control& tabs = w.control(row.control);
                if (tabs.kind() != ui::ControlKind::tabs || row.page < 0 ||
                    row.page >= static_cast<int>(tabs.pages().size()))
                    throw std::runtime_error(fault + ": no page " + std::to_string(row.page) + " of a tab control");
                kept[definition_key(row)] = tabs.pages()[static_cast<size_t>(row.page)];
                break;
            }
            case CaptionRow::Target::caption: {
                const ui::Control& c = w.control(row.control);
                if (!has_caption(c.kind())) throw std::runtime_error(fault + ": a " + ui::kind_name(c.kind()) + " has no caption");
                kept[row.control] = c.text();
                break;
            }
        }
    }
}

void write_window_captions(Program& p, const std::string& window, Language language) {
    ui::Window* w = p.window(window);
    const auto kept = p.state.definition_captions.find(window);
    // A table is only written over a window whose creation checked it and kept its texts.
    if (!w || kept == p.state.definition_captions.end()) return;
    for (const CaptionRow& row : caption_rows(window, p.release)) {
        std::string text = row.english;
        if (language == Language::chinese) {
            if (row.chinese) text = *row.chinese;
            else if (auto it = kept->second.find(definition_key(row)); it != kept->second.end()) text = it->second;
            else continue;
        }
        switch (row.target) {
            case CaptionRow::Target::title:
                w->set_title(text);
                break;
            case CaptionRow::Target::tab_page:
                if (ui::Control* tabs = w->find(row.control)) tabs->set_page_text(row.page, text);
                break;
            case CaptionRow::Target::caption:
                if (ui::Control* c = w->find(row.control)) c->set_text(text);
                break;
        }
    }
}

}  // namespace bms
