#include "app/language.h"

#include "app/program.h"

namespace bms {

void apply_english_language(Program& p) { p.main().set_title(p.state.english_title); }

void apply_chinese_language(Program& p) { p.main().set_title(p.state.chinese_title); }

bool is_english(const Program& p) {
    ui::Window* w = p.window("MainWindow");
    ui::Control* c = w ? w->find("英文单选框") : nullptr;
    return c && c->checked();
}

void install_language(Program& program) {
    program.hooks.apply_english_language = [&program] { apply_english_language(program); };
    program.hooks.apply_chinese_language = [&program] { apply_chinese_language(program); };
}

}  // namespace bms
