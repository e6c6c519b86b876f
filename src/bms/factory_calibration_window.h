#pragma once
// The factory calibration window: the BMS master's identity and lifetime counters on the factory
// identifiers, and the paced batches that preset and pre-calibrate the BMS master and the charger
// control module through MainWindow's own inputs and buttons.
#include <string>
#include <string_view>

namespace ui {
class Window;
}

namespace bms {
class Program;

// factory_id_prefix without its trailing line end and blanks, then `suffix` ("00", "02", ...).
std::string factory_identifier(const Program& p, std::string_view suffix);

// Forces "操作迟延时间编辑框" into 200..3000 (a text that is no number counts as 0).
void clamp_operation_delay(ui::Window& factory_window);

// 09A130xx: "AA" in data word 1 marks the row that character 8 of the identifier names as "Done".
// Does nothing while the window does not exist.
void show_factory_calibration_ack(Program& p, const std::string& identifier, const std::string& data_word_1,
                                  const std::string& data_word_2);

}  // namespace bms
