#pragma once
// Chinese/English switching: the language radios of MainWindow ("英文单选框", "简体中文单选框") and
// the caption routines of the bilingual windows. The language is the radios' state alone.
#include <string_view>

namespace bms {
class Program;
enum class Language;

// Binds the radios, checks the caption tables when their windows are created and sets the hooks.
void install_language(Program& program);

// The radio handlers (also run by the settings reader at start-up): MainWindow first, then each
// bilingual auxiliary window of the release that is open at that moment.
void apply_english_language(Program& program);
void apply_chinese_language(Program& program);

// True while MainWindow is open and "简体中文单选框" is not checked: messages then use their English
// text.
bool is_english(const Program& program);
// True while "简体中文单选框" is checked: messages then use their Chinese text.
bool is_chinese(const Program& program);

// Writes a window's captions in a language as its description says (its caption table's rows, or
// its own routine); a window that is not open is left alone.
void write_captions(Program& p, std::string_view window, Language language);
// What an auxiliary window's "created" event runs: its captions in the language "简体中文单选框"
// selects at that moment (Chinese when checked, else English).
void write_captions_in_current_language(Program& p, std::string_view window);

// MainWindow's caption routine: the reference-only line, the new-version hint, the title, the table's
// captions and the communication button's two exact captions.
void write_main_window_captions(Program& p, Language language);

}  // namespace bms
