#pragma once
// The 100 ms status refresh of MainWindow: message lamps, the TX/RX lamps and the send counter,
// the highlights of freshly updated cell groups and the error indication; and the counter clears.
namespace bms {
class Program;

void install_status_refresh(Program& program);

void refresh_status_indicators(Program& p);
// group 1..6: the four number labels of one group of cell_group_slots.
void highlight_cell_group_labels(Program& p, int group);
void restore_cell_group_labels(Program& p, int group);
void clear_send_counter(Program& p);
void clear_receive_counter(Program& p);

}  // namespace bms
