/*
 * Registers binders for a made-up window and opens it, to pin down how several binders share one
 * event. Assigning sets the event's handler and may happen once per event, while add() appends
 * another handler behind it.
 */
#include <gtest/gtest.h>

#include "../support/program_fixture.h"

namespace bms {
namespace {

std::unique_ptr<ui::Window> probe_window(testing::StartedProgram& t) {
    auto w = std::make_unique<ui::Window>(*t.platform, "ProbeWindow");
    w->add_control("按钮", ui::ControlKind::button);
    return w;
}

// The second binder that sets an event would silently replace the first: the window refuses to be
// created, naming the event.
TEST(WindowBinders, TwoBindersSettingOneEventFailAtCreation) {
    testing::StartedProgram t;
    t.p().add_window_binder("ProbeWindow", [](Program&, ui::Window& w) { w.control("按钮").on_click = [] {}; });
    t.p().add_window_binder("ProbeWindow", [](Program&, ui::Window& w) { w.control("按钮").on_click = [] {}; });
    // Registering the second binder above is no error yet; the clash shows when the window is
    // opened and both binders run on it.
    try {
        t.p().open_built_window(probe_window(t));
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("按钮.on_click"), std::string::npos) << e.what();
    }
}

TEST(WindowBinders, HandlersAddedByTwoBindersBothRunInOrder) {
    testing::StartedProgram t;
    std::string ran;
    t.p().add_window_binder("ProbeWindow", [&ran](Program&, ui::Window& w) {
        w.control("按钮").on_click = [&ran] { ran += "1"; };
        w.on_created = [&ran] { ran += "c"; };
    });
    t.p().add_window_binder(
        "ProbeWindow", [&ran](Program&, ui::Window& w) { w.control("按钮").on_click.add([&ran] { ran += "2"; }); });
    ui::Window* w = t.p().open_built_window(probe_window(t));
    ASSERT_NE(w, nullptr);
    w->control("按钮").user_click();
    // The creation handler has run before the window is returned, then the click runs the handlers
    // in the order their binders were registered.
    EXPECT_EQ(ran, "c12");
}

}  // namespace
}  // namespace bms
