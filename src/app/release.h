#pragma once
// Release profiles: the seven deliverables built from one code base. Routines read the profile where
// a release behaves differently; nothing is copied per release.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace bms {

struct Release {
    std::string version;     // "20250101" ... "20230307"
    std::string executable;  // the deliverable's executable name

    // Versions are dates written YYYYMMDD, so text order is release order.
    bool at_least(std::string_view v) const { return version >= v; }
    bool at_most(std::string_view v) const { return version <= v; }
    bool is_one_of(std::initializer_list<std::string_view> versions) const {
        for (auto v : versions)
            if (version == v) return true;
        return false;
    }

    // Facts about the releases that several routines test, each under one name.
    // The BICs' cell frame 1 carries a status word with the channel masks, which the cell view applies.
    bool has_channel_masks() const { return at_least("20230819"); }
    // Heating/cooling module support: its status frame, lamps and window.
    bool has_hcm_module() const { return at_least("20231206"); }
    // MainWindow's seconds timer (it ages the heating/cooling module's report).
    bool has_seconds_timer() const { return at_least("20231206"); }
};

// Oldest first.
const std::vector<Release>& all_releases();
// nullptr for an unknown version.
const Release* find_release(std::string_view version);
const Release& newest_release();

}  // namespace bms
