// The factory batches in every release: each routine a pre-calibration names exists there, so each
// one sends its request; and the factory identifiers leave the file's line end out.
#include "bms/factory_calibration_window.h"

#include <gtest/gtest.h>

#include "../support/program_fixture.h"

namespace bms {
namespace {

using testing::StartedProgram;

// Counts the lines of the pre-calibration click alone; the preset click has to come first, and
// whatever it queued is thrown away.
std::size_t lines_sent_by(StartedProgram& t, ui::Window& w, const char* preset, const char* precalibration) {
    w.control(preset).user_click();
    t.take_sent();
    w.control(precalibration).user_click();
    // The count is taken as soon as the click returns, so the batch has to have sent its lines by
    // then.
    return t.take_sent().size();
}

TEST(FactoryBatches, EveryPreCalibrationRoutineSendsInEveryRelease) {
    for (const Release& r : all_releases()) {
        StartedProgram t(r.version.c_str());
        t.open_direct_link();
        ui::Window* w = t.p().open_window("FactoryCalibrationWindow");
        ASSERT_NE(w, nullptr) << r.version;
        w->control("操作迟延时间编辑框").set_text("200");
        EXPECT_EQ(lines_sent_by(t, *w, "预置BMC参数组1按钮", "预标定BMC模块按钮"), 43u) << r.version;
        // The CCM batch has one routine more from release 20231206 on.
        const std::size_t ccm_routines = r.at_least("20231206") ? 8 : 7;
        EXPECT_EQ(lines_sent_by(t, *w, "已预置CCM参数组1按钮1", "预标定CCM模块按钮"), ccm_routines) << r.version;
        // A line count alone would not show a refusal, so the error flag must also still be 0
        // after both batches.
        EXPECT_EQ(t.p().state.error_flag, 0) << r.version;
        EXPECT_TRUE(t.platform->message_boxes.empty()) << r.version;
    }
}

TEST(FactoryIdentifiers, TrailingLineEndsAndBlanksAreNotPartOfThePrefix) {
    const struct {
        const char* file_text;
        const char* identifier;
    } cases[] = {{"09A030", "09A03002"},
                 {"09A030\r\n", "09A03002"},
                 {"09A030\n", "09A03002"},
                 {"09A030 \t\r\n", "09A03002"},
                 {" 09A030", " 09A03002"}};
    // Trimming applies to the end only: "09A030" with a blank, tab and line end plus "02" gives
    // 09A03002, while a leading blank stays in the prefix.
    for (const auto& c : cases) {
        StartedProgram t;
        t.p().state.factory_id_prefix = c.file_text;
        EXPECT_EQ(factory_identifier(t.p(), "02"), c.identifier) << c.file_text;
    }
}

}  // namespace
}  // namespace bms
