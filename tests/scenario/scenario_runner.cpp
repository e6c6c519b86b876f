/*
 * Runs scenario scripts against a headless copy of the program and reports each failed line with
 * its number. run_file opens a script and run_script hands the stream to a Run, which splits a
 * line into tokens, lets execute pick the handler by the first word, and goes on to the next line
 * even after a failure. Handlers act on one platform, which exists from the start of the run, and
 * on one program, which exists only after the start command; release has to come before that, user
 * actions and peer traffic after it. Several expect checks take the item they look at off a queue,
 * so their order in the script matters. A script passes when no failure was counted.
 */
#include "scenario_runner.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "app/password_obfuscation.h"
#include "app/program.h"
#include "app/user_settings.h"
#include "text/gbk.h"
#include "app/release.h"
#include "ui/form_loader.h"
#include "ui/headless/headless_platform.h"

namespace bms::scenario {

namespace {

// Windows of the system; a name outside this list (and without a definition) is a script fault.
const std::set<std::string> known_windows = {
    "MainWindow", "DebugMessageWindow", "ErrorPromptWindow", "FactoryCalibrationWindow",
    "BicCalibrationWindow", "EnvironmentMonitorWindow", "SwitchControlWindow", "PositionInfoWindow",
    "RadioSettingsWindow", "HeatingCoolingWindow", "AcMeterWindow", "InsulationMonitorWindow",
    "MpptSettingsWindow", "PcsSettingsWindow", "EmsSettingsWindow", "ChargerModuleWindow",
    "ParallelUnitWindow", "DcMeterWindow", "EnergyMeterWindow"};

// One word of a script line. The quoted flag is kept because the peer commands accept a payload
// only when it was written in quotes, and the text alone no longer shows that.
struct Token {
    std::string text;
    bool quoted = false;
};

// Writes bytes in the notation tokenize reads, so an actual value from a failure message can be
// pasted back into a script. Control bytes become two hex digits: 0x1B gives 1 and 11, printed as
// \x1B. Bytes from 0x80 up pass through unchanged, which keeps UTF-8 text readable.
std::string escaped(const std::string& bytes) {
    std::string out;
    static const char hex[] = "0123456789ABCDEF";
    // The unsigned type matters: as a signed char, a byte from 0x80 up would be negative, pass the
    // test for control bytes and index the hex table out of range.
    for (unsigned char c : bytes) {
        switch (c) {
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\x";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return "\"" + out + "\"";
}

// Splits a line at blanks and appends the words to tokens. On a bad line it returns false with the
// reason in error, and tokens may already hold the words before the fault. A quote opens a string
// only at the start of a word; inside an unquoted word quotes and backslashes are plain
// characters.
bool tokenize(const std::string& line, std::vector<Token>& tokens, std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        Token t;
        if (line[i] == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c != '\\') {
                    t.text += c;
                    continue;
                }
                // A backslash as the last character leaves closed false, so the line is reported
                // as unterminated.
                if (i >= line.size()) break;
                char e = line[i++];
                switch (e) {
                    case 'r': t.text += '\r'; break;
                    case 'n': t.text += '\n'; break;
                    case 't': t.text += '\t'; break;
                    case '\\': t.text += '\\'; break;
                    case '"': t.text += '"'; break;
                    case 'x': {
                        // Exactly two hex digits are taken, so \x414 is the byte 0x41 followed by
                        // the character 4. The casts are needed because isxdigit is undefined for
                        // negative values.
                        if (i + 2 > line.size() || !isxdigit(static_cast<unsigned char>(line[i])) ||
                            !isxdigit(static_cast<unsigned char>(line[i + 1]))) {
                            error = "bad \\x escape";
                            return false;
                        }
                        t.text += static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16));
                        i += 2;
                        break;
                    }
                    default: error = std::string("unknown escape \\") + e; return false;
                }
            }
            if (!closed) {
                error = "unterminated string";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') t.text += line[i++];
        }
        // An empty pair of quotes still gives a token, so it counts as an argument and can stand
        // for empty text.
        tokens.push_back(std::move(t));
    }
    return true;
}

