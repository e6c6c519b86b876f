// bms-scenario FILE...: runs scenario files and prints "N passed, N failed" (counting files) last.
#include <iostream>

#include "scenario_runner.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: bms-scenario FILE...\n";
        return 2;
    }
    int passed = 0, failed = 0;
    for (int i = 1; i < argc; ++i) {
        if (bms::scenario::run_file(argv[i], std::cout)) ++passed;
        else {
            ++failed;
            std::cout << "FAILED " << argv[i] << "\n";
        }
    }
    std::cout << passed << " passed, " << failed << " failed" << std::endl;
    return failed == 0 ? 0 : 1;
}
