#include "link/frame_routes.h"

#include <algorithm>
#include <array>

#include "app/window_catalogue.h"
#include "link/routines_to_build.h"
#include "app/release.h"

namespace bms {

namespace {

using R = ReleaseRank;
using Kind = IdentifierTest::Kind;

constexpr FrameRoute exact(std::string_view id, std::string_view decoder) {
    return FrameRoute{.first = {Kind::exact, id}, .decoder = decoder};
}
constexpr FrameRoute prefix(std::string_view id, std::string_view decoder) {
    return FrameRoute{.first = {Kind::prefix, id}, .decoder = decoder};
}
constexpr FrameRoute exact_inline(std::string_view id, InlineStep step) {
    return FrameRoute{.first = {Kind::exact, id}, .step = step};
}
// A run-status frame: its summary flag first, then its decoder or inline step.
constexpr FrameRoute summary_frame(int n, std::string_view id, std::string_view decoder,
                                   InlineStep step = InlineStep::none) {
    return FrameRoute{.first = {Kind::exact, id}, .summary_frame = n, .decoder = decoder, .step = step};
}

// clang-format off
constexpr FrameRoute routes[] = {
    // Run-status frames and the summary set.
    summary_frame(1, "09A10001", "show_charge_limits"),
    summary_frame(2, "09A10002", "show_discharge_limits"),
    summary_frame(3, "09A10003", "show_voltage_current_power"),
    summary_frame(4, "09A10004", "show_soc_and_cell_extremes"),
    summary_frame(5, "09A10005", "show_alarms_and_temperatures"),
    summary_frame(6, "09A10006", "", InlineStep::reported_capacities).since(R::r20250101),
    FrameRoute{.first = {Kind::any, ""}, .step = InlineStep::summary_test},
    // BMC firmware version, setting mode, counters and energy records.
    exact_inline("09A10013", InlineStep::bmc_firmware_version),
    exact("09A1001F", "show_setting_mode_answer"),
    exact("09A10021", "show_remaining_capacity"),
    exact("09A10023", "show_run_time"),
    exact("09A10025", "show_cumulative_run_time"),
    exact("09A10027", "show_run_time_subtotal1"),
    exact("09A10029", "show_run_time_subtotal1_clear_ack"),
    exact("09A1002B", "show_run_time_subtotal2"),
    exact("09A1002D", "show_run_time_subtotal2_clear_ack"),
    exact("09A1002F", "show_total_charge"),
    exact("09A10031", "show_charge_subtotal1"),
    exact("09A10033", "show_charge_subtotal1_clear_ack"),
    exact("09A10035", "show_charge_subtotal2"),
    exact("09A10037", "show_charge_subtotal2_clear_ack"),
    exact("09A10039", "show_total_discharge"),
    exact("09A1003B", "show_discharge_subtotal1"),
    exact("09A1003D", "show_discharge_subtotal1_clear_ack"),
    exact("09A1003F", "show_discharge_subtotal2"),
    exact("09A10041", "show_discharge_subtotal2_clear_ack"),
    exact("09A10043", "show_extreme_positions"),
    exact("09A10045", "show_extreme_temperature_boards"),
    exact("09A10047", "show_soc_calibration_ack").since(R::r20230819),
    // BMS parameter groups and detection calibration.
    exact("09A10101", "show_installed_bic_count"),
    exact("09A10103", "show_installed_bic_count_save_ack"),
    exact_inline("09A10105", InlineStep::thermistor_type),
    exact("09A10107", "show_thermistor_type_save_ack"),
    exact("09A10119", "show_total_voltage_range"),
    exact("09A1011B", "show_total_voltage_range_save_ack"),
    exact("09A1011D", "show_total_current_range"),
    exact("09A1011F", "show_total_current_range_save_ack"),
    exact("09A10121", "show_current_sensor_zero"),
    exact("09A10123", "show_current_sensor_zero_save_ack"),
    exact("09A1012D", "show_battery_type"),
    exact("09A1012F", "show_battery_type_save_ack"),
    exact("09A10131", "show_rated_parameter_group"),
    exact("09A10133", "show_rated_parameter_group_save_ack"),
    exact("09A10161", "show_option_group"),
    exact("09A10163", "show_option_group_save_ack"),
    exact("09A10175", "show_max_limit_voltage"),
    exact("09A10177", "show_max_limit_voltage_save_ack"),
    exact("09A10179", "show_min_limit_voltage"),
    exact("09A1017B", "show_min_limit_voltage_save_ack"),
    exact("09A10181", "show_voltage_parameter_group"),
    exact("09A10183", "show_voltage_parameter_group_save_ack"),
    exact("09A10191", "show_temperature_parameter_group"),
    exact("09A10193", "show_temperature_parameter_group_save_ack"),
    // Cell frames of the selected BIC (their BIC and check-box conditions are tested inline).
    FrameRoute{.first = {Kind::prefix, "09A11"}, .step = InlineStep::cell_frame},
    // BIC configuration; the two oldest releases carry the counts on replies of their own.
    prefix("09A121", "show_bic_address"),
    prefix("09A123", "show_bic_address_save_ack"),
    prefix("09A125", "show_bic_configuration_reply"),
    prefix("09A127", "show_bic_cell_count_save_ack").until(R::r20230817),
    prefix("09A129", "show_bic_temperature_sensor_count").until(R::r20230817),
    prefix("09A12B", "show_bic_temperature_sensor_count_save_ack").until(R::r20230817),
    // BIC and factory calibration replies (their windows' descriptions say while which window).
    prefix("09A12D", "show_bic_reference_voltage"),
    prefix("09A12F", "show_bic_reference_voltage_ack"),
    prefix("09A130", "show_factory_calibration_ack"),
    // Charger control module.
    exact("09A1FA0F", "show_charge_fault_reset_ack"),
    exact("09A1FA11", "show_charging_socket_settings"),
    exact("09A1FA13", "show_charging_socket_settings_save_ack"),
    exact("09A1FA15", "show_socket_current_limit").since(R::r20230817),
    exact("09A1FA17", "show_socket_current_limit_save_ack").since(R::r20230817),
    exact("09A1FA19", "show_dc_port_current_range"),
    exact("09A1FA1B", "show_dc_port_current_range_ack"),
    exact("09A1FA1D", "show_dc_port_sensor_zero"),
    exact("09A1FA1F", "show_dc_port_sensor_zero_ack"),
    exact("09A1FA21", "show_charger_reported_values"),
    exact("09A1FA23", "show_charger_pause_state"),
    exact("09A1FA25", "show_charger_pause_ack"),
    exact("09A1FA27", "show_charger_supply_voltage"),
    exact("09A1FA31", "show_dc_socket_temperatures"),
    exact("09A1FA33", "show_dc_port_current"),
    exact("09A1FA35", "show_adjusted_charge_current").since(R::r20230817),
    exact("09A1FA37", "show_adjusted_charge_current_ack").since(R::r20230817),
    exact("09A1FA39", "show_ccm_version").since(R::r20230817),
    // Heating/cooling module: its status frame feeds the main window's lamps whether or not its
    // window is open.
    FrameRoute{.first = {Kind::exact, "09A1FE0F"}, .decoder = "decode_hcm_status", .step = InlineStep::hcm_status_seen}
        .since(R::r20231206),
    exact("09A1FE11", "decode_hcm_parameter_reply").or_exact("09A1FE13")
        .since(R::r20231206),
    // Module windows: each runs only while its window exists (its description names the decoder).
    prefix("09A1FFF", "decode_parallel_unit_reply").since(R::r20250101),
    exact("09A2000F", "decode_radio_reply").since(R::r20231206),
    exact("09A20015", "decode_environment_reply").since(R::r20230817),
    exact("09A20011", "decode_switch_reply").since(R::r20230817),
    exact("09A20017", "decode_position_reply").since(R::r20230817),
    prefix("09A2101", "decode_ems_reply").or_prefix("09A2104").since(R::r20250101),
    prefix("09A2102", "decode_ac_meter_reply").or_prefix("09A2103").since(R::r20250101),
    prefix("09A2105", "decode_pcs_reply").or_prefix("09A2104").since(R::r20250101),
    prefix("09A2107", "decode_mppt_reply").since(R::r20250101),
    prefix("09A210B", "decode_charger_module_reply").since(R::r20250101),
    prefix("09A210C", "decode_dc_meter_reply").or_prefix("09A210D").since(R::r20250101),
    // The older energy-meter window of the two releases before the module windows.
    prefix("09A2002", "show_energy_meter_phase_power")
        .since(R::r20240805).until(R::r20240830),
    prefix("09A0FB", "decode_insulation_reply").or_prefix("09A1FB")
        .since(R::r20240805),
};
// clang-format on

constexpr std::size_t route_count = std::size(routes);
static_assert(route_count <= RouteSet::capacity);

// One identifier test of the table in the compact form the lookup scans.
struct CompactTest {
    std::uint64_t key;
    std::uint64_t mask;
    std::size_t size;
    std::size_t route;
    ReleaseRank from, up_to;
    bool prefix;  // else exact
};

constexpr std::size_t count_tests(bool exact) {
    std::size_t n = 0;
    for (const FrameRoute& r : routes)
        for (const IdentifierTest& t : {r.first, r.second})
            if (t.kind != Kind::none && (t.kind == Kind::exact) == exact) ++n;
    return n;
}

template <std::size_t N>
constexpr std::array<CompactTest, N> compact_tests(bool exact) {
    std::array<CompactTest, N> tests{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < route_count; ++i)
        for (const IdentifierTest& t : {routes[i].first, routes[i].second})
            if (t.kind != Kind::none && (t.kind == Kind::exact) == exact)
                tests[n++] = {t.key, t.mask, t.text.size(), i, routes[i].from, routes[i].up_to, !exact};
    return tests;
}

// Every exact identifier of the table with its entry, sorted by identifier.
constexpr auto exact_index = [] {
    auto tests = compact_tests<count_tests(true)>(true);
    std::sort(tests.begin(), tests.end(), [](const CompactTest& a, const CompactTest& b) { return a.key < b.key; });
    return tests;
}();

// The fifth character of a packed identifier (0 past its end): where the table's identifiers first
// differ ("09A1" + ...), so it sorts the prefix tests into small groups.
constexpr std::size_t fifth_character(std::uint64_t bits) {
    return static_cast<std::size_t>(bits >> 24 & 0xFF);
}

// The prefix (and any-identifier) tests in groups: group 0 those shorter than five characters (any
// identifier may pass them), group c + 1 those whose fifth character is c. Group g is
// tests[g == 0 ? 0 : end[g - 1], end[g]).
struct PrefixIndex {
    std::array<CompactTest, count_tests(false)> tests{};
    std::array<std::size_t, 257> end{};
};

constexpr std::size_t prefix_group(const CompactTest& t) {
    return t.size < 5 ? 0 : fifth_character(t.key) + 1;
}

constexpr PrefixIndex prefix_index = [] {
    PrefixIndex index;
    index.tests = compact_tests<count_tests(false)>(false);
    std::sort(index.tests.begin(), index.tests.end(), [](const CompactTest& a, const CompactTest& b) {
        return prefix_group(a) != prefix_group(b) ? prefix_group(a) < prefix_group(b) : a.route < b.route;
    });
    for (std::size_t g = 0; g < index.end.size(); ++g)
        for (const CompactTest& t : index.tests)
            if (prefix_group(t) <= g) ++index.end[g];
    return index;
}();

}  // namespace

RouteSet matching_routes(const PackedIdentifier& id, ReleaseRank rank) {
    RouteSet set;
    const auto first = std::lower_bound(exact_index.begin(), exact_index.end(), id.bits,
                                        [](const CompactTest& t, std::uint64_t bits) { return t.key < bits; });
    for (auto t = first; t != exact_index.end() && t->key == id.bits; ++t)
        if (t->size == id.size && rank >= t->from && rank <= t->up_to) set.add(t->route);
    const auto try_prefixes = [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const CompactTest& t = prefix_index.tests[i];
            if ((id.bits & t.mask) == t.key && id.size >= t.size && rank >= t.from && rank <= t.up_to) set.add(t.route);
        }
    };
    // The short tests, then those with the identifier's fifth character (none for a shorter one).
    const std::size_t g = fifth_character(id.bits) + 1;
    try_prefixes(0, prefix_index.end[0]);
    try_prefixes(prefix_index.end[g - 1], prefix_index.end[g]);
    return set;
}

