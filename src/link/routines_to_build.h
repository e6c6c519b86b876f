#pragma once
// The decoders the identifier table names that no subsystem provides yet. Until a routine is built its
// entries decode nothing; an entry that belongs to a window that is not built yet keeps that window's
// condition, so it runs only once the window exists. Whoever builds a routine removes it from this
// list (a unit test fails while a listed routine is registered, or while the table names a routine
// that is neither registered nor listed).
#include <span>
#include <string_view>

namespace bms {

struct RoutineToBuild {
    std::string_view routine;
    std::string_view window{};                  // empty: runs without a window condition
    std::string_view window_from = "20230307";  // older releases run it whether or not the window exists
};

std::span<const RoutineToBuild> routines_to_build();

}  // namespace bms
