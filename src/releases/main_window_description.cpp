// MainWindow is made of parts of every subsystem (its frame, the link controls, the pack status,
// cell view, parameters and counters), so its description sits here, above all of them.
#include "app/blink_timers.h"
#include "app/language.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/state_values.h"
#include "app/status_refresh.h"
#include "app/update_check.h"
#include "app/window_description.h"
#include "bms/bic_configuration.h"
#include "bms/cell_view.h"
#include "bms/charger_control.h"
#include "bms/counters.h"
#include "bms/detection_calibration.h"
#include "bms/guarded_commands.h"
#include "bms/parameter_table.h"
#include "bms/run_status.h"
#include "link/link_control.h"
#include "link/password_exchange.h"
#include "variants/bic_count_replies.h"

namespace bms {

namespace {

// The parts in the order their binders run when MainWindow is created.
void install_main_window_parts(Program& program) {
    install_state_values(program);
    install_main_window(program);
    install_language(program);
    install_link_control(program);
    install_cell_view(program);
    install_bms_parameters(program);
    install_charger_control(program);
    install_detection_calibration(program);
    install_bic_configuration(program);
    install_bic_count_replies(program);
    install_counters(program);
    install_guarded_commands(program);
    install_password_exchange(program);
    install_status_refresh(program);
    install_blink_timers(program);
    install_update_check(program);
    install_run_status(program);
}

}  // namespace

BMS_WINDOW_DESCRIPTION(MainWindow) {
    static const WindowDescription d{
        .name = "MainWindow",
        .caption_table = true,
        .write_captions = write_main_window_captions,
        .install = install_main_window_parts,
    };
    return d;
}

}  // namespace bms
