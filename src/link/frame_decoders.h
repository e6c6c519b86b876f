#pragma once
// The decoders that received CAN frames are routed to, by the routine names the identifier table
// uses. Each subsystem registers its own decoders when it is installed; a name that no subsystem has
// registered yet decodes nothing, so the table can list every frame from the start.
#include <functional>
#include <map>
#include <string>

namespace bms {
class Program;

// Every decoder gets the frame's identifier, data word 1 and data word 2, in this order.
using FrameDecoder = std::function<void(Program&, const std::string& identifier, const std::string& data_word_1,
                                        const std::string& data_word_2)>;

class FrameDecoders {
public:
    void add(const std::string& name, FrameDecoder decoder) { decoders_[name] = std::move(decoder); }
    const FrameDecoder* find(const std::string& name) const {
        auto it = decoders_.find(name);
        return it == decoders_.end() ? nullptr : &it->second;
    }
    bool has(const std::string& name) const { return decoders_.count(name) != 0; }

private:
    std::map<std::string, FrameDecoder> decoders_;
};

}  // namespace bms
