#include "app/window_catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "../support/program_fixture.h"
#include "ui/embedded_files.h"

namespace bms {
namespace {

std::vector<std::string> names(const std::vector<std::string_view>& views) {
    return {views.begin(), views.end()};
}

// Every window definition has exactly one description and every description its definition, so a
// window whose description is missing or given twice fails here rather than misbehave.
TEST(WindowCatalogue, EveryFormHasExactlyOneDescription) {
    std::multiset<std::string> described;
    for (const WindowDescription* d : window_descriptions()) described.insert(std::string(d->name));
    for (const std::string& name : described) EXPECT_EQ(described.count(name), 1u) << name << " is described twice";

    std::set<std::string> forms;
    for (const ui::EmbeddedFile& f : ui::embedded_files()) {
        const std::string path(f.path);
        if (path.find('/') == std::string::npos && path.ends_with(".json"))
            forms.insert(path.substr(0, path.size() - 5));
    }
    for (const std::string& form : forms) EXPECT_EQ(described.count(form), 1u) << form << " has no description";
    for (const std::string& name : described) {
        EXPECT_TRUE(forms.count(name)) << name << " has no window definition";
        const WindowDescription* d = find_window_description(name);
        if (d->caption_table) {
            EXPECT_TRUE(ui::embedded_file("captions/" + name + ".captions.json")) << name << " has no caption table";
        }
    }
}

// The shut-down lists of the releases, in their order.
TEST(WindowCatalogue, ShutdownListsFollowTheRelease) {
    const std::vector<std::string> first_nine = {
        "FactoryCalibrationWindow", "DebugMessageWindow",   "BicCalibrationWindow",
        "EnvironmentMonitorWindow", "ErrorPromptWindow",    "SwitchControlWindow",
        "PositionInfoWindow",       "HeatingCoolingWindow", "RadioSettingsWindow"};
    auto full_list = [&](const Release& r) {
        if (r.version == "20230307") return std::vector<std::string>(first_nine.begin(), first_nine.begin() + 3);
        if (r.at_most("20230819")) return std::vector<std::string>(first_nine.begin(), first_nine.begin() + 7);
        std::vector<std::string> list = first_nine;
        if (r.version == "20231206") return list;
        if (r.at_most("20240830")) {
            list.insert(list.end(), {"EnergyMeterWindow", "InsulationMonitorWindow"});
            return list;
        }
        list.insert(list.end(),
                    {"AcMeterWindow", "InsulationMonitorWindow", "DcMeterWindow", "PcsSettingsWindow",
                     "MpptSettingsWindow", "EmsSettingsWindow", "ChargerModuleWindow", "ParallelUnitWindow"});
        return list;
    };
    for (const Release& r : all_releases()) EXPECT_EQ(names(shutdown_windows(r)), full_list(r)) << r.version;
}

TEST(WindowCatalogue, LanguageRadiosRecaptionTheirWindowsInOrder) {
    for (const Release& r : all_releases()) {
        std::vector<std::string> order;
        for (const WindowDescription* d : language_windows(r)) order.emplace_back(d->name);
        std::vector<std::string> whole;
        if (r.at_least("20230817")) whole = {"EnvironmentMonitorWindow", "SwitchControlWindow", "PositionInfoWindow"};
        if (r.at_least("20231206"))
            whole.insert(whole.end(), {"DebugMessageWindow", "HeatingCoolingWindow", "RadioSettingsWindow"});
        EXPECT_EQ(order, whole) << r.version;
    }
}

TEST(WindowCatalogue, MainWindowIsInstalledFirst) {
    for (const Release& r : all_releases()) {
        const auto windows = release_windows(r);
        ASSERT_FALSE(windows.empty());
        EXPECT_EQ(windows.front()->name, "MainWindow") << r.version;
    }
}

// A MainWindow button that opens a window exists in exactly the releases that have a window it opens:
// a release without the window has no dead button, and one with it has the button (several windows
// may share one button in different releases).
TEST(WindowCatalogue, OpenButtonsExistExactlyWhereTheirWindowsDo) {
    std::set<std::string> buttons;
    for (const WindowDescription* d : window_descriptions())
        if (!d->open_button.empty()) buttons.emplace(d->open_button);
    ASSERT_FALSE(buttons.empty());
    for (const Release& r : all_releases()) {
        testing::StartedProgram t(r.version.c_str());
        for (const std::string& button : buttons) {
            bool opens_a_window = false;
            for (const WindowDescription* d : release_windows(r))
                if (d->open_button == button) opens_a_window = true;
            EXPECT_EQ(t.p().main().find(button) != nullptr, opens_a_window) << r.version << " " << button;
        }
    }
}

// A window the release lacks does not open.
TEST(WindowCatalogue, WindowsOfOtherReleasesDoNotOpen) {
    testing::StartedProgram t("20240830");
    EXPECT_EQ(open_described_window(t.p(), "PcsSettingsWindow"), nullptr);
    EXPECT_FALSE(t.p().window_exists("PcsSettingsWindow"));
}

}  // namespace
}  // namespace bms
