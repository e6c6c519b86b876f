/*
 * Answers register reads and writes on the bus from a table of registers held by each module. A
 * request for the module's own identifier is looked up by function and register number, checked,
 * and answered with one frame; other identifiers go to answer_other. Derived modules read and
 * change the same table through value, float_value and set_value, and pace their own frames with
 * due.
 */
#include "register_module.h"

#include "wire_text.h"

namespace bms_simulator {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The value of a register of `bytes` bytes, left-aligned in data word 2 with "00" filler.
std::string value_word(std::uint32_t value, int bytes) {
    // A one-byte value 5 becomes "05" and then "05000000".
    std::string word = to_hex(value, bytes * 2);
    word.resize(8, '0');
    return word;
}

// A template so that const and mutable tables share one search. There is no early exit, so of two
// entries with the same function and number the later one is found.
template <typename Registers>
auto* find_register(Registers& registers, char function, std::uint32_t number) {
    decltype(&registers.front()) found = nullptr;
    for (auto& r : registers)
        if (r.function == function && r.number == number) found = &r;
    return found;
}

}  // namespace

// Three address ranges use three offsets: 09A0FFF0 answers on 09A1FFF1, 09A2000E on 09A2000F, and
// 09A21040 on 09A21050.
std::uint32_t register_reply_identifier(std::uint32_t request) {
    if ((request & 0xFFFF0000U) == 0x09A00000U) return request + 0x10001;
    if ((request & 0xFFFFFF00U) == 0x09A20000U) return request + 1;
    return request + 0x10;
}

RegisterModule::RegisterModule(std::string name, std::uint32_t request_identifier,
                               std::vector<ModuleRegister> registers)
    : name_(std::move(name)),
      request_identifier_(request_identifier),
      reply_identifier_(register_reply_identifier(request_identifier)),
      registers_(std::move(registers)) {}

std::uint32_t RegisterModule::value(char function, std::uint32_t number) const {
    const ModuleRegister* r = find_register(registers_, function, number);
    return r ? r->value : 0;
}

float RegisterModule::float_value(char function, std::uint32_t number) const {
    return float_from_bits(value(function, number));
}

// Ignores the `writable` flag, which binds only requests from the bus, and does nothing for an
// unknown register.
void RegisterModule::set_value(char function, std::uint32_t number, std::uint32_t value) {
    if (ModuleRegister* r = find_register(registers_, function, number)) r->value = value;
}

// The first call is always due. The next time counts from this call, not from the missed deadline,
// so a late call causes no burst. A module has one such timer.
bool RegisterModule::due(double seconds, double period) {
    if (next_due_ && seconds < *next_due_) return false;
    next_due_ = seconds + period;
    return true;
}

// Word 1 holds a flag digit, a function character and a six-digit register number: "B2000003"
// writes four bytes to function 2, register 3. The identifier and word 1 must already be valid
// upper-case hexadecimal. An empty vector means the request was refused, with the reason in
// `note`.
std::optional<std::vector<CanFrame>> RegisterModule::answer_request(const CanFrame& request, double seconds,
                                                                    std::string& note) {
    if (*parse_upper_hex(request.identifier) != request_identifier_) return answer_other(request, seconds, note);
    const std::string& word1 = request.word1;
    const int flags = hex_digit(word1[0]);
    const char function = word1[1];
    const std::uint32_t number = *parse_upper_hex(word1.substr(2));
    const std::string where = name_ + " function " + function + " register " + std::to_string(number);
    ModuleRegister* found = find_register(registers_, function, number);
    if (!found) {
        note = where + " does not exist";
        return std::vector<CanFrame>{};
    }
    ModuleRegister& r = *found;
    const std::string reply = to_hex(reply_identifier_, 8);
    const int size_code = r.bytes - 1;
    if ((flags & 8) == 0) {
        if (request.word2 != "00000000") {
            note = where + " read with data word 2 other than 00000000";
            return std::vector<CanFrame>{};
        }
        note = "read " + where + " (" + r.name + ")";
        const char size_digit = "0123"[size_code];
        return std::vector<CanFrame>{
            {reply, std::string(1, size_digit) + word1.substr(1), value_word(r.value, r.bytes)}};
    }
    if (!r.writable) {
        note = where + " is read only";
        return std::vector<CanFrame>{};
    }
    // Only 8 plus the size code passes, so 8 for one byte and B for four. A non-hexadecimal flag
    // gives -1, whose set bits lead it here to be refused.
    if ((flags & 3) != size_code || (flags & 4) != 0) {
        note = where + " written with size code " + word1.substr(0, 1) + ", expected " + std::to_string(8 + size_code);
        return std::vector<CanFrame>{};
    }
    const std::string& word2 = request.word2;
    if (word2.substr(static_cast<std::size_t>(r.bytes) * 2) != std::string(8 - r.bytes * 2, '0')) {
        note = where + " written with a filler other than 00";
        return std::vector<CanFrame>{};
    }
    r.value = *parse_upper_hex(word2.substr(0, static_cast<std::size_t>(r.bytes) * 2));
    note = "saved " + where + " (" + r.name + ") = " + to_hex(r.value, r.bytes * 2);
    return std::vector<CanFrame>{{reply, word1, word2}};
}

}  // namespace bms_simulator
