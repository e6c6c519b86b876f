// The radio link's master on the bus, and through it its slave: register module on 09A2000E
// (answers on 09A2000F). Function 0 holds the master's user number (0, four bytes), group (4),
// channel (5) and the first and last forwarded CAN identifiers (0x10, 0x14); function 2 the
// slave's user number, group and channel; functions 1 and 3 the two firmware versions.
//
// It also speaks the older words of the releases before the register word: data word 1 = kind +
// item + "FFFF" (kind "00" master read, "01" master write, "02" slave read, "03" slave write; item
// "00" user number, "01" group, "02" channel); a write carries the whole 32-bit value. The answer
// repeats kind and item with "AA": a read answer carries the value, a write answer echoes it.
#include "register_module.h"
#include "wire_text.h"

namespace bms_simulator {

namespace {

class RadioModule final : public RegisterModule {
public:
    RadioModule()
        : RegisterModule("radio", 0x09A2000E,
                         {
                             {'0', 0, 4, true, 100000001, "master user number"},
                             {'0', 4, 1, true, 3, "master group"},
                             {'0', 5, 1, true, 76, "master channel"},
                             {'0', 0x10, 4, true, 0x09A00000, "first forwarded identifier"},
                             {'0', 0x14, 4, true, 0x09A1FFFF, "last forwarded identifier"},
                             {'1', 0, 4, false, 0x00010004, "master firmware"},
                             {'2', 0, 4, true, 100000001, "slave user number"},
                             {'2', 4, 1, true, 3, "slave group"},
                             {'2', 5, 1, true, 76, "slave channel"},
                             {'3', 0, 4, false, 0x00010002, "slave firmware"},
                         }) {}

    std::optional<std::vector<CanFrame>> answer_request(const CanFrame& request, double seconds,
                                                        std::string& note) override {
        if (request.identifier != "09A2000E") return std::nullopt;
        const std::string& w1 = request.word1;
        if (w1.size() == 8 && w1.substr(4) == "FFFF" && w1[0] == '0' && w1[1] >= '0' && w1[1] <= '3' && w1[2] == '0' &&
            w1[3] >= '0' && w1[3] <= '2')
            return answer_older(request, note);
        return RegisterModule::answer_request(request, seconds, note);
    }

private:
    std::optional<std::vector<CanFrame>> answer_older(const CanFrame& request, std::string& note) {
        const int kind = request.word1[1] - '0';
        const int item = request.word1[3] - '0';
        const char function = kind >= 2 ? '2' : '0';
        const std::uint32_t number = item == 0 ? 0 : item == 1 ? 4 : 5;
        const bool write = kind % 2 == 1;
        const std::string who = std::string(kind >= 2 ? "slave" : "master") + " item " + std::to_string(item);
        const std::string reply_word1 = request.word1.substr(0, 4) + "AAFF";
        if (!write) {
            note = "radio: " + who + " read (older words)";
            return std::vector<CanFrame>{{"09A2000F", reply_word1, to_hex(value(function, number), 8)}};
        }
        const std::optional<std::uint32_t> v = parse_upper_hex(request.word2);
        if (!v) {
            note = "radio: " + who + " written with a malformed value";
            return std::vector<CanFrame>{};
        }
        set_value(function, number, *v);
        note = "radio: " + who + " saved = " + std::to_string(*v) + " (older words)";
        return std::vector<CanFrame>{{"09A2000F", reply_word1, request.word2}};
    }
};

}  // namespace

std::unique_ptr<SimulatedModule> make_radio_module() {
    return std::make_unique<RadioModule>();
}

}  // namespace bms_simulator
