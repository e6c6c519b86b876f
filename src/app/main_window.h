#pragma once
namespace bms {
class Program;
// MainWindow's frame: the created event (start-up) and the closing event (shut-down).
void install_main_window(Program& program);
void initialize_main_window(Program& program);
void close_aux_windows(Program& program);
}  // namespace bms
