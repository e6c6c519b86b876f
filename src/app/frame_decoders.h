#pragma once
// The decoders that received CAN frames are routed to, by the routine names the identifier table
// uses. Each subsystem registers its own decoders when it is installed; a name that no subsystem has
// registered yet decodes nothing, so the table can list every frame from the start.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace bms {
class Program;

// Every decoder gets the frame's identifier, data word 1 and data word 2, in this order.
using FrameDecoder = std::function<void(Program&, const std::string& identifier, const std::string& data_word_1,
                                        const std::string& data_word_2)>;

class FrameDecoders {
public:
    void add(const std::string& name, FrameDecoder decoder) {
        decoders_[name] = std::move(decoder);
        by_route_.entries.clear();
    }
    // By name without making a string: the dispatcher looks a name up for every routed frame.
    const FrameDecoder* find(std::string_view name) const {
        auto it = decoders_.find(name);
        return it == decoders_.end() ? nullptr : &it->second;
    }
    bool has(std::string_view name) const { return decoders_.find(name) != decoders_.end(); }
    // The decoder of identifier-table entry `route`, whose routine name is `name`: found by name the
    // first time, then kept by the entry's index until a decoder is added.
    const FrameDecoder* for_route(std::size_t route, std::string_view name) const {
        auto& entries = by_route_.entries;
        if (route >= entries.size()) entries.resize(route + 1);
        RouteSlot& slot = entries[route];
        if (!slot.resolved) slot = {find(name), true};
        return slot.decoder;
    }

private:
    // Hashed, and looked up by string_view: the dispatcher asks for a name for every routed frame.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, FrameDecoder, NameHash, std::equal_to<>> decoders_;
    struct RouteSlot {
        const FrameDecoder* decoder = nullptr;
        bool resolved = false;
    };
    // Points into decoders_, so a copy starts without it.
    struct RouteSlots {
        std::vector<RouteSlot> entries;
        RouteSlots() = default;
        RouteSlots(const RouteSlots&) {}
        RouteSlots& operator=(const RouteSlots&) {
            entries.clear();
            return *this;
        }
    };
    mutable RouteSlots by_route_;
};

}  // namespace bms
