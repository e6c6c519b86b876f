/*
 * Runs three installers in turn on one Program; window binders must be in place before their
 * window is created.
 */
#include "app/program_setup.h"

#include "app/language.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/state_values.h"

namespace bms {

void install_subsystems(Program& program) {
    install_state_values(program);
    install_main_window(program);
    install_language(program);
}

}  // namespace bms