ReleaseRank release_rank(const Release& release) {
    const auto& all = all_releases();
    // The profiles the program runs with are the entries of that list; look the version up otherwise.
    if (&release >= all.data() && &release < all.data() + all.size())
        return static_cast<ReleaseRank>(&release - all.data());
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].version == release.version) return static_cast<ReleaseRank>(i);
    return ReleaseRank::r20250101;
}

std::vector<std::string_view> route_windows(const Release& r) {
    const std::span<const FrameRoute> routes = frame_routes();
    std::vector<std::string_view> windows(routes.size());
    auto claim = [&](std::string_view routine, std::string_view window, std::string_view from) {
        if (!r.at_least(from)) return;
        for (size_t i = 0; i < routes.size(); ++i)
            if (routes[i].decoder == routine) windows[i] = window;
    };
    for (const RoutineToBuild& pending : routines_to_build())
        if (!pending.window.empty()) claim(pending.routine, pending.window, pending.window_from);
    for (const WindowDescription* d : release_windows(r))
        for (const WindowDecoder& decoder : d->decoders) claim(decoder.routine, d->name, d->decoders_need_window_from);
    return windows;
}

std::span<const FrameRoute> frame_routes() {
    return routes;
}

std::string_view routine_name(const FrameRoute& route) {
    if (!route.decoder.empty()) return route.decoder;
    switch (route.step) {
        case InlineStep::summary_test:
            return "summary_test";
        case InlineStep::reported_capacities:
            return "reported_capacities";
        case InlineStep::bmc_firmware_version:
            return "bmc_firmware_version";
        case InlineStep::thermistor_type:
            return "thermistor_type";
        case InlineStep::cell_frame:
            return "cell_frame";
        case InlineStep::hcm_status_seen:
            return "hcm_status_seen";
        case InlineStep::none:
            break;
    }
    return "";
}

}  // namespace bms
