// bms-fuzz-seeds KIND SCENARIO_DIR OUT_DIR [MAX]: writes a seed corpus for one fuzz target, drawn
// from the scenario files, into OUT_DIR (one file per seed, no seed twice; with MAX, at most MAX
// seeds spread over the whole set):
//   scenario  every scenario file as it is
//   receive   the bytes each file delivers over TCP, and over the serial link, as one stream each
//   settings  each file's bms_user.txt, with its BMS_Factory.txt after a NUL byte
//   text      every string a scenario types or expects, with a byte choosing the decimals
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "scenario_runner.h"

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class Seeds {
public:
    void add(const std::string& bytes) {
        if (seen_.insert(bytes).second) seeds_.push_back(bytes);
    }
    // Every seed, or every k-th to keep at most `max`.
    int write(const fs::path& dir, size_t max) const {
        const size_t step = max == 0 || seeds_.size() <= max ? 1 : (seeds_.size() + max - 1) / max;
        int written = 0;
        for (size_t i = 0; i < seeds_.size(); i += step)
            std::ofstream(dir / ("seed-" + std::to_string(++written)), std::ios::binary) << seeds_[i];
        return written;
    }

private:
    std::set<std::string> seen_;
    std::vector<std::string> seeds_;
};

// The words of each line of a scenario file (lines the reader refuses are left out).
std::vector<std::vector<std::string>> lines_of(const std::string& script) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(script);
    std::string line, error;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> words;
        if (bms::scenario::read_scenario_line(line, words, error) && !words.empty()) lines.push_back(words);
    }
    return lines;
}

void add_seeds(const std::string& kind, const std::string& script, Seeds& seeds) {
    const auto lines = lines_of(script);
    if (kind == "scenario") {
        seeds.add(script);
    } else if (kind == "receive") {
        std::string tcp = "\x01\x2A", serial = std::string("\x00\x2A", 2);
        for (const auto& w : lines) {
            // peer tcp|serial "bytes", later MS peer tcp|serial "bytes"
            const size_t at = w[0] == "peer" ? 1 : w[0] == "later" && w.size() > 2 && w[2] == "peer" ? 3 : 0;
            if (at == 0 || w.size() != at + 2) continue;
            if (w[at] == "tcp") tcp += w[at + 1];
            if (w[at] == "serial") serial += w[at + 1];
        }
        if (tcp.size() > 2) seeds.add(tcp);
        if (serial.size() > 2) seeds.add(serial);
    } else if (kind == "settings") {
        std::string settings, factory;
        bool has_settings = false, has_factory = false;
        for (const auto& w : lines) {
            if (w.size() != 3 || w[0] != "file") continue;
            if (w[1] == "bms_user.txt") settings = w[2], has_settings = true;
            if (w[1] == "BMS_Factory.txt") factory = w[2], has_factory = true;
        }
        if (!has_settings && !has_factory) return;
        std::string seed = "\x06" + settings;
        if (has_factory) seed += std::string(1, '\0') + factory;
        seeds.add(seed);
    } else if (kind == "text") {
        for (const auto& w : lines) {
            if (w[0] == "type" && w.size() == 3) seeds.add("\x03" + w[2]);
            if (w[0] == "expect" && w.size() == 4 && w[2] == "text") seeds.add("\x01" + w[3]);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::cerr << "usage: bms-fuzz-seeds scenario|receive|settings|text SCENARIO_DIR OUT_DIR [MAX]\n";
        return 2;
    }
    const std::string kind = argv[1];
    if (kind != "scenario" && kind != "receive" && kind != "settings" && kind != "text") {
        std::cerr << "bms-fuzz-seeds: unknown kind " << kind << "\n";
        return 2;
    }
    const size_t max = argc == 5 ? std::strtoul(argv[4], nullptr, 10) : 0;
    std::error_code ec;
    fs::create_directories(argv[3], ec);
    // In name order, so that the same scenarios give the same seeds.
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(argv[2], ec))
        if (entry.path().extension() == ".scn") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    Seeds seeds;
    for (const fs::path& file : files) add_seeds(kind, read_file(file), seeds);
    const int written = seeds.write(argv[3], max);
    if (written == 0) {
        std::cerr << "bms-fuzz-seeds: no " << kind << " seeds in " << argv[2] << "\n";
        return 1;
    }
    std::cout << written << " " << kind << " seeds in " << argv[3] << "\n";
    return 0;
}
