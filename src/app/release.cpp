#include "app/release.h"

namespace bms {

const std::vector<Release>& all_releases() {
    static const std::vector<Release> releases = {
        {"20230307", "bms-rv57-20230307"}, {"20230817", "bms-rv57-20230817"},
        {"20230819", "bms-rv57-20230819"}, {"20231206", "bms-rv57-20231206"},
        {"20240805", "bms-rv57-20240805"}, {"20240830", "bms-rv57-20240830"},
        {"20250101", "bms-rv57"},
    };
    return releases;
}

const Release* find_release(std::string_view version) {
    for (const auto& r : all_releases())
        if (r.version == version) return &r;
    return nullptr;
}

const Release& newest_release() { return all_releases().back(); }

}  // namespace bms
