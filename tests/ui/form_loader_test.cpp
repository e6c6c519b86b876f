/*
 * Builds windows by name for a given release on a headless platform and inspects the resulting
 * controls, with no program running. The tests look controls up by their expanded names, then
 * compare text and position, so a wrong number, a wrong row offset or a leftover placeholder each
 * shows up as a failure.
 */
#include "ui/form_loader.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui/headless/headless_platform.h"

namespace ui {
namespace {

// The window is built from the platform, so platform is declared first: members are constructed in
// this order and destroyed in reverse.
struct Built {
    HeadlessPlatform platform{"/tmp"};
    std::unique_ptr<Window> window;
    Built(const char* name, const char* release) : window(build_window(platform, name, FormContext{release, {}})) {}
};

// Repeated rows: the numbers of the release's ranges in their order, each row moved by its place,
// "{n}" and "{row}" filled in, nothing of another release's ranges.
TEST(FormLoader, NumberedRowsFollowTheReleaseRanges) {
    struct Case {
        const char* release;
        std::vector<int> rows;  // switch numbers top to bottom
        int absent;
    };
    // In the two older releases number 8 takes the first place: its label is at top 12, and switch
    // 1 follows at 12 + 30 = 42.
    for (const Case& c : {Case{"20250101", {0, 1, 2, 3, 4, 5, 6, 7}, 8}, Case{"20240830", {8, 1, 2, 3, 4, 5, 6, 7}, 0},
                          Case{"20230817", {8, 1, 2, 3, 4, 5, 6, 7}, 0}}) {
        Built b("SwitchControlWindow", c.release);
        for (size_t place = 0; place < c.rows.size(); ++place) {
            const std::string n = std::to_string(c.rows[place]);
            const Control& label = b.window->control("开关" + n + "标记标签");
            EXPECT_EQ(label.text(), "开关" + n) << c.release;
            EXPECT_EQ(label.top(), 12 + 30 * static_cast<int>(place)) << c.release << " " << n;
            EXPECT_EQ(b.window->control("开关" + n + "按时间开_按钮").top(), 8 + 30 * static_cast<int>(place));
            EXPECT_EQ(b.window->control("开关" + n + "按时间开_按钮").left(), 160) << "step moves rows down only";
        }
        EXPECT_EQ(b.window->find("开关" + std::to_string(c.absent) + "标记标签"), nullptr) << c.release;
    }
}

TEST(FormLoader, RowPlacesNameControlsIndependentlyOfTheirNumbers) {
    for (const char* release : {"20250101", "20240830"}) {
        Built b("EnvironmentMonitorWindow", release);
        for (int place = 1; place <= 8; ++place) {
            // The suffix here is the place, counted from 1, not the sensor number; place 3 is
            // expected at 34 + 28 * 2 = 90.
            const Control& unit = b.window->control("温湿度传感器计时秒单位标签" + std::to_string(place));
            EXPECT_EQ(unit.top(), 34 + 28 * (place - 1)) << release;
        }
        for (const Control* c : b.window->controls()) {
            EXPECT_EQ(c->name().find('{'), std::string::npos) << c->name();
            EXPECT_EQ(c->text().find('{'), std::string::npos) << c->name();
        }
    }
    Built newest("EnvironmentMonitorWindow", "20250101");
    EXPECT_EQ(newest.window->control("温湿度传感器0编号标签").text(), "0#");
    Built older("EnvironmentMonitorWindow", "20240830");
    // Sensor 0 takes the first row here, though this same release has no switch 0: the two windows
    // number their rows separately.
    EXPECT_EQ(older.window->control("温湿度传感器0编号标签").top(), 34);
    EXPECT_EQ(older.window->find("温湿度传感器8编号标签"), nullptr);
}

}  // namespace
}  // namespace ui
