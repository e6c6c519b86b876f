#include "link/debug_message_window.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>

#include "app/caption_tables.h"
#include "app/language.h"
#include "app/window_description.h"
#include "app/program.h"
#include "text/conversions.h"
#include "text/gbk.h"
#include "link/request_sender.h"

namespace bms {

namespace {

constexpr const char* window_name = "DebugMessageWindow";
constexpr const char* pause_caption = "Pause display";
constexpr const char* paused_caption = "Continue display";

// The three oldest releases keep the CAN debug group on MainWindow and both logs equally tall.
bool can_group_on_main_window(const Program& p) {
    return p.release.at_most("20230819");
}
// The clear button of the reply box and the created event came with 20240805.
bool has_reply_clear(const Program& p) {
    return p.release.at_least("20240805");
}

// The window that holds the CAN debug group, when it is open.
ui::Window* can_debug_window(const Program& p) {
    return can_group_on_main_window(p) ? p.main_window() : p.window(window_name);
}

// One log box's lines, oldest first: at most debug_log_line_limit of them, the last one perhaps
// without its "\r\n". The box's text is written from them only when something reads it, so an
// entry costs its own bytes, not the whole log's. When anything else has written the box meanwhile
// (a clear, a user's typing), its lines are taken from its text again.
class BoundedLog : public ui::TextSource, public std::enable_shared_from_this<BoundedLog> {
public:
    // An entry is the counter as it stands, ": ", the text and a line end unless it has one.
    void append(ui::Control& box, std::int64_t counter, std::string_view text) {
        const bool attached = box.text_source() == this;
        if (!attached) recount(box.text());
        entry_.clear();
        char digits[24];
        entry_.append(digits, static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, counter).ptr - digits));
        entry_ += ": ";
        entry_ += text;
        if (!entry_.ends_with("\r\n")) entry_ += "\r\n";
        add(entry_);
        if (attached)
            box.text_source_changed();
        else
            box.set_text_source(shared_from_this());
    }

    void write_text(std::string& out) const override {
        size_t size = open_.size();
        for (size_t i = 0; i < count_; ++i) size += line(i).size();
        out.reserve(size);
        for (size_t i = 0; i < count_; ++i) out += line(i);
        out += open_;
    }

private:
    static constexpr size_t ring_size = debug_log_line_limit;

    const std::string& line(size_t i) const { return ring_[(head_ + i) % ring_size]; }

    // The complete lines of `more` go to the ring; what follows its last "\r\n" stays open. Only
    // line ends inside `more` count, as the box's text has always been counted.
    void add(std::string_view more) {
        size_t start = 0;
        for (size_t at = more.find("\r\n"); at != std::string_view::npos; at = more.find("\r\n", start)) {
            open_ += more.substr(start, at + 2 - start);
            push_open();
            start = at + 2;
        }
        open_ += more.substr(start);
        while (count_ + (open_.empty() ? 0 : 1) > debug_log_line_limit) {
            head_ = (head_ + 1) % ring_size;
            --count_;
        }
    }

    void push_open() {
        if (count_ == ring_size) {  // the oldest line goes; its string is used again
            head_ = (head_ + 1) % ring_size;
            --count_;
        }
        std::string& slot = ring_[(head_ + count_) % ring_size];
        slot.swap(open_);
        open_.clear();
        ++count_;
    }

    void recount(std::string_view text) {
        head_ = 0;
        count_ = 0;
        open_.clear();
        add(text);
    }

    std::array<std::string, ring_size> ring_;
    size_t head_ = 0;   // the oldest line's slot
    size_t count_ = 0;  // complete lines in the ring
    std::string open_;  // after the last "\r\n"
    std::string entry_;
};

struct DebugLogs {
    std::shared_ptr<BoundedLog> received = std::make_shared<BoundedLog>();
    std::shared_ptr<BoundedLog> sent = std::make_shared<BoundedLog>();
};

// The window's controls every logged line touches, looked up once per window.
struct LogControls {
    explicit LogControls(ui::Window& w)
        : pause_button(w.control("通信协议暂停显示按钮")),
          received_box(w.control("接收数据编辑框")),
          sent_box(w.control("发送数据编辑框")) {}
    ui::Control& pause_button;
    ui::Control& received_box;
    ui::Control& sent_box;
};

// The window's log controls while it is open and its display not paused; nullptr otherwise, and
// then nothing is kept (and the entry's text need not be made).
const LogControls* live_logs(const Program& p) {
    ui::Window* w = p.window(window_name);
    if (!w) return nullptr;
    const LogControls& c = w->part<LogControls>();
    return c.pause_button.text() == pause_caption ? &c : nullptr;
}

