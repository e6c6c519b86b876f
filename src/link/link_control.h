#pragma once
// The communication button that opens and closes the serial or TCP link, the peer's close of a TCP
// connection, and the communication poll that keeps the BMS talking. The button's caption is the
// link state: "开始"/"Start" no link open, "停止"/"Stop" a link open.
namespace bms {
class Program;

// Binds the communication button, the poll timer and the link events, and sets the link hooks.
void install_link_control(Program& program);

// Event handlers.
void toggle_connection(Program& p);         // the button; also run by the dispatcher's "D"/"F" verdicts
void handle_remote_disconnect(Program& p);  // the peer closed the TCP connection
void poll_bms(Program& p);                  // a tick of "通信控制定时器"

// Routines other parts use.
void disable_bic_navigation(Program& p);
void enable_link_controls(Program& p);
void disable_link_controls(Program& p);
void show_start_caption(Program& p);
void show_stop_caption(Program& p);
void disconnect_remote(Program& p);
// The cell-information request of one BIC, straight to send_line: no connected check.
void send_cell_info_request(Program& p, int bic_number);

}  // namespace bms
