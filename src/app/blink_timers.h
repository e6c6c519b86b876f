#pragma once
// The 500 ms warning blink (setting hint, new-version hint, fault/warning/heating-cooling lamps)
// and the seconds timer that ages the heating/cooling status.
namespace bms {
class Program;

void install_blink_timers(Program& program);

void blink_warning_lamps(Program& p);
void count_seconds(Program& p);

}  // namespace bms
