#pragma once
// Chinese/English switching: the language radios of MainWindow ("英文单选框", "简体中文单选框") and
// the caption routines of the bilingual windows. The language is the radios' state alone.
namespace bms {
class Program;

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

// Caption routines. The auxiliary windows' "created" events run the pair of their window: the
// Chinese one when "简体中文单选框" is checked, else the English one. A window that is not open is
// left alone.
void set_main_window_captions_english(Program& p);
void set_main_window_captions_chinese(Program& p);
void set_environment_window_captions_english(Program& p);
void set_environment_window_captions_chinese(Program& p);
void set_switch_window_captions_english(Program& p);
void set_switch_window_captions_chinese(Program& p);
void set_position_window_captions_english(Program& p);
void set_position_window_captions_chinese(Program& p);
void set_heating_cooling_window_captions_english(Program& p);
void set_heating_cooling_window_captions_chinese(Program& p);
// These windows show their window-definition texts in both languages: the routines write nothing.
void set_radio_window_captions_english(Program& p);
void set_radio_window_captions_chinese(Program& p);
void set_mppt_window_captions_english(Program& p);
void set_mppt_window_captions_chinese(Program& p);
void set_ems_window_captions_english(Program& p);
void set_ems_window_captions_chinese(Program& p);
void set_pcs_and_parallel_window_captions_english(Program& p);
void set_pcs_and_parallel_window_captions_chinese(Program& p);

}  // namespace bms
