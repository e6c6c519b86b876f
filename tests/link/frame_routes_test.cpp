/*
 * Checks which identifier table entries a release uses for a received identifier, and in what
 * order, without starting a program or opening a window. One helper turns the matching entries
 * into a single string, so a change of routine, order or needed window shows up as a text
 * difference. The other checks read the table directly for the order of neighbouring entries, and
 * probe how strictly identifiers are compared.
 */
#include "link/frame_routes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/release.h"

namespace bms {
namespace {

// The entries an identifier reaches in a release when every window they need is open: routine
// names in table order, each followed by "@Window" when it needs that window (as the window
// descriptions and the list of routines still to be built give it).
std::string reached(const char* version, std::string_view identifier) {
    const Release* release = find_release(version);
    // Google Test's ASSERT macros need a function returning void, so this check does not stop the
    // helper; version must be one that find_release knows, because the result is dereferenced
    // next.
    EXPECT_NE(release, nullptr);
    const ReleaseRank rank = release_rank(*release);
    // Runs parallel to frame_routes(): windows[i] belongs to routes[i], so both are read with the
    // same index and neither may be filtered or sorted alone.
    const std::vector<std::string_view> windows = route_windows(*release);
    std::string out;
    const auto routes = frame_routes();
    for (size_t i = 0; i < routes.size(); ++i) {
        const FrameRoute& route = routes[i];
        // Entries whose first test is of kind any are left out, so an empty result means that no
        // more specific entry of this release matched.
        if (!route.in_release(rank) || !route.matches(identifier) || route.first.kind == IdentifierTest::Kind::any)
            continue;
        if (!out.empty()) out += " ";
        out += routine_name(route);
        // A routine that needs no window stays bare: 09A12D01 gives show_bic_reference_voltage in
        // 20230819, but the same name with @BicCalibrationWindow in 20250101.
        if (!windows[i].empty()) out += "@" + std::string(windows[i]);
    }
    return out;
}

// The module entries, whose windows no scenario can open yet, release by release.
TEST(FrameRoutes, ModuleRepliesPerRelease) {
    struct Case {
        const char* release;
        const char* identifier;
        const char* expected;
    };
    // An empty expectation is a check too: the release must have no specific entry for that
    // identifier. 09A20020 gives nothing in 20231206, the energy meter routine in 20240830 and
    // nothing again in 20250101, so an entry can end as well as begin. 09A21041 reaches two
    // entries, and swapping them in the table would fail the first row.
    const Case cases[] = {
        {"20250101", "09A21041", "decode_ems_reply@EmsSettingsWindow decode_pcs_reply@PcsSettingsWindow"},
        {"20250101", "09A21011", "decode_ems_reply@EmsSettingsWindow"},
        {"20250101", "09A21051", "decode_pcs_reply@PcsSettingsWindow"},
        {"20250101", "09A21021", "decode_ac_meter_reply@AcMeterWindow"},
        {"20250101", "09A21031", "decode_ac_meter_reply@AcMeterWindow"},
        {"20250101", "09A21071", "decode_mppt_reply@MpptSettingsWindow"},
        {"20250101", "09A210B1", "decode_charger_module_reply@ChargerModuleWindow"},
        {"20250101", "09A210C1", "decode_dc_meter_reply@DcMeterWindow"},
        {"20250101", "09A210DF", "decode_dc_meter_reply@DcMeterWindow"},
        {"20250101", "09A1FFF1", "decode_parallel_unit_reply@ParallelUnitWindow"},
        {"20250101", "09A0FB01", "decode_insulation_reply@InsulationMonitorWindow"},
        {"20250101", "09A1FB01", "decode_insulation_reply@InsulationMonitorWindow"},
        {"20250101", "09A20020", ""},
        {"20250101", "09A2000F", "decode_radio_reply@RadioSettingsWindow"},
        {"20250101", "09A1FE13", "decode_hcm_parameter_reply@HeatingCoolingWindow"},
        {"20250101", "09A1FE12", ""},
        {"20250101", "09A12D01", "show_bic_reference_voltage@BicCalibrationWindow"},
        {"20250101", "09A130FF", "show_factory_calibration_ack@FactoryCalibrationWindow"},
        {"20240830", "09A21041", ""},
        {"20240830", "09A1FFF1", ""},
        {"20240830", "09A20020", "show_energy_meter_phase_power@EnergyMeterWindow"},
        {"20240830", "09A0FB01", "decode_insulation_reply@InsulationMonitorWindow"},
        {"20240805", "09A20021", "show_energy_meter_phase_power@EnergyMeterWindow"},
        {"20240805", "09A210DF", ""},
        {"20231206", "09A20020", ""},
        {"20231206", "09A0FB01", ""},
        {"20231206", "09A2000F", "decode_radio_reply@RadioSettingsWindow"},
        {"20231206", "09A1FE11", "decode_hcm_parameter_reply@HeatingCoolingWindow"},
        {"20230819", "09A2000F", ""},
        {"20230819", "09A1FE11", ""},
        {"20230819", "09A20015", "decode_environment_reply@EnvironmentMonitorWindow"},
        {"20230819", "09A20011", "decode_switch_reply@SwitchControlWindow"},
        {"20230819", "09A20017", "decode_position_reply@PositionInfoWindow"},
        {"20230819", "09A12D01", "show_bic_reference_voltage"},
        {"20230817", "09A20017", "decode_position_reply@PositionInfoWindow"},
        {"20230817", "09A130FF", "show_factory_calibration_ack"},
        {"20230307", "09A20015", ""},
        {"20230307", "09A12F01", "show_bic_reference_voltage_ack"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reached(c.release, c.identifier), c.expected) << c.release << " " << c.identifier;
}

// The two oldest releases' BIC count replies stand right after the configuration reply.
TEST(FrameRoutes, OldestReleasesPlaceTheirCountRepliesAfterTheConfigurationReply) {
    const Release* release = find_release("20230817");
    ASSERT_NE(release, nullptr);
    std::vector<std::string_view> names;
    // Only entries of this release are collected, so entries for other releases may stand between
    // these in the table without shifting the positions compared below.
    for (const FrameRoute& route : frame_routes())
        if (route.in_release(release_rank(*release))) names.push_back(routine_name(route));
    // Gives the index of the first entry with that name, or names.size() when there is none.
    auto at = [&](std::string_view name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    // With the configuration reply at index 10, the four must stand at 11, 12, 13 and 14; an entry
    // added among them for this release breaks the run.
    EXPECT_EQ(at("show_bic_cell_count_save_ack"), at("show_bic_configuration_reply") + 1);
    EXPECT_EQ(at("show_bic_temperature_sensor_count"), at("show_bic_configuration_reply") + 2);
    EXPECT_EQ(at("show_bic_temperature_sensor_count_save_ack"), at("show_bic_configuration_reply") + 3);
    EXPECT_EQ(at("show_bic_reference_voltage"), at("show_bic_configuration_reply") + 4);
}

TEST(FrameRoutes, IdentifiersAreExactCaseSensitiveText) {
    EXPECT_EQ(reached("20250101", "09A10013"), "bmc_firmware_version");
    EXPECT_EQ(reached("20250101", "09a10013"), "");
    // One character more or one fewer than 09A10013 reaches nothing, so this entry compares the
    // whole identifier.
    EXPECT_EQ(reached("20250101", "09A100130"), "");
    EXPECT_EQ(reached("20250101", "09A1001"), "");
    EXPECT_EQ(reached("20250101", "09A1210"), "show_bic_address");  // a prefix test needs only its characters
    // Five characters are too few for the prefix that the seven of 09A1210 satisfy.
    EXPECT_EQ(reached("20250101", "09A12"), "");
}

}  // namespace
}  // namespace bms
