// The BMS master's factory identity and lifetime counters, written on the factory identifiers
// (installation prefix 09A030 + "00" / "02" / "04" / "06") and read back by the ordinary counter
// requests.
//
//   BMC number         09A03000  number (8 digits), "FFFFFFFF"          -> 09A13001 "AAFFFFFF"
//   working time       09A03002  seconds (8 digits), "FFFFFFFF"         -> 09A13003 "AAFFFFFF"
//   charge energy      09A03004  whole kWh, single-precision part bits  -> 09A13005 "AAFFFFFF"
//   discharge energy   09A03006  likewise                               -> 09A13007 "AAFFFFFF"
//   reads  09A00024 (cumulative run time), 09A0002E / 09A00038 (total charge / discharge):
//          +0x10001 with the kept value(s) in the same form.
#include "simulated_module.h"
#include "wire_text.h"

namespace bms_simulator {

namespace {

constexpr const char* nothing = "FFFFFFFF";
constexpr std::uint32_t reply_offset = 0x10001;

struct Energy {
    std::uint32_t whole = 0;
    std::uint32_t part_bits = 0;  // a single-precision number's bit pattern
};

class FactoryIdentity : public SimulatedModule {
public:
    std::optional<std::vector<CanFrame>> answer_request(const CanFrame& request, double, std::string& note) override {
        const std::uint32_t id = *parse_upper_hex(request.identifier);
        const std::string reply = to_hex(id + reply_offset, 8);
        const std::optional<std::uint32_t> word1 = eight_digits(request.word1);
        const std::optional<std::uint32_t> word2 = eight_digits(request.word2);
        switch (id) {
            case 0x09A03000:
            case 0x09A03002:
                if (!word1 || request.word2 != nothing) {
                    note = "factory value with data words other than 8 digits, FFFFFFFF";
                    return std::vector<CanFrame>{};
                }
                (id == 0x09A03000 ? bmc_number_ : work_seconds_) = *word1;
                note = std::string(id == 0x09A03000 ? "factory BMC number " : "cumulative working time ") +
                       std::to_string(*word1);
                return std::vector<CanFrame>{{reply, "AAFFFFFF", nothing}};
            case 0x09A03004:
            case 0x09A03006:
                if (!word1 || !word2) {
                    note = "factory energy with data words other than 8 digits each";
                    return std::vector<CanFrame>{};
                }
                (id == 0x09A03004 ? charged_ : discharged_) = {*word1, *word2};
                note = std::string(id == 0x09A03004 ? "cumulative charge " : "cumulative discharge ") +
                       std::to_string(*word1) + " + " + request.word2;
                return std::vector<CanFrame>{{reply, "AAFFFFFF", nothing}};
            case 0x09A00024:
                note = "read cumulative run time";
                return std::vector<CanFrame>{{reply, to_hex(work_seconds_, 8), nothing}};
            case 0x09A0002E:
            case 0x09A00038: {
                const Energy& e = id == 0x09A0002E ? charged_ : discharged_;
                note = id == 0x09A0002E ? "read total charge" : "read total discharge";
                return std::vector<CanFrame>{{reply, to_hex(e.whole, 8), to_hex(e.part_bits, 8)}};
            }
            default:
                return std::nullopt;
        }
    }

private:
    static std::optional<std::uint32_t> eight_digits(const std::string& word) {
        if (!is_upper_hex(word, 8)) return std::nullopt;
        return parse_upper_hex(word);
    }

    std::uint32_t bmc_number_ = 100000000;
    std::uint32_t work_seconds_ = 0;
    Energy charged_;
    Energy discharged_;
};

}  // namespace

std::unique_ptr<SimulatedModule> make_factory_identity() {
    return std::make_unique<FactoryIdentity>();
}

}  // namespace bms_simulator