// Eight bytes at a time: every received line is tested.
bool is_ascii(std::string_view text) {
    std::uint64_t high = 0;
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        high |= word;
    }
    for (; i < text.size(); ++i) high |= static_cast<unsigned char>(text[i]);
    return (high & 0x8080808080808080ull) == 0;
}

std::string upper_cased(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

void toggle_log_pause(Program& p) {
    ui::Window* w = p.window(window_name);
    if (!w) return;
    ui::Control& button = w->control("通信协议暂停显示按钮");
    button.set_text(button.text() != pause_caption ? pause_caption : paused_caption);
}

void clear_log(Program& p, const char* box_name) {
    if (ui::Window* w = p.window(window_name)) w->control(box_name).set_text("");
}

void clear_debug_can_reply(Program& p) {
    if (ui::Window* w = can_debug_window(p))
        if (ui::Control* box = w->find("调试命令接收编辑框")) box->set_text("");
    p.state.last_debug_can_id = 0;
}

void maximize_debug_window_height(Program& p) {
    ui::Window* w = p.window(window_name);
    if (!w) return;
    w->set_height(p.platform.screen_height() - 100);
    w->set_top(0);
    layout_debug_window(p);
}

// The three oldest releases dock the window under MainWindow; the newer ones open it where its
// definition places it, and a second press leaves the open window as it is.
void open_debug_window(Program& p) {
    if (!can_group_on_main_window(p)) {
        p.open_window(window_name);
        return;
    }
    ui::Window& main = p.main();
    if (!p.window_exists(window_name)) {
        main.set_top(0);
        ui::Window* w = p.open_window(window_name);
        if (!w) return;
        w->set_top(main.top() + main.height());
        w->set_left(main.left());
        return;
    }
    ui::Window* w = p.open_window(window_name);
    const int docked_top = main.top() + main.height();
    if (w && w->top() != docked_top) w->set_top(docked_top);
}

void initialize_debug_window(Program& p) {
    write_captions_in_current_language(p, window_name);
}

struct Caption {
    const char* control;
    const char* chinese;
    const char* english;
};
constexpr Caption can_group_captions[] = {
    {"CAN数据调试分组框", "CAN数据调试", "CAN data debug"},
    {"CAN数据接收标题标签", "CAN数据接收", "CAN data received"},
    {"前4字节标题标签", "前4字节", "byte 1~4"},
    {"后4字节标题标签", "后4字节", "byte 5~8"},
    {"CAN调试数据发送按钮", "发送", "Send"},
};

void set_captions(Program& p, bool chinese) {
    ui::Window* w = p.window(window_name);
    if (!w) return;
    for (const auto& c : can_group_captions)
        if (ui::Control* control = w->find(c.control)) control->set_text(chinese ? c.chinese : c.english);
}

void bind_can_group(Program& p, ui::Window& w) {
    for (const char* name : {"CANID编辑框", "前4字节编辑框", "后4字节编辑框", "调试命令接收编辑框", "标签1"})
        w.control(name);
    for (const auto& c : can_group_captions) w.control(c.control);
    w.control("CAN调试数据发送按钮").on_click = [&p] { send_can_debug_frame(p); };
}

}  // namespace

std::string masked_password_line(const std::string& line) {
    // Field 3 is the kind; fields 4 to 6 are the password groups. The line end is never masked.
    const size_t body_end = line.ends_with("\r\n") ? line.size() - 2 : line.size();
    std::string out = line;
    size_t field_start = 0;
    for (int field = 1; field <= 6 && field_start <= body_end; ++field) {
        size_t comma = out.find(',', field_start);
        const size_t field_end = comma == std::string::npos || comma > body_end ? body_end : comma;
        if (field == 3) {
            const std::string kind = out.substr(field_start, field_end - field_start);
            if (kind != "C" && kind != "E" && kind != "SC" && kind != "SE") return line;
        }
        if (field >= 4)
            for (size_t i = field_start; i < field_end; ++i) out[i] = '*';
        if (field_end == body_end) break;
        field_start = field_end + 1;
    }
    return out;
}

void layout_debug_window(Program& p) {
    ui::Window* w = p.window(window_name);
    if (!w) return;
    // A window dragged smaller than the margins gives empty boxes, never negative sizes.
    auto set_height = [](ui::Control& c, int height) {
        c.set_geometry(c.left(), c.top(), c.width(), std::max(0, height));
    };
    ui::Control& tabs = w->control("选择夹1");
    set_height(tabs, w->height() - 60);
    set_height(w->control("接收数据编辑框"), tabs.height() - 32);
    // The newer releases keep room under the send log for the CAN debug group.
    set_height(w->control("发送数据编辑框"), tabs.height() - (can_group_on_main_window(p) ? 32 : 112));
}

