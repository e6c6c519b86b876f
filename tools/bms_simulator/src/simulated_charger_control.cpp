// The charger control module: the BMS's bridge to a DC charger. It keeps its charging settings,
// the socket current limit, the DC port's current-sensor zero and range and the adjusted charging
// current across reads and saves; it pauses and resumes the charger; what the charger reports,
// the socket temperatures, the 12 V supply and the port current drift with time.
//
// Requests 09A0FAxx are answered on 09A1FAxx + 1. Words that carry nothing are "FF" filled; a
// request whose fill is wrong is ignored, a value out of bounds is answered without the "AA" mark.
#include "simulated_charger_control.h"

#include <cmath>

#include "wire_text.h"

namespace bms_simulator {

namespace {

// The filler word. Requests are compared with it as text, so a word meant to be empty has to
// arrive as exactly these eight characters.
constexpr const char* nothing = "FFFFFFFF";
// Added to the whole request identifier, so it raises both the FA group prefix and the command:
// 09A0FA10 + 10001 = 09A1FA11.
constexpr std::uint32_t reply_offset = 0x10001;

// Pads on the right to eight characters, so "00AA" becomes "00AAFFFF". Longer text would be cut to
// eight without notice.
std::string fill_word(std::string text) {
    text.resize(8, 'F');
    return text;
}

// Both bounds are inclusive, and NaN and infinity fail. `value` is overwritten as soon as the word
// parses, even when the result is false, so callers may use it only after a true result.
bool float_within(std::string_view word, float low, float high, float& value) {
    const auto bits = parse_upper_hex(word);
    if (!bits || word.size() != 8) return false;
    value = float_from_bits(*bits);
    return std::isfinite(value) && value >= low && value <= high;
}

// Each request is handled in one pass: answer_request() sets the reply identifier, checks the form
// of the data words, and then reads or changes the members below. Reads check the form inside the
// switch, while most saves leave it to their own helper. State lasts as long as the object, so a
// saved value shows up in later reads.
class SimulatedChargerControl : public SimulatedModule {
public:
    std::optional<std::vector<CanFrame>> answer_request(const CanFrame& request, double seconds,
                                                        std::string& note) override {
        const auto identifier = parse_upper_hex(request.identifier);
        // std::nullopt disowns the request, unlike the empty vector from ignored(), which claims
        // it but sends nothing.
        if (!identifier || (*identifier & 0xFFFFFF00U) != 0x09A0FA00U) return std::nullopt;
        const std::uint32_t command = *identifier & 0xFF;
        // Has to be set before the switch, because frames() takes the identifier of its reply from
        // this member.
        reply_ = to_hex(*identifier + reply_offset, 8);
        const std::string_view w1 = request.word1;
        const std::string_view w2 = request.word2;
        const bool plain = w1 == nothing && w2 == nothing;
        // Sub-command or item in characters 1-2, the rest of word 1 filled, word 2 empty.
        const bool item_read = w1.size() == 8 && w1.substr(2) == "FFFFFF" && w2 == nothing;
        const std::string item = std::string(w1.substr(0, 2));
        switch (command) {
            case 0x0E:
                if (!item_read || item != "00") return ignored(note, "fault reset");
                note = "charge-fault state reset";
                return frames(fill_word("00AA"), nothing);
            case 0x10: {
                // A badly formed request gives no index at all, so the one test below covers wrong
                // fill, non-hexadecimal digits and an item past the end.
                const auto index = item_read ? parse_upper_hex(item) : std::nullopt;
                if (!index || *index >= settings_.size()) return ignored(note, "charging-setting read");
                note = "read charging setting " + item;
                // The item is echoed before its value. Setting 01 at its initial 95 is answered as
                // "015FFFFF".
                return frames(fill_word(item + to_hex(settings_[*index], 2)), nothing);
            }
            case 0x12:
                return save_setting(request, note);
            case 0x14:
                if (!item_read || item != "00") return ignored(note, "socket current-limit read");
                note = "read socket current limit";
                return frames(fill_word("00"), float_hex(socket_limit_));
            case 0x16:
                return save_current(request, socket_limit_, "socket current limit", note);
            case 0x18:
                if (!plain) return ignored(note, "port range read");
                note = "read port current range";
                return frames(float_hex(range_), nothing);
            case 0x1A:
                return calibrate(request, note);
            case 0x1C:
                if (!plain) return ignored(note, "sensor-zero read");
                note = "read sensor zero";
                return frames(fill_word(to_hex(zero_, 4)), nothing);
            case 0x1E:
                return set_zero(request, note);
            case 0x20: {
                const auto index = item_read ? parse_upper_hex(item) : std::nullopt;
                // The items run from 0 to 5. charger_report() treats anything above 4 as item 5,
                // so larger numbers have to be stopped here.
                if (!index || *index > 5) return ignored(note, "charger-report read");
                note = "read charger report " + item;
                return frames(fill_word(item + "01"), float_hex(charger_report(*index, seconds)));
            }
            case 0x22:
                if (!plain) return ignored(note, "pause-state read");
                note = std::string("read pause state: ") + (paused_ ? "paused" : "charging");
                // Uses the same words as the pause command: "0100FFFF" for paused and "0101FFFF"
                // for charging.
                return frames(fill_word(std::string("01") + (paused_ ? "00" : "01")), nothing);
            case 0x24:
                if (w2 != nothing || (w1 != "0100FFFF" && w1 != "0101FFFF")) return ignored(note, "pause command");
                // The check above lets only two words through, so anything other than "0100FFFF"
                // is a resume.
                paused_ = w1 == "0100FFFF";
                note = paused_ ? "charger paused" : "charger resumed";
                return frames(fill_word("AA"), nothing);
            case 0x26:
                if (!plain) return ignored(note, "supply read");
                note = "read charger 12 V supply";
                // Swings between 12.1 and 12.5.
                return frames(float_hex(static_cast<float>(12.3 + 0.2 * std::sin(seconds / 7.0))), nothing);
            case 0x30:
                return socket_temperatures(plain, seconds, note);
            case 0x32:
                if (!plain) return ignored(note, "port current read");
                note = "read port current";
                // The measured-current source goes out with the reading but does not alter it.
                return frames(fill_word(to_hex(settings_[0], 2)), float_hex(port_current(seconds)));
            case 0x34:
                if (!item_read || item != "00") return ignored(note, "adjusted-current read");
                note = "read adjusted charging current";
                return frames(fill_word("00"), float_hex(adjusted_current_));
            case 0x36:
                return save_current(request, adjusted_current_, "adjusted charging current", note);
            case 0x38:
                if (!item_read || item != "00") return ignored(note, "version read");
                note = "read module version";
                return frames(fill_word("00"), to_hex(version, 8));
            default:
                // Commands in the 09A0FAxx range without a case are disowned, not swallowed, so a
                // new command needs its own case to be answered.
                return std::nullopt;
        }
    }

private:
    // Sent as the hexadecimal form of this number, "0134D875", not as its decimal digits.
    static constexpr std::uint32_t version = 20240501;
    // Equal to 50 A spread over 32767 counts. It is also the reference port_current() divides by,
    // so an uncalibrated port shows the charging current unscaled.
    static constexpr float initial_range = 0.00152593F;  // a 50 mV sensor at 1 A/mV

