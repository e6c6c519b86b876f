// A handler's wait that keeps dispatching events, and what it learns when the wait returns.
#include <gtest/gtest.h>

#include "../support/program_fixture.h"

namespace bms {
namespace {

using testing::StartedProgram;

constexpr const char* other = "DebugMessageWindow";

TEST(WaitWhileDispatching, RunsWhatFallsDueAndReportsTheWindowStillThere) {
    StartedProgram t;
    ui::Window& w = *t.p().open_window(other);
    int ran = 0;
    t.platform->act_later(200, [&] { ++ran; });
    const auto before = t.platform->now_ms();
    EXPECT_TRUE(t.p().wait_while_dispatching(w, 500));
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(t.platform->now_ms() - before, 500);
    EXPECT_EQ(t.p().wait_depth(), 0);
}

TEST(WaitWhileDispatching, AWindowClosedDuringTheWaitIsReportedGoneAndStaysReadable) {
    StartedProgram t;
    ui::Window* w = t.p().open_window(other);
    int ticks = 0;
    ui::Timer& timer = w->add_timer("test timer");
    timer.on_tick = [&] { ++ticks; };
    timer.set_period(100);
    t.platform->act_later(250, [&] { t.p().close_window_by_user(other); });
    EXPECT_FALSE(t.p().wait_while_dispatching(*w, 1000));
    EXPECT_EQ(ticks, 2);  // none after the close
    EXPECT_FALSE(t.p().window_exists(other));
    // The handler's own frame may still read what it holds (run under the sanitizers).
    EXPECT_EQ(w->name(), other);
    EXPECT_EQ(w->control("清除接收显示区按钮").name(), "清除接收显示区按钮");
}

TEST(WaitWhileDispatching, AWindowReopenedUnderTheSameNameIsNotTheOneTheHandlerHad) {
    StartedProgram t;
    ui::Window* w = t.p().open_window(other);
    t.platform->act_later(100, [&] { t.p().close_window_by_user(other); });
    t.platform->act_later(200, [&] { t.p().open_window(other); });
    EXPECT_FALSE(t.p().wait_while_dispatching(*w, 500));
    ASSERT_TRUE(t.p().window_exists(other));
    EXPECT_NE(t.p().window(other), w);
}

TEST(WaitWhileDispatching, NestedWaitsEachLearnAboutTheirOwnWindow) {
    StartedProgram t;
    ui::Window& main = t.p().main();
    ui::Window* w = t.p().open_window(other);
    bool inner_result = true;
    // Inside the outer wait a second handler of the other window waits; its window closes meanwhile.
    t.platform->act_later(100, [&] {
        inner_result = t.p().wait_while_dispatching(*w, 300);
        EXPECT_EQ(t.p().wait_depth(), 1);
    });
    t.platform->act_later(200, [&] { t.p().close_window_by_user(other); });
    EXPECT_TRUE(t.p().wait_while_dispatching(main, 1000));
    EXPECT_FALSE(inner_result);
    EXPECT_EQ(t.p().wait_depth(), 0);
}

}  // namespace
}  // namespace bms
