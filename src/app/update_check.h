#pragma once
// The update check of the earlier releases: after the first successful link open of a run, the
// timer "升级查询控制定时器" (1000 ms) connects a second TCP client to the update server, sends the
// program's name and version, and disconnects on its sixth tick; a reply of exactly "1" shows the
// blinking new-version hint "新版提示". The newest release never starts the timer.
#include <string>

namespace bms {
class Program;

// Binds the timer, sets the start hook and registers update_check_step.
void install_update_check(Program& program);

// Sets the timer's period to 1000 ms (restarting it); run after each successful link open.
void start_update_check(Program& p);
// A tick of "升级查询控制定时器": connect on the first, send on the third, stop and disconnect on
// the sixth; once finished, any later tick only stops the timer and disconnects again.
void step_update_check(Program& p);
// A data event of the update client: the bytes of that one delivery are the whole reply.
void handle_update_reply(Program& p, const std::string& bytes);

}  // namespace bms
