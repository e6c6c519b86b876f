#pragma once
namespace bms {
class Program;
// Registers the shared program-wide values under their names.
void install_state_values(Program& program);
}  // namespace bms
