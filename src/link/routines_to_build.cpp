#include "link/routines_to_build.h"

namespace bms {

// Every routine the identifier table names is built: the list is empty. A routine the table gains
// before its subsystem is built is listed here, as {"routine", "Window"}.
std::span<const RoutineToBuild> routines_to_build() {
    return {};
}

}  // namespace bms
