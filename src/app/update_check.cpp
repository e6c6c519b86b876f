/*
 * Asks an update server once per run whether a newer version exists, paced by a timer on
 * MainWindow. Each tick advances update_check_step, which decides whether to connect, send or
 * finish, while the reply arrives separately through the client's data event. The step is never
 * set back, so starting the timer again continues or ends the check and doesn't repeat it.
 */
#include "app/update_check.h"

#include "app/defaults.h"
#include "app/language.h"
#include "app/program.h"

namespace bms {

namespace {

constexpr const char* update_timer = "升级查询控制定时器";
constexpr int update_step_ms = 1000;
constexpr int connect_step = 2;
constexpr int request_step = 4;
constexpr int last_step = 6;

// The client is made on first use and then kept by the Program, so connecting and sending share
// one object and the reply handler is attached once.
ui::TcpClient& update_client(Program& p) {
    if (!p.update_client) {
        p.update_client = p.platform.make_background_tcp_client();
        p.update_client->on_data = [&p](const std::string& bytes) { handle_update_reply(p, bytes); };
    }
    return *p.update_client;
}

void disconnect_update_client(Program& p) {
    if (p.update_client) p.update_client->close();
}

}  // namespace

void start_update_check(Program& p) {
    if (ui::Window* w = p.window("MainWindow")) w->timer(update_timer).set_period(update_step_ms);
}

void step_update_check(Program& p) {
    auto& s = p.state;
    // Lifting 0 to 1 first makes the opening tick land on 2, the connect step. Ticks then give 2,
    // 3, 4 (send), 5, 6, and the sixth reaches 7, which is put back to 6 and stops the timer.
    if (s.update_check_step < 1) s.update_check_step = 1;
    s.update_check_step += 1;
    if (s.update_check_step == connect_step)
        // A failed connect is not reported: the hint simply never appears.
        update_client(p).connect(defaults::update_server_host, defaults::update_server_port);
    if (s.update_check_step == request_step) update_client(p).send(s.program_name + "," + s.program_version + ",\r\n");
    if (s.update_check_step > last_step) {
        s.update_check_step = last_step;
        if (ui::Window* w = p.window("MainWindow")) w->timer(update_timer).set_period(0);
        disconnect_update_client(p);
    }
}

void handle_update_reply(Program& p, const std::string& bytes) {
    // Taken as text, as the BMS link's receive path does: it ends at the first NUL byte.
    const std::string reply = bytes.substr(0, bytes.find('\0'));
    // The match is exact: "1" followed by a NUL and more bytes counts, but "1\r\n" does not.
    p.state.new_version_available = reply == "1" ? 1 : 0;
    if (p.state.new_version_available != 1) return;
    if (ui::Window* w = p.window("MainWindow"))
        w->control("新版提示").set_text(is_chinese(p) ? "请升级新版本" : "Please upgrade to a new version");
}

void install_update_check(Program& program) {
    program.add_window_binder("MainWindow", [](Program& p, ui::Window& w) {
        w.control("新版提示");
        w.timer(update_timer).on_tick = [&p] { step_update_check(p); };
    });
    Program* p = &program;
    program.hooks.start_update_check = [p] { start_update_check(*p); };
}

}  // namespace bms
