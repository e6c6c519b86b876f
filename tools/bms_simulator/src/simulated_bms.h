// The simulated BMS master with its cell collectors: a pack whose values drift
// a little over time, the parameters it keeps, and the CAN frames it answers
// requests with.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bms_simulator {

class SimulatedModule;
class SimulatedBics;

struct CanFrame {
    std::string identifier;  // 8 upper-case hexadecimal digits
    std::string word1;       // data bytes 0-3
    std::string word2;       // data bytes 4-7
};

struct PackSettings {
    int installed_bics = 3;
    int cells_per_bic = 16;
    int sensors_per_bic = 8;
    std::uint16_t cell_mask = 0;    // bit i-1: cell i masked (bits 0-14)
    std::uint8_t sensor_mask = 0;   // bit j-1: sensor j masked (bits 0-6)
    std::uint8_t fault_bits = 0;    // byte 0 of 09A10005
    std::uint8_t warning_bits = 0;  // byte 1 of 09A10005
};

enum class ValueForm { unsigned_byte, signed_byte, word16, float32 };

// One parameter message family: a single value or a group of items, read on
// `read_identifier` and saved on `read_identifier` + 2.
struct ParameterTable {
    std::uint32_t read_identifier;
    const char* name;
    ValueForm form;
    bool grouped;
    std::vector<std::uint32_t> values;  // per item; floats as their bit pattern
};

class SimulatedBms {
public:
    SimulatedBms(const PackSettings& settings, std::string password);
    ~SimulatedBms();
    SimulatedBms(const SimulatedBms&) = delete;
    SimulatedBms& operator=(const SimulatedBms&) = delete;

    // 09A10001..09A10005 as the pack stands `seconds` after start.
    std::vector<CanFrame> run_status_frames(double seconds) const;

    // The seven frames 09A11kNN for BIC `bic` (1-based).
    std::vector<CanFrame> cell_info_frames(int bic, double seconds);

    // Answers a CAN request; an empty result means it is not answered, and
    // `note` then says why (otherwise what was done).
    std::vector<CanFrame> answer_request(const CanFrame& request, double seconds,
                                         std::string& note);

    // Read replies of every kept parameter item in turn, for the flood.
    std::size_t parameter_item_total() const;
    CanFrame parameter_reply(std::size_t index) const;

    // What the bus's optional modules send unrequested by now (see simulated_module.h).
    std::vector<CanFrame> module_frames(double seconds);
    // Tells the modules that a new peer is on the link.
    void link_opened();

    int installed_bics() const;
    bool password_matches(const std::string& candidate) const { return candidate == password_; }
    void set_password(std::string password) { password_ = std::move(password); }

private:
    struct PackState;
    PackState pack_state(double seconds) const;
    int cell_millivolts(int bic, int cell, double seconds, double current) const;
    int sensor_celsius(int bic, int sensor, double seconds) const;
    float stored_float(std::size_t table, std::size_t item) const;

    CanFrame read_reply(const ParameterTable& table, std::size_t item,
                        std::uint32_t reply_identifier) const;
    std::vector<CanFrame> answer_read(const ParameterTable& table, const CanFrame& request,
                                      std::uint32_t identifier, std::string& note) const;
    std::vector<CanFrame> answer_save(ParameterTable& table, const CanFrame& request,
                                      std::uint32_t identifier, std::string& note);

    PackSettings settings_;
    std::string password_;
    std::vector<ParameterTable> parameters_;
    std::vector<unsigned> cell_info_requests_;  // per BIC number, to alternate the masks sent
    std::vector<std::unique_ptr<SimulatedModule>> modules_;
    std::unique_ptr<SimulatedBics> bics_;  // each BIC's address, counts and masks
};

}  // namespace bms_simulator
