/*
 * Keeps one configuration record per bus position and turns each BIC request into the reply frames
 * of the BICs it reaches. The entry point sorts a request by its identifier, checks the data
 * words, and hands it to the register, calibration or separate-count path. Those paths pick their
 * BICs through the same address lookup and read or change the shared records, so a count saved one
 * way is seen by the other. An absent result means the request belongs to someone else; an empty
 * frame list means it was recognised but gets no reply, with the reason in the note.
 */
#include "simulated_bics.h"

#include "wire_text.h"

namespace bms_simulator {

namespace {

constexpr const char* nothing = "FFFFFFFF";
// Records exist for the full range of positions from the start. The vector is never resized
// afterwards, so the pointers handed out by addressed() stay valid and raising the installed count
// needs no setup.
constexpr int positions = 255;

std::string byte_hex(int value) {
    return to_hex(static_cast<std::uint32_t>(value), 2);
}

}  // namespace

SimulatedBics::SimulatedBics(const PackSettings& settings) : bics_(positions) {
    for (int i = 0; i < positions; ++i) {
        BicConfiguration& bic = bics_[static_cast<std::size_t>(i)];
        bic.address = i + 1;
        bic.cells = settings.cells_per_bic;
        bic.sensors = settings.sensors_per_bic;
        // Bit 15 is cut off because the cell-info status word uses it to say which of the two
        // masks it carries.
        bic.voltage_mask = settings.cell_mask & 0x7FFF;
        bic.temperature_mask = settings.sensor_mask & 0x7F;
        // Versions differ by position so that replies can be told apart: position 1 reports
        // 00010203, position 2 reports 00010204.
        bic.firmware = 0x00010203 + static_cast<std::uint32_t>(i);
    }
}

// Looks up by bus position, not by saved address. Numbers outside 1..255 wrap instead of reading
// past the end: 0 gives -1 & 0xFF = 255, and 255 % 255 = 0, which is position 1.
const BicConfiguration& SimulatedBics::at(int bic) const {
    return bics_[static_cast<std::size_t>((bic - 1) & 0xFF) % bics_.size()];
}

// Matches on the saved address, which can differ from the position. Address 0 reaches each
// installed BIC, several BICs sharing an address are all returned in bus order, and an unused
// address gives an empty list.
std::vector<BicConfiguration*> SimulatedBics::addressed(int address, int installed) {
    std::vector<BicConfiguration*> found;
    for (int i = 0; i < installed && i < positions; ++i) {
        BicConfiguration& bic = bics_[static_cast<std::size_t>(i)];
        if (address == 0 || bic.address == address) found.push_back(&bic);
    }
    return found;
}

std::optional<std::vector<CanFrame>> SimulatedBics::answer(const CanFrame& request, int installed, std::string& note,
                                                          const RawCellReading& raw_cell_mv) {
    const std::string& id = request.identifier;
    const std::string prefix = id.substr(0, 6);
    if (id == "09A02000") {
        if (request.word1 != nothing || request.word2 != nothing) {
            note = "BIC address read with data words other than FFFFFFFF, FFFFFFFF";
            return std::vector<CanFrame>{};
        }
        std::vector<CanFrame> frames;
        // The address appears both in the reply identifier and in the first data byte, so BICs
        // that share an address send identical frames here.
        for (BicConfiguration* bic : addressed(0, installed))
            frames.push_back({"09A121" + byte_hex(bic->address), byte_hex(bic->address) + "FFFFFF", nothing});
        note = "BIC addresses read";
        return frames;
    }
    if (id == "09A02200") {
        const std::optional<std::uint32_t> address = parse_upper_hex(request.word1.substr(0, 2));
        if (request.word1.substr(2) != "FFFFFF" || request.word2 != nothing || !address || *address < 1 ||
            *address > 253) {
            note = "BIC address save other than 01..FD + FFFFFF, FFFFFFFF";
            return std::vector<CanFrame>{};
        }
        std::vector<CanFrame> frames;
        // The new address goes into the record before the reply is built, so the reply already
        // carries it. Saving 05 with three BICs installed gives three frames on 09A12305, and from
        // then on address 05 selects all three. Positions beyond the installed count keep their
        // old address.
        for (BicConfiguration* bic : addressed(0, installed)) {
            bic->address = static_cast<int>(*address);
            frames.push_back({"09A123" + byte_hex(bic->address), "AAFFFFFF", nothing});
        }
        note = "every BIC now has address " + std::to_string(*address);
        return frames;
    }
    if (prefix == "09A02C" || prefix == "09A02E") return answer_calibration(request, installed, note, raw_cell_mv);
    // 09A024 serves two protocols, and data word 1 tells them apart: FFFFFFFF is a plain cell
    // count read, anything else a register request. This test must stay ahead of the next one,
    // which would otherwise take register requests as count reads.
    if (prefix == "09A024" && request.word1 != nothing) return answer_register(request, installed, note);
    if (prefix == "09A024" || prefix == "09A026" || prefix == "09A028" || prefix == "09A02A")
        return answer_separate_count(request, installed, note);
    return std::nullopt;
}

// Validates the request once, then applies it to each addressed BIC in turn. A malformed word or
// an unknown item gets no reply, while a write with an unacceptable value is answered with status
// 00 and leaves the record unchanged. Reading 0101 from a BIC with 16 cells gives 000101AA,
// 10FFFFFF.
std::vector<CanFrame> SimulatedBics::answer_register(const CanFrame& request, int installed, std::string& note) {
    const std::string& w1 = request.word1;
    const std::string& w2 = request.word2;
    const std::string op = w1.substr(0, 2);
    const std::string item = w1.substr(2, 4);
    if (w1.size() != 8 || w1.substr(6) != "FF" || (op != "00" && op != "01")) {
        note = "BIC register word " + w1 + " malformed";
        return {};
    }
    const bool write = op == "01";
    if (!write && w2 != nothing) {
        note = "BIC register read with data word 2 other than FFFFFFFF";
        return {};
    }
    const int address = static_cast<int>(*parse_upper_hex(request.identifier.substr(6, 2)));
    // The value is parsed at both widths up front; the item decides whether the one-byte or the
    // two-byte form applies.
    const std::optional<std::uint32_t> byte = parse_upper_hex(w2.substr(0, 2));
    const std::optional<std::uint32_t> word = parse_upper_hex(w2.substr(0, 4));
    std::vector<CanFrame> frames;
    for (BicConfiguration* bic : addressed(address, installed)) {
        std::string value = nothing;
        bool accepted = true;
        if (item == "0000" && !write) {
            value = to_hex(bic->firmware, 8);
        } else if (item == "0101") {
            // The assignment inside the condition does two jobs: it guards the store and records
            // the verdict for the status byte below. The same pattern serves the other writable
            // items. Write replies leave the value word at FFFFFFFF, accepted or not.
            if (!write)
                value = byte_hex(bic->cells) + "FFFFFF";
            else if ((accepted = byte && *byte >= 1 && *byte <= 16 && w2.substr(2) == "FFFFFF"))
                bic->cells = static_cast<int>(*byte);
        } else if (item == "0102") {
            // Zero sensors is a valid count, whereas a BIC must keep at least one cell.
            if (!write)
                value = byte_hex(bic->sensors) + "FFFFFF";
            else if ((accepted = byte && *byte <= 8 && w2.substr(2) == "FFFFFF"))
                bic->sensors = static_cast<int>(*byte);
        } else if (item == "0100") {
            if (!write)
                value = byte_hex(bic->temperature_mask) + "FFFFFF";
            else if ((accepted = byte && w2.substr(2) == "FFFFFF"))
                bic->temperature_mask = static_cast<std::uint8_t>(*byte & 0x7F);
        } else if (item == "0200") {
            if (!write)
                value = to_hex(bic->voltage_mask, 4) + "FFFF";
            else if ((accepted = word && w2.substr(4) == "FFFF"))
                bic->voltage_mask = static_cast<std::uint16_t>(*word & 0x7FFF);
        } else {
            note = "BIC register item " + item + (write ? " is read only or unknown" : " unknown");
            return {};
        }
        frames.push_back({"09A125" + byte_hex(bic->address), op + item + (accepted ? "AA" : "00"), value});
    }
    note = std::string(write ? "BIC register write " : "BIC register read ") + item + " answered by " +
           std::to_string(frames.size()) + " BIC(s)";
    return frames;
}

// Handles reading the reference, setting it and calibrating one cell. Word 0009C4FF sets the
// reference to 0x09C4 = 2500 mV; word 010CE400 says that the cell with index 0, cell 1, measures
// 0x0CE4 = 3300 mV.
std::vector<CanFrame> SimulatedBics::answer_calibration(const CanFrame& request, int installed, std::string& note,
                                                       const RawCellReading& raw_cell_mv) {
    const bool read = request.identifier.substr(0, 6) == "09A02C";
    const std::string& w1 = request.word1;
    const std::optional<std::uint32_t> millivolts = parse_upper_hex(w1.substr(2, 4));
    const std::optional<std::uint32_t> cell_index = parse_upper_hex(w1.substr(6, 2));
    const bool set_reference = !read && w1.substr(0, 2) == "00" && w1.substr(6) == "FF";
    const bool calibrate_cell = !read && w1.substr(0, 2) == "01" && cell_index;
    // A read must carry FFFFFFFF; a write needs eight characters, a readable voltage and one of
    // the two known forms. Past this point a write is exactly one of the two, so the optionals can
    // be dereferenced.
    if (request.word2 != nothing || (read ? w1 != nothing : w1.size() != 8 || !millivolts ||
                                                                 !(set_reference || calibrate_cell))) {
        note = "BIC calibration request with data words other than FFFFFFFF / 00 + mV + FF / 01 + mV + cell";
        return {};
    }
    const int address = static_cast<int>(*parse_upper_hex(request.identifier.substr(6, 2)));
    std::vector<CanFrame> frames;
    for (BicConfiguration* bic : addressed(address, installed)) {
        const std::string id_end = byte_hex(bic->address);
        if (read) {
            frames.push_back({"09A12D" + id_end, to_hex(static_cast<std::uint32_t>(bic->reference_mv), 4) + "FFFF",
                              nothing});
            continue;
        }
        bool accepted = false;
        if (set_reference && *millivolts >= 2000 && *millivolts <= 3000) {
            bic->reference_mv = static_cast<int>(*millivolts);
            accepted = true;
        } else if (calibrate_cell && static_cast<int>(*cell_index) < bic->cells) {
            const int cell = static_cast<int>(*cell_index) + 1;
            // The position comes from the record's place in the vector because the address may
            // have been changed or shared, while raw readings are keyed by position.
            const auto position = static_cast<int>(bic - bics_.data()) + 1;
            // The offset replaces the earlier one, because the raw reading does not include it.
            // With a raw 3290 mV and a measured 3300 mV the offset becomes 10, and repeating the
            // calibration does not add up.
            bic->cell_offset_mv[*cell_index] = static_cast<int>(*millivolts) - raw_cell_mv(position, cell);
            accepted = true;
        }
        frames.push_back({"09A12F" + id_end, accepted ? "AAFFFFFF" : "00FFFFFF", nothing});
    }
    note = std::string(read ? "BIC reference read" : set_reference ? "BIC reference set" : "BIC cell calibrated") +
           " by " + std::to_string(frames.size()) + " BIC(s)";
    return frames;
}

std::vector<CanFrame> SimulatedBics::answer_separate_count(const CanFrame& request, int installed, std::string& note) {
    const std::string prefix = request.identifier.substr(0, 6);
    const bool save = prefix == "09A026" || prefix == "09A02A";
    const bool cells = prefix == "09A024" || prefix == "09A026";
    const std::optional<std::uint32_t> count = parse_upper_hex(request.word1.substr(0, 2));
    if (request.word2 != nothing || (save ? request.word1.substr(2) != "FFFFFF" || !count : request.word1 != nothing)) {
        note = "BIC count request with data words other than the count + FFFFFF / FFFFFFFF";
        return {};
    }
    // Shifts the six-digit prefix to its reply group: 09A024 becomes 09A125, 09A02A becomes
    // 09A12B. The address digits are appended afterwards.
    const std::string reply_prefix = to_hex(*parse_upper_hex(prefix) + 0x101, 6);
    const int address = static_cast<int>(*parse_upper_hex(request.identifier.substr(6, 2)));
    std::vector<CanFrame> frames;
    for (BicConfiguration* bic : addressed(address, installed)) {
        // A reference to the chosen field lets one loop serve cells and sensors, for reading and
        // saving alike.
        int& kept = cells ? bic->cells : bic->sensors;
        std::string word1 = byte_hex(kept) + "FFFFFF";
        if (save) {
            // The limits equal those of register items 0101 and 0102, which write the same fields,
            // so both must change together. A refused count is still answered, with 00 in place of
            // AA.
            const bool accepted = cells ? *count >= 1 && *count <= 16 : *count <= 8;
            if (accepted) kept = static_cast<int>(*count);
            word1 = accepted ? "AAFFFFFF" : "00FFFFFF";
        }
        frames.push_back({reply_prefix + byte_hex(bic->address), word1, nothing});
    }
    note = std::string(save ? "saved " : "read ") + (cells ? "cell" : "sensor") + " count of " +
           std::to_string(frames.size()) + " BIC(s)";
    return frames;
}

}  // namespace bms_simulator
