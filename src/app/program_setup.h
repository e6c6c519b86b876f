#pragma once
namespace bms {
class Program;
// Installs every subsystem's window binders, hooks and named state values into a new Program.
void install_subsystems(Program& program);
}  // namespace bms
