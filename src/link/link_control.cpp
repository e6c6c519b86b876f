#include "link/link_control.h"

#include <algorithm>
#include <string>

#include "app/language.h"
#include "app/program.h"
#include "app/user_settings.h"
#include "link/dispatcher.h"
#include "link/frame_routes.h"
#include "link/line_receiver.h"
#include "link/password_exchange.h"
#include "link/request_sender.h"
#include "text/conversions.h"
#include "ui/colours.h"

namespace bms {

namespace {

constexpr ui::Colour lamp_off = ui::colours::black;
constexpr ui::Colour lamp_on = ui::colours::green;
constexpr const char* poll_timer = "通信控制定时器";
constexpr int first_poll_ms = 300;
constexpr int poll_ms = 1000;
constexpr int quiet_poll_ms = 3000;

// Enabled while no link is open; the baud and language radios stay enabled throughout.
constexpr const char* link_controls[] = {"串口通信单选框",   "串口号选择框",     "网络通信单选框", "网络模式选择框",
                                         "服务器地址编辑框", "服务器端口编辑框", "BMC编号编辑框",  "远程密码编辑框"};

constexpr std::int64_t lowest_bmc_number = 100000000;
constexpr std::int64_t highest_bmc_number = 999999999;

void set_link_controls_enabled(Program& p, bool on) {
    ui::Window& w = p.main();
    for (const char* name : link_controls) w.control(name).set_enabled(on);
}

void log_text(Program& p, const char* english, const char* chinese) {
    call_hook(p.hooks.log_message, std::string(is_english(p) ? english : chinese));
}

// The link objects are made on first use; their events are bound at every open, so a link object
// put in place by someone else still reaches the receive paths.
ui::SerialPort& serial_port(Program& p) {
    if (!p.serial) p.serial = p.platform.make_serial_port();
    p.serial->on_byte = [&p](unsigned char byte) { receive_serial_byte(p, byte); };
    return *p.serial;
}

ui::TcpClient& tcp_client(Program& p) {
    if (!p.tcp) p.tcp = p.platform.make_tcp_client();
    p.tcp->on_data = [&p](const std::string& bytes) { receive_tcp_data(p, bytes); };
    p.tcp->on_closed = [&p] { handle_remote_disconnect(p); };
    return *p.tcp;
}

void stop_serial_port(Program& p) {
    if (p.serial) p.serial->close();
}

// Serial: the COM number is the item index of "串口号选择框" (the empty item 0 opens COM1); 8 data
// bits, no parity, two stop bits; 115200 baud only where the release offers the choice.
bool open_serial_link(Program& p) {
    ui::Window& w = p.main();
    ui::SerialSettings settings;
    settings.baud = p.release.at_least("20240830") && w.control("单选框115200").checked() ? 115200 : 9600;
    settings.data_bits = 8;
    settings.parity = 'N';
    settings.stop_bits = 2;
    const int port = std::max(1, w.control("串口号选择框").index());
    if (serial_port(p).open("COM" + std::to_string(port), settings)) {
        w.control("串口状态显示").set_fill(lamp_on);
        return true;
    }
    log_text(p, "Failed to open serial port, please check if it is occupied or exists!\r\n",
             "串口未能打开，请检查是这个串口否占用或者存在！\r\n");
    p.state.error_flag = 1;
    return false;
}

// TCP: the BMC number must be a nine-digit installation number; a refused number shows a message
// box and raises no error.
bool open_network_link(Program& p) {
    ui::Window& w = p.main();
    ui::Control& bmc = w.control("BMC编号编辑框");
    const std::string& number = bmc.text();
    if (!is_signed_integer_text(number) || !integer_text_in_range(number, lowest_bmc_number, highest_bmc_number)) {
        if (is_english(p))
            p.platform.message_box("Please enter the correct BMC number!", "Error message");
        else
            p.platform.message_box("请输入正确的BMC编号！", "错误信息");
        return false;
    }
    bmc.set_text(std::to_string(*exact_integer_value(number)));
    const std::string host = w.control("服务器地址编辑框").text();
    const int port = decimal_text_to_int32(w.control("服务器端口编辑框").text());
    if (tcp_client(p).connect(host, port)) {
        w.control("网络状态显示").set_fill(lamp_on);
        if (w.control("网络模式选择框").index() == 0) p.state.remote_hello_pending = 1;
        return true;
    }
    log_text(p, "Failed to connect to the remote server, please check your network!\r\n",
             "未能连接远程服务器，请检查您的网络设置！\r\n");
    p.state.error_flag = 1;
    return false;
}

}  // namespace

void disable_bic_navigation(Program& p) {
    ui::Window& w = p.main();
    w.control("上一个BIC按钮").set_enabled(false);
    w.control("下一个BIC按钮").set_enabled(false);
    p.state.planned_bic_number = 1;
    ui::Control& cell_view = w.control("读取单体信息选择框");
    cell_view.set_enabled(false);
    cell_view.set_checked(false);  // a program write: the box's click handler does not run
}

void enable_link_controls(Program& p) {
    set_link_controls_enabled(p, true);
}

void disable_link_controls(Program& p) {
    set_link_controls_enabled(p, false);
}

void show_start_caption(Program& p) {
    p.main().control("通信按钮").set_text(is_english(p) ? "Start" : "开始");
    p.state.link_open = 0;
}

void show_stop_caption(Program& p) {
    p.main().control("通信按钮").set_text(is_english(p) ? "Stop" : "停止");
    p.state.link_open = 1;
}

void disconnect_remote(Program& p) {
    if (p.tcp) p.tcp->close();
}

void send_cell_info_request(Program& p, int bic_number) {
    send_line(p, "T," + bmc_number_field(p) + ",6,09A010" + integer_to_hex2(bic_number) + ",FFFFFFFF,FFFFFFFF,\r\n");
}

void toggle_connection(Program& p) {
    ui::Window& w = p.main();
    auto& s = p.state;
    // Every press first resets, whether it then closes, opens or fails.
    w.control("网络状态显示").set_fill(lamp_off);
    w.control("串口状态显示").set_fill(lamp_off);
    enable_link_controls(p);
    w.timer(poll_timer).set_period(0);
    call_hook(p.hooks.reset_main_summary_labels);
    disable_bic_navigation(p);
    call_hook(p.hooks.reset_bic_view);
    s.remote_password_accepted = 0;
    s.bic_count_known = 0;
    // Only the first fault and warning flag (BIC communication): the other lamps still show the last frame.
    s.warning_flags &= ~1u;
    s.fault_flags &= ~1u;
    s.remote_hello_pending = 0;

    if (is_link_running(p)) {
        // Both links close, whichever one was open.
        disconnect_remote(p);
        stop_serial_port(p);
        show_start_caption(p);
        return;
    }
    const bool opened = w.control("串口通信单选框").checked() ? open_serial_link(p) : open_network_link(p);
    if (!opened) return;

    // A partial line left from an earlier connection must not be glued to the first line of this one.
    clear_line_buffers(p);
    show_stop_caption(p);
    disable_link_controls(p);
    w.timer(poll_timer).set_period(first_poll_ms);
    if (!p.release.at_least("20250101")) call_hook(p.hooks.start_update_check);
    save_user_settings(p);
}

void handle_remote_disconnect(Program& p) {
    ui::Window* w = p.window("MainWindow");
    if (!w) return;
    disconnect_remote(p);
    w->control("网络状态显示").set_fill(lamp_off);
    stop_serial_port(p);
    w->control("串口状态显示").set_fill(lamp_off);
    enable_link_controls(p);
    show_start_caption(p);
    w->timer(poll_timer).set_period(0);
    disable_bic_navigation(p);
    p.state.error_flag = 1;
    log_text(p, "Remote connection disconnected!\r\n", "远程连接被断开！\r\n");
}

void poll_bms(Program& p) {
    ui::Window& w = p.main();
    auto& s = p.state;
    if (s.remote_hello_pending == 1) send_line(p, "T," + bmc_number_field(p) + ",1,\r\n");
    const bool cell_view = w.control("读取单体信息选择框").checked() && w.control("总选择夹").index() == 0;
    if (s.bic_count_known) {
        if (cell_view)
            send_cell_info_request(p, s.planned_bic_number);
        else
            send_line(p, "T," + bmc_number_field(p) + ",5,\r\n");
    } else {
        // Until the installed-BIC-count reply (09A10101) arrives.
        send_can_request(p, "09A00100", "FFFFFFFF", "FFFFFFFF");
    }
    // Without a password verdict from the far end the poll stays at 1000 ms.
    const bool quiet = !cell_view && s.bic_count_known && s.remote_password_accepted;
    w.timer(poll_timer).set_period(quiet ? quiet_poll_ms : poll_ms);
}

void install_link_control(Program& program) {
    program.add_window_binder("MainWindow", [](Program& p, ui::Window& w) {
        for (const char* name : link_controls) w.control(name);
        for (const char* name :
             {"单选框9600", "单选框115200", "串口状态显示", "网络状态显示", "接收计数标签", "英文单选框",
              "简体中文单选框", "上一个BIC按钮", "下一个BIC按钮", "读取单体信息选择框", "总选择夹", "修改密码状态标签",
              "BMC主机版本显示", "热敏电阻类型显示标签", "实时返回的BIC编号标签", "实时返回的BIC电路温度标签"})
            w.control(name);
        if (p.release.at_least("20250101"))
            for (const char* name : {"对外报告充电剩余容量显示标签", "对外报告放电剩余容量显示标签"}) w.control(name);
        w.control("通信按钮").on_click = [&p] { toggle_connection(p); };
        w.timer(poll_timer).on_tick = [&p] { poll_bms(p); };
    });
    Hooks& h = program.hooks;
    Program* p = &program;
    h.disable_bic_navigation = [p] { disable_bic_navigation(*p); };
    h.enable_link_controls = [p] { enable_link_controls(*p); };
    program.add_state_value("summary_frame_received", [p] {
        std::string flags;
        for (int f : p->state.summary_frame_received) flags += std::to_string(f);
        return flags;
    });
    // The routines the last CAN frame ran, by name, besides the summary test every frame runs.
    program.add_state_value("last_frame_routines", [p] {
        std::string names;
        const auto routes = frame_routes();
        for (int i : p->state.last_frame_routes) {
            const std::string_view name = routine_name(routes[static_cast<size_t>(i)]);
            if (name == "summary_test") continue;
            if (!names.empty()) names += " ";
            names += name;
        }
        return names;
    });
    // The six groups of the cell store ("v1,v2,v3,v4" each, space-separated) and their highlight flags.
    program.add_state_value("cell_group_slots", [p] {
        std::string text;
        for (const auto& slot : p->state.cell_group_slots) {
            if (!text.empty()) text += " ";
            for (size_t k = 0; k < slot.values.size(); ++k) text += (k ? "," : "") + std::to_string(slot.values[k]);
        }
        return text;
    });
    program.add_state_value("cell_group_highlights", [p] {
        std::string flags;
        for (const auto& slot : p->state.cell_group_slots) flags += slot.highlight ? "1" : "0";
        return flags;
    });
    program.add_state_value("tcp_line_buffer", [p] { return p->state.tcp_line_buffer; });
    program.add_state_value("serial_line_buffer", [p] { return p->state.serial_line_buffer; });
}

}  // namespace bms
