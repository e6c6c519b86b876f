#pragma once
namespace bms {
class Program;
// The language radios and the caption routines of the bilingual windows.
void install_language(Program& program);
void apply_english_language(Program& program);
void apply_chinese_language(Program& program);
// True while the English radio of MainWindow is checked: messages then use their English text.
bool is_english(const Program& program);
}  // namespace bms
