/*
 * Builds windows from the embedded JSON definitions. build_window parses a definition, writes out
 * its "numbered" entries, drops what the requested release does not have, and creates each
 * remaining control with defaults that the definition then overrides. Parents are checked at the
 * end, once every control exists. Errors in a definition surface as std::runtime_error with the
 * file name in front, while the two query functions answer false instead.
 */
#include "ui/form_loader.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "ui/embedded_files.h"

namespace ui {

using nlohmann::json;

namespace {

// Tells whether an entry belongs to a release. Plain strings, as in an items list, carry no
// conditions and belong to every one. "since" and "until" include the named version itself; a
// "releases" list must name the version exactly, and all conditions present have to hold.
bool exists_in_release(const json& item, const std::string& version) {
    if (!item.is_object()) return true;
    if (item.contains("since") && version < item["since"].get<std::string>()) return false;
    if (item.contains("until") && version > item["until"].get<std::string>()) return false;
    if (item.contains("releases")) {
        for (const auto& v : item["releases"])
            if (v.get<std::string>() == version) return true;
        return false;
    }
    return true;
}

// The search resumes behind the inserted value, so a value that contains the mark is not replaced
// again and the loop ends.
std::string replace_all(std::string text, const std::string& mark, const std::string& value) {
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

// Keys are applied one after the other, so a value that contains the mark of a later key is filled
// in as well.
std::string fill_placeholders(std::string text, const FormContext& ctx) {
    for (const auto& [key, value] : ctx.placeholders) text = replace_all(std::move(text), "{" + key + "}", value);
    return text;
}

// The controls of a definition with each "numbered" entry written out: its controls once per number
// of its ranges (those of the release), "{n}" replaced by the number and "{row}" by the row's place
// from 1, and the row moved by `step` times its place from 0. An empty version takes every range.
// Plain entries are moved over, not copied (the main window's definition is large).
json expand_numbered(json controls, const std::string& version) {
    json out = json::array();
    if (controls.is_array()) out.get_ref<json::array_t&>().reserve(controls.size());
    for (auto& c : controls) {
        if (!c.is_object() || !c.contains("numbered")) {
            out.push_back(std::move(c));
            continue;
        }
        // An empty version would fail every "since" test, so it skips the release checks
        // altogether.
        if (!version.empty() && !exists_in_release(c, version)) continue;
        const json step = c.value("step", json::object());
        int row = 0;
        for (const auto& range : c.at("numbered")) {
            if (!version.empty() && !exists_in_release(range, version)) continue;
            // The row runs on across ranges while n restarts with each. With ranges 1-2 and 5-6, n
            // = 5 is row 2, so "{row}" becomes "3"; a "top" of 10 with a step of 20 becomes 50. A
            // range left out of the release uses up no rows, so the later ones close up.
            for (int n = range.at("from").get<int>(); n <= range.at("to").get<int>(); ++n, ++row) {
                for (const auto& item : c.at("controls")) {
                    json copy = item;
                    // Only strings directly in the control are rewritten; lists inside it are
                    // copied as they are.
                    for (auto& [key, value] : copy.items())
                        if (value.is_string())
                            value = replace_all(replace_all(value.get<std::string>(), "{n}", std::to_string(n)),
                                                "{row}", std::to_string(row + 1));
                    // A control without the stepped key counts from 0 and gains the key.
                    for (const char* key : {"left", "top"})
                        if (step.contains(key)) copy[key] = copy.value(key, 0) + row * step[key].get<int>();
                    out.push_back(std::move(copy));
                }
            }
        }
    }
    return out;
}

Colour default_bg(ControlKind kind) {
    switch (kind) {
        case ControlKind::edit:
        case ControlKind::combo:
            return 0xFFFFFF;
        default:
            return 0xF0F0F0;
    }
}

}  // namespace

// Reads six hex digits in the order of Colour itself, blue first: "0080FF" gives 0x0080FF. A wrong
// length or a bad character clears `ok`, but a number is returned all the same, so the caller has
// to test `ok`.
Colour parse_colour(const std::string& t, bool& ok) {
    ok = t.size() == 6;
    Colour c = 0;
    for (char ch : t) {
        int d = (ch >= '0' && ch <= '9') ? ch - '0' : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                                   : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10 : -1;
        if (d < 0) ok = false;
        c = c * 16 + static_cast<Colour>(d < 0 ? 0 : d);
    }
    return c;
}

// Writes what parse_colour reads, filling the digits from the last to the first. no_colour gives
// an empty text, which parse_colour refuses.
std::string colour_text(Colour c) {
    if (c == no_colour) return "";
    static const char digits[] = "0123456789ABCDEF";
    std::string out(6, '0');
    for (int i = 5; i >= 0; --i, c >>= 4) out[i] = digits[c & 0xF];
    return out;
}

bool form_exists(const std::string& window_name) {
    return embedded_file(window_name + ".json").has_value();
}

// Asks about the definition as a whole, not about one release: every numbered range is written out
// and no release condition is tested.
bool form_names_control(const std::string& window_name, const std::string& control_name) {
    auto bytes = embedded_file(window_name + ".json");
    if (!bytes) return false;
    // Parsing without exceptions yields a discarded value for bad JSON, which the object test
    // below turns into false.
    const json def = json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (!def.is_object()) return false;
    try {
        for (const auto& c : expand_numbered(def.value("controls", json::array()), ""))
            if (c.is_object() && c.value("name", std::string()) == control_name) return true;
    } catch (const json::exception&) {
    }
    return false;
}

std::unique_ptr<Window> build_window(Platform& platform, const std::string& window_name,
                                     const FormContext& ctx) {
    const std::string file = window_name + ".json";
    auto bytes = embedded_file(file);
    if (!bytes) throw std::runtime_error("no window definition " + file);
    // Throws a runtime_error, which the json::exception handlers below do not catch, so its
    // message is not wrapped a second time. The half-built window is freed by its unique_ptr.
    auto fail = [&](const std::string& what) { throw std::runtime_error(file + ": " + what); };
    json def;
    try {
        def = json::parse(bytes->begin(), bytes->end());
    } catch (const json::exception& e) {
        fail(e.what());
    }
    auto window = std::make_unique<Window>(platform, window_name);
    try {
        window->set_title(fill_placeholders(def.value("title", std::string()), ctx));
        window->set_left(def.value("left", 0));
        window->set_top(def.value("top", 0));
        window->set_width(def.value("width", 400));
        window->set_height(def.value("height", 300));
        for (const auto& t : def.value("timers", json::array()))
            if (exists_in_release(t, ctx.release_version)) window->add_timer(t.at("name").get<std::string>());
        json controls = json::array();
        // Moved out rather than copied, so `def` has no usable controls after this.
        if (auto it = def.find("controls"); it != def.end()) controls = std::move(*it);
        for (const auto& c : expand_numbered(std::move(controls), ctx.release_version)) {
            // expand_numbered tests only numbered entries and their ranges; the conditions of
            // single controls are tested here.
            if (!exists_in_release(c, ctx.release_version)) continue;
            const std::string name = c.at("name").get<std::string>();
            ControlKind kind;
            if (!kind_from_name(c.at("kind").get<std::string>(), kind)) fail("control " + name + ": unknown kind");
            Control& ctl = window->add_control(name, kind);
            // Defaults come first, since the colour keys further down overwrite them only where
            // present.
            ctl.set_bg(default_bg(kind));
            ctl.set_fg(0x000000);
            if (kind == ControlKind::shape) ctl.set_fill(0xFFFFFF);
            ctl.parent = c.value("parent", std::string());
            ctl.page = c.value("page", -1);
            ctl.masked = c.value("masked", false);
            ctl.multiline = c.value("multiline", false);
            ctl.readonly = c.value("readonly", false);
            ctl.max_length = c.value("max_length", 0);
            ctl.align = c.value("align", std::string());
            if (!ctl.align.empty() && ctl.align != "center" && ctl.align != "right")
                fail("control " + name + ": align must be \"center\" or \"right\"");
            ctl.picture = c.value("picture", std::string());
            // A misspelt picture path would leave an empty box on screen; fail like a misspelt control.
            if (!ctl.picture.empty() && !embedded_file(ctl.picture))
                fail("control " + name + ": no picture \"" + ctl.picture + "\" in forms/");
            // Radios without a "group" key are grouped by their container, those directly in the
            // window under "(window)".
            ctl.group = c.value("group", ctl.parent.empty() ? std::string("(window)") : ctl.parent);
            if (c.contains("items")) {
                std::vector<std::string> items;
                for (const auto& i : c["items"])
                    if (exists_in_release(i, ctx.release_version))
                        items.push_back(fill_placeholders(i.is_object() ? i.at("text").get<std::string>()
                                                                        : i.get<std::string>(), ctx));
                // Items and pages must be in place before set_index below, which checks the index
                // against them.
                ctl.set_items(std::move(items));
            }
            if (c.contains("pages")) {
                // n counts only the pages kept: if the second of three is not in the release, the
                // third becomes page 1.
                int n = 0;
                for (const auto& p : c["pages"])
                    if (exists_in_release(p, ctx.release_version))
                        ctl.set_page_text(n++, p.is_object() ? p.at("text").get<std::string>() : p.get<std::string>());
            }
            ctl.set_text(fill_placeholders(c.value("text", std::string()), ctx));
            ctl.set_enabled(c.value("enabled", true));
            ctl.set_visible(c.value("visible", true));
            ctl.set_value(c.value("value", 0));
            // The first item is selected by default, or none when a combo is empty.
            ctl.set_index(c.value("index", kind == ControlKind::combo && ctl.items().empty() ? -1 : 0));
            for (const char* key : {"bg", "fg", "fill"}) {
                if (!c.contains(key)) continue;
                bool ok;
                Colour col = parse_colour(c[key].get<std::string>(), ok);
                if (!ok) fail("control " + name + ": bad colour " + key);
                // The keys are told apart by one letter: 'b' for bg, a second letter 'g' for fg,
                // and fill is what remains.
                if (key[0] == 'b') ctl.set_bg(col);
                else if (key[1] == 'g') ctl.set_fg(col);
                else ctl.set_fill(col);
            }
            // One of the four keys is enough, and the others take defaults: "width" 200 alone
            // gives 0, 0, 200, 22. With none of them has_geometry() stays false.
            if (c.contains("left") || c.contains("top") || c.contains("width") || c.contains("height"))
                ctl.set_geometry(c.value("left", 0), c.value("top", 0), c.value("width", 80), c.value("height", 22));
            // Needs ctl.group from above, because checking a radio unchecks the others of its
            // group.
            if (c.value("checked", false)) ctl.set_checked(true);
        }
    } catch (const json::exception& e) {
        fail(e.what());
    }
    // Checked after the loop so that a control may be listed before its container. A parent left
    // out of this release fails here too.
    for (Control* c : window->controls())
        if (!c->parent.empty()) {
            Control* p = window->find(c->parent);
            if (!p || (p->kind() != ControlKind::group && p->kind() != ControlKind::tabs))
                fail("control " + c->name() + ": parent " + c->parent + " is not a group or tab control");
        }
    return window;
}

}  // namespace ui