    std::optional<std::vector<CanFrame>> frames(std::string word1, std::string word2) const {
        return std::vector<CanFrame>{{reply_, std::move(word1), std::move(word2)}};
    }
    // Returns an engaged but empty result: the request belongs to this module, yet no frame goes
    // out and `note` gives the reason.
    static std::optional<std::vector<CanFrame>> ignored(std::string& note, const char* what) {
        note = std::string(what) + " with data words out of form";
        return std::vector<CanFrame>{};
    }

    // Word 1 holds the item, the new value and "FFFF". "0164FFFF" stores 100 in setting 01 and is
    // answered "01AAFFFF"; "0165FFFF" asks for 101, is answered "0100FFFF" and leaves the old
    // value in place.
    std::optional<std::vector<CanFrame>> save_setting(const CanFrame& request, std::string& note) {
        const std::string_view w1 = request.word1;
        const auto index = parse_upper_hex(w1.substr(0, 2));
        const auto value = parse_upper_hex(w1.substr(2, 2));
        if (w1.size() != 8 || w1.substr(4) != "FFFF" || request.word2 != nothing || !index || !value ||
            *index >= settings_.size())
            return ignored(note, "charging-setting save");
        const std::string item(w1.substr(0, 2));
        // Runs parallel to `settings_`, whose size is what bounds the index, so a setting added
        // there needs its limit here as well. There is no lower limit: 0 is accepted for each
        // setting.
        constexpr std::uint32_t highest[] = {2, 100, 95, 95, 2};
        if (*value > highest[*index]) {
            note = "charging setting " + item + " = " + std::to_string(*value) + " refused";
            return frames(fill_word(item + "00"), nothing);
        }
        settings_[*index] = *value;
        note = "saved charging setting " + item + " = " + std::to_string(*value);
        return frames(fill_word(item + "AA"), nothing);
    }

    // Shared by the two kept currents; `kept` refers to the member to change and is assigned only
    // after the range check has passed. A wrong word 1 or a word 2 of the wrong length gets no
    // answer, while eight characters that are not a number from 0.1 to 400 are answered
    // "0000FFFF".
    std::optional<std::vector<CanFrame>> save_current(const CanFrame& request, float& kept, const char* what,
                                                      std::string& note) {
        float value = 0;
        if (request.word1 != "00FFFFFF" || request.word2.size() != 8) return ignored(note, what);
        if (!float_within(request.word2, 0.1F, 400.0F, value)) {
            note = std::string(what) + " outside 0.1..400 refused";
            return frames(fill_word("0000"), nothing);
        }
        kept = value;
        note = std::string("saved ") + what + " = " + std::to_string(value);
        return frames(fill_word("00AA"), nothing);
    }

