#include "link/routines_to_build.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "../support/program_fixture.h"
#include "link/frame_routes.h"

namespace bms {
namespace {

// Every decoder the identifier table names is registered in each release that has its entry, or is
// on the list of routines still to be built, so a misspelt name can no longer decode nothing in
// silence; and a routine that has been built is off that list.
TEST(RoutinesToBuild, EveryRoutineTheTableNamesIsRegisteredOrListed) {
    std::set<std::string> listed;
    for (const RoutineToBuild& r : routines_to_build())
        EXPECT_TRUE(listed.insert(std::string(r.routine)).second) << r.routine << " is listed twice";
    std::set<std::string> named;
    for (const Release& release : all_releases()) {
        testing::StartedProgram t(release.version.c_str());
        const ReleaseRank rank = release_rank(release);
        for (const FrameRoute& route : frame_routes()) {
            if (route.decoder.empty()) continue;
            const std::string name(route.decoder);
            named.insert(name);
            if (!route.in_release(rank)) continue;
            const bool registered = t.p().frame_decoders.has(name);
            if (listed.count(name))
                EXPECT_FALSE(registered) << name << " is built (" << release.version
                                         << "): remove it from the routines still to be built";
            else
                EXPECT_TRUE(registered) << name << " decodes nothing in " << release.version
                                        << ": register it, or list it as still to be built";
        }
    }
    for (const std::string& name : listed) EXPECT_TRUE(named.count(name)) << name << " is not in the identifier table";
}

}  // namespace
}  // namespace bms