void show_debug_can_reply(Program& p, const std::string& identifier, const std::string& data_word_1,
                          const std::string& data_word_2) {
    // Called for every received frame: nothing is looked up by name while the window is closed or
    // the frame answers no hand-typed one.
    ui::Window* w = can_debug_window(p);
    if (!w) return;
    if (static_cast<std::int64_t>(hex_value(identifier)) != p.state.last_debug_can_id + 1) return;
    ui::Control* box = w->find("调试命令接收编辑框");
    if (!box) return;
    box->set_text(identifier + "," + data_word_1 + "," + data_word_2 + ",");
}

void send_can_debug_frame(Program& p) {
    ui::Window* w = can_debug_window(p);
    if (!w) return;
    std::string fields[3] = {w->control("CANID编辑框").text(), w->control("前4字节编辑框").text(),
                             w->control("后4字节编辑框").text()};
    for (auto& f : fields) {
        if (f.size() != 8 || !is_hex_text(f)) {
            p.state.error_flag = 1;
            return;
        }
        f = upper_cased(f);
    }
    send_can_request(p, fields[0], fields[1], fields[2]);
    // Remembered even when the request was refused, so a late reply still shows.
    p.state.last_debug_can_id = static_cast<std::int64_t>(hex_value(fields[0]));
}

void install_debug_message_window(Program& program) {
    auto logs = std::make_shared<DebugLogs>();
    Hooks& h = program.hooks;
    Program* pp = &program;
    h.log_message = [pp, logs](const std::string& text) {
        if (const LogControls* c = live_logs(*pp))
            logs->received->append(c->received_box, pp->state.received_line_count, text);
    };
    // Received and sent bytes are shown decoded from GBK, leniently; messages are already UTF-8.
    h.log_received_line = [pp, logs](const std::string& line) {
        if (const LogControls* c = live_logs(*pp)) {
            const std::int64_t counter = pp->state.received_line_count;
            if (is_ascii(line))  // as it is in both encodings
                logs->received->append(c->received_box, counter, line);
            else
                logs->received->append(c->received_box, counter, gbk_to_utf8(line));
        }
    };
    h.log_sent_line = [pp, logs](const std::string& line) {
        if (const LogControls* c = live_logs(*pp))
            logs->sent->append(c->sent_box, pp->state.send_count, gbk_to_utf8(masked_password_line(line)));
    };
    h.show_debug_can_reply = [pp](const std::string& identifier, const std::string& word1, const std::string& word2) {
        show_debug_can_reply(*pp, identifier, word1, word2);
    };

    program.add_window_binder(window_name, [](Program& p, ui::Window& w) {
        w.control("选择夹1");
        w.part<LogControls>();
        w.control("清除接收显示区按钮").on_click = [&p] { clear_log(p, "接收数据编辑框"); };
        w.control("清除发送显示区按钮").on_click = [&p] { clear_log(p, "发送数据编辑框"); };
        w.control("清除接收和发送显示区按钮").on_click = [&p] {
            clear_log(p, "发送数据编辑框");
            clear_log(p, "接收数据编辑框");
        };
        w.control("通信协议暂停显示按钮").on_click = [&p] { toggle_log_pause(p); };
        w.control("窗口最高按钮").on_click = [&p] { maximize_debug_window_height(p); };
        w.on_resized = [&p] { layout_debug_window(p); };
        if (!can_group_on_main_window(p)) bind_can_group(p, w);
        if (has_reply_clear(p)) {
            w.control("清除CAN接收按钮").on_click = [&p] { clear_debug_can_reply(p); };
            w.on_created = [&p] { initialize_debug_window(p); };
        }
    });
    program.add_window_binder("MainWindow", [](Program& p, ui::Window& w) {
        if (can_group_on_main_window(p)) bind_can_group(p, w);
    });
}

namespace {

void write_debug_window_captions(Program& p, Language language) {
    set_captions(p, language == Language::chinese);
}

}  // namespace

BMS_WINDOW_DESCRIPTION(DebugMessageWindow) {
    static const WindowDescription d{
        .name = "DebugMessageWindow",
        .open_button = "Debug按钮",
        .open = open_debug_window,
        .language_place = 4,
        .language_in = {"20231206"},
        .write_captions = write_debug_window_captions,
        .shutdown_place = 2,
        .install = install_debug_message_window,
    };
    return d;
}

}  // namespace bms
