#include <gtest/gtest.h>

#include "../support/program_fixture.h"

namespace bms {
namespace {

struct CounterState {
    int frames = 0;
};
struct NamedState {
    explicit NamedState(Program& p) : release(p.release.version) {}
    std::string release;
};

// A module's state is made on first use, survives its window, and is the Program's own.
TEST(ModuleState, KeptPerProgramAndMadeOnFirstUse) {
    testing::StartedProgram a, b("20230307");
    a.p().module_state<CounterState>().frames = 3;
    a.p().open_window("DebugMessageWindow");
    a.p().destroy_window("DebugMessageWindow");
    EXPECT_EQ(a.p().module_state<CounterState>().frames, 3);
    EXPECT_EQ(b.p().module_state<CounterState>().frames, 0);
    EXPECT_EQ(&a.p().module_state<CounterState>(), &a.p().module_state<CounterState>());
    EXPECT_EQ(b.p().module_state<NamedState>().release, "20230307");
}

}  // namespace
}  // namespace bms