    // "00": a new range in A per count; "01": the range times a fine-tune factor.
    std::optional<std::vector<CanFrame>> calibrate(const CanFrame& request, std::string& note) {
        float value = 0;
        if (request.word1 == "00FFFFFF" && float_within(request.word2, 1e-9F, 1e3F, value)) {
            range_ = value;
            note = "port range calibrated to " + std::to_string(value);
            return frames(fill_word("AA"), nothing);
        }
        if (request.word1 == "01FFFFFF" && float_within(request.word2, 0.5F, 1.5F, value)) {
            // Multiplies the range in force, so repeated tuning adds up: 1.1 sent twice gives 1.21
            // times the starting range. A "00" command replaces the range and so discards earlier
            // tuning.
            range_ *= value;
            note = "port range tuned by " + std::to_string(value);
            return frames(fill_word("AA"), nothing);
        }
        // Reached when neither branch above matched. A known sub-command here means that its value
        // failed the check, which is answered with a refusal; any other word 1 gets no answer.
        if (request.word1 != "00FFFFFF" && request.word1 != "01FFFFFF") return ignored(note, "port calibration");
        note = "port calibration value refused";
        return frames(fill_word("00"), nothing);
    }

    // Sub-command "00" takes the zero from the sensor and "01" carries it in characters 3-6, so
    // "018000FF" sets 32768. The zero is only kept and read back; port_current() does not use it.
    std::optional<std::vector<CanFrame>> set_zero(const CanFrame& request, std::string& note) {
        const std::string_view w1 = request.word1;
        // The length has to be tested before the word is taken apart, since substr() throws when
        // it starts beyond the end.
        if (request.word2 != nothing || w1.size() != 8) return ignored(note, "sensor-zero command");
        if (w1 == "00FFFFFF") {
            zero_ = 32761;  // what the sensor reads with no current through it
            note = "sensor zero set automatically";
            return frames(fill_word("AA"), nothing);
        }
        const auto zero = parse_upper_hex(w1.substr(2, 4));
        if (w1.substr(0, 2) != "01" || w1.substr(6) != "FF" || !zero) return ignored(note, "sensor-zero command");
        // Both limits are themselves accepted. A refusal leaves the former zero in force.
        if (*zero < 20000 || *zero > 40000) {
            note = "sensor zero " + std::to_string(*zero) + " refused";
            return frames(fill_word("00"), nothing);
        }
        zero_ = *zero;
        note = "sensor zero set to " + std::to_string(*zero);
        return frames(fill_word("AA"), nothing);
    }

    std::optional<std::vector<CanFrame>> socket_temperatures(bool plain, double seconds, std::string& note) const {
        if (!plain) return ignored(note, "socket-temperature read");
        // The sensor count is a setting that can be saved as 0, 1 or 2, so a save changes how many
        // temperatures this reply carries. Absent sensors read "FF".
        const std::uint32_t sensors = settings_[4];
        // Rounds to whole degrees from 26 to 30; the second sensor is always 3 higher.
        const int first = 28 + static_cast<int>(std::lround(2.0 * std::sin(seconds / 30.0)));
        std::string word = to_hex(sensors, 2);
        word += sensors >= 1 ? signed_byte_hex(first) : "FF";
        word += sensors >= 2 ? signed_byte_hex(first + 3) : "FF";
        note = "read socket temperatures";
        return frames(fill_word(word), nothing);
    }

    // The charging current flows only while the charger is not paused; the port's reading follows
    // the range the PC calibrated.
    double charging_current(double seconds) const {
        return paused_ ? 0.0 : adjusted_current_ + 0.8 * std::sin(seconds * 0.9);
    }
    // Scales by the ratio of the present range to the initial one: after tuning by 1.1, a current
    // of 60 A reads as 66 A. Only this reading changes; item 5 of the charger report still gives
    // the unscaled current.
    float port_current(double seconds) const {
        return static_cast<float>(charging_current(seconds) * range_ / initial_range);
    }
    float charger_report(std::uint32_t item, double seconds) const {
        switch (item) {
            case 0:
                return 750.0F;
            case 1:
                return 200.0F;
            case 2:
                return 250.0F;
            case 3:
                return 1.0F;
            case 4:
                // Drops to zero with the pause, as the charging current does; items 0 to 3 stay
                // constant.
                return static_cast<float>(paused_ ? 0.0 : 160.0 + 0.4 * std::sin(seconds / 5.0));
            default:
                return static_cast<float>(charging_current(seconds));
        }
    }

    std::string reply_;
    // Measured-current source, highest SOC, socket protection and warning temperatures, sensor count.
    std::vector<std::uint32_t> settings_{1, 95, 90, 80, 2};
    // Stored and read back only; it does not cap the simulated charging current.
    float socket_limit_ = 200.0F;
    float range_ = initial_range;
    std::uint32_t zero_ = 32768;
    // The centre of the simulated charging current, which swings 0.8 A to either side, so a save
    // shows at once in the port reading.
    float adjusted_current_ = 60.0F;
    bool paused_ = false;
};

}  // namespace

std::unique_ptr<SimulatedModule> make_simulated_charger_control() {
    return std::make_unique<SimulatedChargerControl>();
}

}  // namespace bms_simulator
