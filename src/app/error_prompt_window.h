#pragma once
// ErrorPromptWindow: says that an input or the link has just failed and where to look. The status
// refresh opens it while error_flag is seen raised and destroys it once it has aged.
namespace bms {
class Program;

void install_error_prompt_window(Program& program);

// Opens the prompt centred on MainWindow unless it is already open (then it keeps its place).
void show_error_window(Program& p);
// The created event: texts in the language selected at that moment.
void caption_error_window(Program& p);
void close_error_window(Program& p);

}  // namespace bms