// A decimal number that fits in 64 bits, nothing else on the token.
bool parse_int(const std::string& s, long long& v) {
    // strtoll would accept an empty string: it reads nothing, returns 0 and leaves end at the
    // terminator, which looks like a complete number.
    if (s.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would make a good number look out of range.
    errno = 0;
    v = std::strtoll(s.c_str(), &end, 10);
    return *end == '\0' && errno != ERANGE;
}

// The state and commands of a single script. Handlers report problems through fail and return, so
// a bad line costs a failure but does not end the run. The label appears in messages only, and the
// output stream must outlive the object.
class Run {
public:
    // A caller can only lower the clock limit. Zero, a negative value or one at or above the
    // platform's own limit gives the platform's limit.
    Run(std::string label, std::ostream& out, std::int64_t clock_limit_ms)
        : path_(std::move(label)), out_(out),
          clock_limit_ms_(clock_limit_ms > 0 && clock_limit_ms < ui::HeadlessPlatform::clock_limit_ms
                              ? clock_limit_ms
                              : ui::HeadlessPlatform::clock_limit_ms) {}
    // The program holds a reference to the platform, so it goes first, and both are gone before
    // the directory they work in is removed. The error_code overload keeps a failed removal from
    // throwing out of a destructor.
    ~Run() {
        program_.reset();
        platform_.reset();
        if (!dir_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(dir_, ec);
        }
    }

    // Gives the script a fresh directory and platform, so files written by one script are not seen
    // by the next. Returns true only if no failure was counted, which includes a script with no
    // commands.
    bool run(std::istream& in) {
        // mkdtemp writes the generated name over the X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/bms-scenario-XXXXXX";
        if (!mkdtemp(tmpl)) {
            out_ << path_ << ": cannot make a program directory\n";
            return false;
        }
        dir_ = tmpl;
        platform_ = std::make_unique<ui::HeadlessPlatform>(dir_);
        std::string line;
        while (std::getline(in, line)) {
            // Counted before blank and comment lines are skipped, so the reported number matches
            // the one an editor shows.
            ++line_no_;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // The tokenizer's white space: a line of only these is blank.
            size_t first = line.find_first_not_of(" \t\r");
            // A # starts a comment only as the first visible character; later in a line it is part
            // of a word.
            if (first == std::string::npos || line[first] == '#') continue;
            std::vector<Token> tokens;
            std::string error;
            if (!tokenize(line, tokens, error)) {
                fail(error);
                continue;
            }
            if (tokens.empty()) continue;
            try {
                // An exception from the program is turned into a failure of this line, and the
                // next line still runs against whatever state the program was left in.
                execute(tokens);
            } catch (const std::exception& e) {
                fail(std::string("the program failed: ") + e.what());
            }
        }
        return failures_ == 0;
    }

private:
    // Counts and prints one failure. A single line can add several, for example when both the
    // bytes and the time of a sent line differ.
    void fail(const std::string& what) {
        ++failures_;
        out_ << path_ << ":" << line_no_ << ": " << what << "\n";
    }
    void mismatch(const std::string& what, const std::string& expected, const std::string& actual) {
        fail(what + ": expected " + escaped(expected) + ", actual " + escaped(actual));
    }

    // The virtual clock stops short of the 64-bit limit so that its sums cannot overflow.
    bool fits_clock(long long ms) {
        // Subtracting from the limit avoids an overflow that now plus ms could cause. With a limit
        // of 1000 and the clock at 400, 600 is accepted and 601 is refused. Callers have already
        // rejected negative times.
        if (ms <= clock_limit_ms_ - platform_->now_ms()) return true;
        fail("time too large for the clock: " + std::to_string(ms) + " ms from " +
             std::to_string(platform_->now_ms()));
        return false;
    }

    // Guards each use of program_, which is null until start. On false the failure is already
    // reported, so the caller just returns.
    bool need_started() {
        if (program_) return true;
        fail("the program has not been started");
        return false;
    }

    // "Window.control" or "Window"; false (with a failure) when the window name is unknown.
    bool split_target(const std::string& target, std::string& window, std::string& control) {
        // Only the first dot separates, so A.b.c means the control b.c in window A. Without a dot,
        // find gives npos, the whole text is the window name and control is empty.
        const size_t dot = target.find('.');
        window = target.substr(0, dot);
        control = dot == std::string::npos ? std::string() : target.substr(dot + 1);
        if (!known_windows.count(window) && !ui::form_exists(window)) {
            fail("unknown window " + window);
            return false;
        }
        return true;
    }

    // The control of an open window; nullptr when the window is not open (a user action then does
    // nothing). Fails the file for an unknown control.
    ui::Control* control_of(const std::string& target, bool& known) {
        // Stays false on each path that has reported a failure. A null result with known set to
        // true means only that the window is closed, which callers must not treat as an error.
        known = false;
        std::string wname, cname;
        if (!split_target(target, wname, cname)) return nullptr;
        if (cname.empty()) {
            fail("a control is needed: " + target);
            return nullptr;
        }
        ui::Window* w = program_->window(wname);
        if (!w) {
            known = true;
            return nullptr;
        }
        ui::Control* c = w->find(cname);
        if (!c) {
            fail("unknown control " + target);
            return nullptr;
        }
        known = true;
        return c;
    }

    // Checks the token count, with the command word included: wait 500 has n = 2. It has to come
    // before any access to t[1] and beyond, and it reports the failure itself.
    bool args(const std::vector<Token>& t, size_t n, const char* usage) {
        if (t.size() == n) return true;
        fail(std::string("usage: ") + usage);
        return false;
    }

    // Picks the handler by the first word. It is also entered again from later, with the tokens of
    // the scheduled action, so it must not rely on being called only from the reading loop.
    void execute(const std::vector<Token>& t) {
        const std::string& cmd = t[0].text;
        if (cmd == "release") return cmd_release(t);
        if (cmd == "file") return cmd_file(t);
        if (cmd == "serial-port") {
            if (args(t, 2, "serial-port COMn")) platform_->add_serial_port(t[1].text);
            return;
        }
        if (cmd == "tcp-server") {
            long long port;
            // The else branch tests the token count again because args has already reported a
            // wrong one; without that test one mistake would count twice. Ports 0 and 65535 are
            // both accepted.
            if (args(t, 3, "tcp-server HOST PORT") && parse_int(t[2].text, port) && port >= 0 && port <= 65535)
                platform_->add_tcp_server(t[1].text, static_cast<int>(port));
            else if (t.size() == 3) fail("bad port " + t[2].text);
            return;
        }
        if (cmd == "start") return cmd_start();
        if (cmd == "type" || cmd == "click" || cmd == "select" || cmd == "tab") return cmd_user(t);
        if (cmd == "close") {
            if (!args(t, 2, "close Window") || !need_started()) return;
            std::string w, c;
            if (split_target(t[1].text, w, c)) program_->close_window_by_user(w);
            return;
        }
        if (cmd == "wait") {
            long long ms;
            if (!args(t, 2, "wait MS")) return;
            if (!parse_int(t[1].text, ms) || ms < 0) return fail("bad time " + t[1].text);
            if (!fits_clock(ms)) return;
            // Scheduled actions fall due during this call, so execute can run again while this
            // wait is still on the stack.
            platform_->advance(ms);
            return;
        }
        // Has to be tested before the plain peer command, which knows no update channel and would
        // answer with a usage failure.
        if (cmd == "peer" && t.size() >= 2 && t[1].text == "update") return cmd_peer_update(t);
        if (cmd == "peer") return cmd_peer(t, 1, 0);
        if (cmd == "later") return cmd_later(t);
        if (cmd == "skip-sent") {
            // Drops the lines of the main link only; those of the update client are kept in a
            // separate queue and stay there.
            platform_->sent.clear();
            return;
        }
        if (cmd == "expect") return cmd_expect(t);
        fail("unknown command " + cmd);
    }

    void cmd_release(const std::vector<Token>& t) {
        if (!args(t, 2, "release VERSION")) return;
        if (program_) return fail("release must come before start");
        // An unknown version leaves the pointer null. The file has then failed already, but a
        // following start still runs, with the newest release.
        release_ = find_release(t[1].text);
        if (!release_) fail("unknown release " + t[1].text);
    }

    void cmd_file(const std::vector<Token>& t) {
        if (!args(t, 3, "file NAME \"bytes\"")) return;
        // A slash is refused because the name is appended to the program directory, where the
        // program under test works.
        if (t[1].text.find('/') != std::string::npos) return fail("a file name, not a path: " + t[1].text);
        // Binary mode and truncation make the file hold exactly the given bytes, replacing what an
        // earlier command wrote. The command needs no started program, so files can be prepared
        // before start or changed after it.
        std::ofstream f(dir_ + "/" + t[1].text, std::ios::binary | std::ios::trunc);
        f << t[2].text;
        if (!f) fail("cannot write " + t[1].text);
    }

    void cmd_start() {
        if (program_) return fail("started twice");
        // The program is stored before its start method runs. If that method throws, program_
        // stays set: later commands still reach the program, and a second start is refused.
        program_ = std::make_unique<Program>(*platform_, release_ ? *release_ : newest_release());
        program_->start();
    }

    // Checks in stages: the token count, the started program, the names, the number, and last what
    // depends on the live control. A script fault such as a bad number is therefore reported even
    // while the window is closed.
    void cmd_user(const std::vector<Token>& t) {
        const std::string& cmd = t[0].text;
        const bool has_value = cmd != "click";
        if (!args(t, has_value ? 3 : 2, has_value ? (cmd == "type" ? "type Window.control \"text\"" : "select|tab Window.control N")
                                                : "click Window.control"))
            return;
        if (!need_started()) return;
        bool known;
        ui::Control* c = control_of(t[1].text, known);
        // The failure has been reported by control_of; the null pointer of a closed window is
        // handled further down.
        if (!known) return;
        long long n = 0;
        if ((cmd == "select" || cmd == "tab") && !parse_int(t[2].text, n)) return fail("bad number " + t[2].text);
        if (!c) return;  // the window is not open: nothing happens
        using K = ui::ControlKind;
        if (cmd == "type" && c->kind() != K::edit) return fail(t[1].text + " is not an edit box");
        if (cmd == "select" && c->kind() != K::combo) return fail(t[1].text + " is not a combo box");
        if (cmd == "tab" && c->kind() != K::tabs) return fail(t[1].text + " is not a tab control");
        // Items are counted from 0, so a box with three items accepts 0 to 2. Checking here also
        // keeps the later cast to int from cutting off a large number.
        if (cmd == "select" && (n < 0 || n >= static_cast<long long>(c->items().size())))
            return fail("no item " + t[2].text + " in " + t[1].text);
        if (cmd == "tab" && (n < 0 || n >= static_cast<long long>(c->pages().size())))
            return fail("no page " + t[2].text + " in " + t[1].text);
        if (cmd == "click") c->user_click();
        else if (cmd == "type") c->user_type(t[2].text);
        else if (cmd == "select") c->user_select(static_cast<int>(n));
        else c->user_tab(static_cast<int>(n));
    }

    // later MS peer ... | later MS click Window.control | later MS close Window | later MS expect ...:
    // the action runs MS ms from now, in time order with the timers, also inside a handler's nested wait.
    void cmd_later(const std::vector<Token>& t) {
        const char* usage =
            "usage: later MS peer tcp|serial \"bytes\" | later MS click Window.control | later MS close Window | "
            "later MS expect ...";
        long long ms;
        if (t.size() < 3 || !parse_int(t[1].text, ms) || ms < 0) return fail(usage);
        // Checked when the line is read, against the clock at that moment, so a time beyond the
        // limit is reported at once and nothing is scheduled.
        if (!fits_clock(ms)) return;
        const std::string& what = t[2].text;
        // Peer data goes through its own path, so its form is checked now and not when it falls
        // due. The 3 is the position of the channel word in a later line.
        if (what == "peer") return cmd_peer(t, 3, ms);
        // A check that falls due inside a waiting handler sees what the handler has done so far.
        const bool check = what == "expect";
        if (!check && ((what != "click" && what != "close") || t.size() != 4)) return fail(usage);
        if (!need_started()) return;
        std::string wname, cname;
        // The window name is checked at once, but the control only when the action runs, since the
        // window may be opened in between.
        if (!check && !split_target(t[3].text, wname, cname)) return;
        if (what == "click" && cname.empty()) return fail("a control is needed: " + t[3].text);
        if (what == "close" && !cname.empty()) return fail("usage: later MS close Window");
        // A copy of the action without the first two words. The lambda must own its tokens because
        // t is gone once the line has been handled.
        const std::vector<Token> action(t.begin() + 2, t.end());
        // With no delay the action runs at once on the current line, without going through the
        // scheduler.
        if (ms == 0) return execute(action);
        const int line = line_no_;
        platform_->act_later(ms, [this, action, line] {
            // Failures of the action are reported at the line that scheduled it.
            const int outer = line_no_;
            line_no_ = line;
            try {
                execute(action);
            } catch (const std::exception& e) {
                fail(std::string("the program failed: ") + e.what());
            }
            line_no_ = outer;
        });
    }

    // Serves both forms of the command. The index at points to the channel word: 1 in peer tcp and
    // 3 in later MS peer tcp, so the full lines have 3 and 5 tokens.
    void cmd_peer(const std::vector<Token>& t, size_t at, long long delay) {
        const char* usage = "peer tcp|serial \"bytes\" | peer close";
        // Closing works only without a delay; with one, the line falls through to the usage
        // failure below.
        if (t.size() == at + 1 && t[at].text == "close" && delay == 0) {
            if (need_started()) platform_->close_tcp_by_peer();
            return;
        }
        if (t.size() != at + 2 || !t[at + 1].quoted || (t[at].text != "tcp" && t[at].text != "serial"))
            return fail(std::string("usage: ") + usage);
        if (!need_started()) return;
        const bool tcp = t[at].text == "tcp";
        // A delay of 0 takes the direct branches, so the bytes arrive before the next script line
        // is read.
        if (delay > 0) platform_->deliver_later(delay, tcp, t[at + 1].text);
        else if (tcp) platform_->deliver_tcp(t[at + 1].text);
        else platform_->deliver_serial(t[at + 1].text);
    }

    // The update client's traffic is its own: it never mixes with the BMS link's.
    void cmd_peer_update(const std::vector<Token>& t) {
        if (t.size() != 3 || !t[2].quoted) return fail("usage: peer update \"bytes\"");
        if (need_started()) platform_->deliver_background_tcp(t[2].text);
    }

    // expect update-sent "bytes" | no-update-sent | update-link "..."; false when `what` is none of them.
    bool expect_update(const std::vector<Token>& t, const std::string& what) {
        if (what == "update-sent") {
            if (!args(t, 3, "expect update-sent \"bytes\"") || !need_started()) return true;
            auto& sent = platform_->background_sent;
            if (sent.empty()) {
                mismatch("update line", t[2].text, "(nothing sent)");
                return true;
            }
            const std::string actual = sent.front();
            // The line is removed whether it matches or not, so one wrong line does not shift the
            // checks that follow.
            sent.pop_front();
            if (actual != t[2].text) mismatch("update line", t[2].text, actual);
            return true;
        }
        if (what == "no-update-sent") {
            if (!args(t, 2, "expect no-update-sent")) return true;
            if (!platform_->background_sent.empty())
                mismatch("update line", "(nothing)", platform_->background_sent.front());
            return true;
        }
        if (what == "update-link") {
            if (!args(t, 3, "expect update-link \"...\"")) return true;
            const std::string actual = platform_->background_link_description();
            if (actual != t[2].text) mismatch("update link", t[2].text, actual);
            return true;
        }
        return false;
    }

    // Compares one observed value with the script. A word that matches no check here is taken as a
    // window target, so a misspelt one is reported as an unknown window.
    void cmd_expect(const std::vector<Token>& t) {
        if (t.size() < 2) return fail("usage: expect ...");
        const std::string& what = t[1].text;
        if (expect_update(t, what)) return;
        if (what == "sent") {
            if (!args(t, 3, "expect sent \"bytes\"") || !need_started()) return;
            if (platform_->sent.empty()) return mismatch("sent line", t[2].text, "(nothing sent)");
            // Copied before pop_front, which destroys the element that a reference would point to.
            const std::string actual = platform_->sent.front().bytes;
            platform_->sent.pop_front();
            if (actual != t[2].text) mismatch("sent line", t[2].text, actual);
            return;
        }
        if (what == "sent-at") {
            long long ms;
            if (!args(t, 4, "expect sent-at MS \"bytes\"") || !need_started()) return;
            if (!parse_int(t[2].text, ms)) return fail("bad time " + t[2].text);
            if (platform_->sent.empty()) return mismatch("sent line", t[3].text, "(nothing sent)");
            const ui::SentLine actual = platform_->sent.front();
            platform_->sent.pop_front();
            if (actual.bytes != t[3].text) mismatch("sent line", t[3].text, actual.bytes);
            // Checked apart from the bytes, so wrong text at a wrong time gives two failures. The
            // time is compared as a number, unlike in the clock check, where 007 does not match 7.
            if (actual.at_ms != ms) mismatch("time of sent line", t[2].text, std::to_string(actual.at_ms));
            return;
        }
        if (what == "clock") {
            if (!args(t, 3, "expect clock MS")) return;
            const std::string now = std::to_string(platform_->now_ms());
            if (now != t[2].text) mismatch("clock", t[2].text, now);
            return;
        }
        if (what == "no-sent") {
            if (!args(t, 2, "expect no-sent")) return;
            // Looks at the front line without removing it, so after a failure here a following
            // check still finds that line.
            if (!platform_->sent.empty()) mismatch("sent line", "(nothing)", platform_->sent.front().bytes);
            return;
        }
        if (what == "messagebox") {
            // The title is optional and is compared only when given. The box is taken off the
            // queue in either case, so boxes are checked in the order they appeared.
            if (t.size() != 3 && t.size() != 4) return fail("usage: expect messagebox \"text\" [\"title\"]");
            if (platform_->message_boxes.empty()) return mismatch("message box", t[2].text, "(none)");
            auto box = platform_->message_boxes.front();
            platform_->message_boxes.pop_front();
            if (box.text != t[2].text) mismatch("message box text", t[2].text, box.text);
            if (t.size() == 4 && box.title != t[3].text) mismatch("message box title", t[3].text, box.title);
            return;
        }
        if (what == "no-messagebox") {
            if (!args(t, 2, "expect no-messagebox")) return;
            if (!platform_->message_boxes.empty()) mismatch("message box", "(none)", platform_->message_boxes.front().text);
            return;
        }
        if (what == "beeps") {
            if (!args(t, 3, "expect beeps N")) return;
            // The count is compared as text and left as it is, so repeating the check gives the
            // same result.
            if (std::to_string(platform_->beeps) != t[2].text) mismatch("beeps", t[2].text, std::to_string(platform_->beeps));
            return;
        }
        if (what == "file") {
            if (!args(t, 4, "expect file NAME \"bytes\"")) return;
            auto bytes = platform_->read_file(t[2].text);
            if (!bytes) return mismatch("file " + t[2].text, t[3].text, "(no file)");
            if (*bytes != t[3].text) mismatch("file " + t[2].text, t[3].text, *bytes);
            return;
        }
        if (what == "no-file") {
            if (!args(t, 3, "expect no-file NAME")) return;
            if (auto bytes = platform_->read_file(t[2].text)) mismatch("file " + t[2].text, "(no file)", *bytes);
            return;
        }
        if (what == "setting-password") {
            if (!args(t, 3, "expect setting-password \"plain\"")) return;
            auto bytes = platform_->read_file(user_settings_file);
            if (!bytes) return mismatch("stored password", t[2].text, "(no settings file)");
            const auto fields = split_settings_fields(*bytes);
            // The stored field is compared in GBK, so the UTF-8 text of the script is converted
            // first, and the revealed value is converted back for the message.
            const std::string plain = utf8_to_gbk(t[2].text);
            const auto revealed = reveal_password(fields[2]);
            // Tested before the revealed value is used: a password stored as plain text fails even
            // though it is the right one, because the check covers the stored form as well.
            if (fields[2] == plain) return mismatch("stored password form", "(protected)", fields[2]);
            if (!revealed) return mismatch("stored password", t[2].text, fields[2] + " (not in the protected form)");
            if (*revealed != plain) mismatch("stored password", t[2].text, gbk_to_utf8(*revealed));
            return;
        }
        if (what == "link") {
            if (!args(t, 3, "expect link \"...\"")) return;
            const std::string actual = platform_->open_link_description();
            if (actual != t[2].text) mismatch("link", t[2].text, actual);
            return;
        }
        if (what == "state") {
            if (!args(t, 4, "expect state NAME \"value\"") || !need_started()) return;
            std::string value;
            // An unknown name is a script fault and is reported as such, not as a mismatch with an
            // empty value.
            if (!program_->read_state_value(t[2].text, value)) return fail("unknown state value " + t[2].text);
            if (value != t[3].text) mismatch("state " + t[2].text, t[3].text, value);
            return;
        }
        expect_window(t);
    }

    // Handles targets with and without a control. Reading a property of a closed window is a
    // mismatch, whereas a user action on it does nothing, so a check cannot pass just because its
    // window never opened.
    void expect_window(const std::vector<Token>& t) {
        if (!need_started()) return;
        std::string wname, cname;
        if (!split_target(t[1].text, wname, cname)) return;
        ui::Window* w = program_->window(wname);
        if (cname.empty()) {
            if (t.size() == 3 && (t[2].text == "open" || t[2].text == "closed")) {
                const bool want_open = t[2].text == "open";
                // Fails when the two sides differ: a window that exists while closed is expected,
                // or one that is missing while open is expected.
                if ((w != nullptr) != want_open)
                    mismatch("window " + wname, t[2].text, w ? "open" : "closed");
                return;
            }
            if (t.size() != 4) return fail("usage: expect Window title|left|top|width|height \"value\"");
            const std::string& prop = t[2].text;
            std::string actual;
            if (!w) return mismatch(wname + " " + prop, t[3].text, "(window not open)");
            if (prop == "title") actual = w->title();
            else if (prop == "left") actual = std::to_string(w->left());
            else if (prop == "top") actual = std::to_string(w->top());
            else if (prop == "width") actual = std::to_string(w->width());
            else if (prop == "height") actual = std::to_string(w->height());
            else return fail("unknown window property " + prop);
            if (actual != t[3].text) mismatch(wname + " " + prop, t[3].text, actual);
            return;
        }
        if (t.size() == 3 && t[2].text == "absent") {
            if (!w) return mismatch(t[1].text, "absent", "(window not open)");
            // The form definition must name the control, otherwise a spelling mistake would pass
            // as absent. The check therefore suits controls that are defined but not present in
            // this window.
            if (!ui::form_names_control(wname, cname)) return fail("unknown control " + t[1].text);
            if (w->find(cname)) mismatch(t[1].text, "absent", "present");
            return;
        }
        const bool page_form = t.size() == 5 && t[2].text == "page";
        if (t.size() != 4 && !page_form) return fail("usage: expect Window.control PROPERTY \"value\"");
        // The expected value is the last token in both forms, the fourth for a property and the
        // fifth for a page.
        const std::string& expected = t.back().text;
        if (!w) return mismatch(t[1].text, expected, "(window not open)");
        ui::Control* c = w->find(cname);
        if (!c) return fail("unknown control " + t[1].text);
        if (page_form) {
            long long n;
            // The range is checked before the index is used below; a control without pages refuses
            // even page 0.
            if (!parse_int(t[3].text, n) || n < 0 || n >= static_cast<long long>(c->pages().size()))
                return fail("no page " + t[3].text + " in " + t[1].text);
            if (c->pages()[n] != expected) mismatch(t[1].text + " page " + t[3].text, expected, c->pages()[n]);
            return;
        }
        const std::string& prop = t[2].text;
        std::string actual;
        auto flag = [](bool b) { return std::string(b ? "1" : "0"); };
        if (prop == "text") actual = c->text();
        else if (prop == "enabled") actual = flag(c->enabled());
        else if (prop == "visible") actual = flag(c->visible());
        else if (prop == "checked") actual = flag(c->checked());
        else if (prop == "index") actual = std::to_string(c->index());
        else if (prop == "bg") actual = ui::colour_text(c->bg());
        else if (prop == "fg") actual = ui::colour_text(c->fg());
        else if (prop == "fill") actual = ui::colour_text(c->fill());
        else if (prop == "value") actual = std::to_string(c->value());
        else if (prop == "left") actual = std::to_string(c->left());
        else if (prop == "top") actual = std::to_string(c->top());
        else if (prop == "width") actual = std::to_string(c->width());
        else if (prop == "height") actual = std::to_string(c->height());
        else return fail("unknown property " + prop);
        if (actual != expected) mismatch(t[1].text + " " + prop, expected, actual);
    }

    std::string path_;
    std::ostream& out_;
    // Empty until the directory has been made, which tells the destructor whether there is
    // anything to remove.
    std::string dir_;
    const std::int64_t clock_limit_ms_;
    int line_no_ = 0;
    int failures_ = 0;
    // Not owned; null means that no known release was chosen and start takes the newest.
    const Release* release_ = nullptr;
    std::unique_ptr<ui::HeadlessPlatform> platform_;
    std::unique_ptr<Program> program_;
};

}  // namespace

// Binary mode hands the bytes to the tokenizer unchanged; a carriage return at a line end is
// removed while reading. A file that cannot be opened counts as failed without a Run being made.
bool run_file(const std::string& path, std::ostream& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        out << path << ": cannot read the file\n";
        return false;
    }
    return run_script(path, in, out);
}

// The Run is a temporary that lives until the end of this statement, so the program, the platform
// and the directory are gone when the caller gets the result.
bool run_script(const std::string& label, std::istream& in, std::ostream& out, std::int64_t clock_limit_ms) {
    return Run(label, out, clock_limit_ms).run(in);
}

// Offers the script's word splitting to other code, without the quoted flags. On an error words
// keeps its old content, since it is cleared only after success. Comment lines are not skipped
// here: a leading # comes back as a word, and a blank line gives an empty list.
bool read_scenario_line(const std::string& line, std::vector<std::string>& words, std::string& error) {
    std::vector<Token> tokens;
    if (!tokenize(line, tokens, error)) return false;
    words.clear();
    for (Token& t : tokens) words.push_back(std::move(t.text));
    return true;
}

}  // namespace bms::scenario
