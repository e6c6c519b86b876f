#pragma once
// The identifier table of received CAN frames: in table order, the identifier tests, the releases
// that have the entry, and what it runs: a decoder by its routine name (looked up in
// Program::frame_decoders when the frame comes) and/or a step the dispatcher does itself. Every entry
// whose test holds runs; there is no first match. The window an entry needs is not written here: a
// window's description names the decoders that run only while it exists (Program::route_window).
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace bms {

struct Release;

// The releases, oldest first, as the table marks them.
enum class ReleaseRank : std::uint8_t { r20230307, r20230817, r20230819, r20231206, r20240805, r20240830, r20250101 };

ReleaseRank release_rank(const Release& release);

// An identifier's first eight characters packed big-endian into one word, so that the table's tests
// (none longer than eight characters) compare words instead of texts.
struct PackedIdentifier {
    std::uint64_t bits = 0;
    std::size_t size = 0;

    constexpr explicit PackedIdentifier(std::string_view identifier) : size(identifier.size()) {
        for (std::size_t i = 0; i < 8; ++i)
            bits = bits << 8 | (i < identifier.size() ? static_cast<unsigned char>(identifier[i]) : 0u);
    }
};

struct IdentifierTest {
    enum class Kind : std::uint8_t { none, exact, prefix, any };
    Kind kind = Kind::none;
    std::string_view text{};  // the whole identifier (exact) or its first text.size() characters (prefix)
    std::uint64_t key = 0;    // text packed as PackedIdentifier does
    std::uint64_t mask = 0;   // the packed bytes that text covers

    constexpr IdentifierTest() = default;
    constexpr IdentifierTest(Kind k, std::string_view t)
        : kind(k), text(t), key(PackedIdentifier(t).bits), mask(t.empty() ? 0 : ~0ull << (8 * (8 - t.size()))) {
        if (t.size() > 8) throw "identifier tests have at most eight characters";
    }

    // Exact, case-sensitive text comparison; identifiers are never compared as numbers.
    constexpr bool matches(const PackedIdentifier& id) const {
        switch (kind) {
            case Kind::exact:
                return id.size == text.size() && (id.bits & mask) == key;
            case Kind::prefix:
                return id.size >= text.size() && (id.bits & mask) == key;
            case Kind::any:
                return true;
            case Kind::none:
                break;
        }
        return false;
    }
    constexpr bool matches(std::string_view identifier) const { return matches(PackedIdentifier(identifier)); }
};

// What the dispatcher does itself for an entry, after the entry's decoder (if any).
enum class InlineStep : std::uint8_t {
    none,
    summary_test,          // completes the run-status summary set once it holds its frames
    reported_capacities,   // 09A10006
    bmc_firmware_version,  // 09A10013
    thermistor_type,       // 09A10105
    cell_frame,            // 09A11 + frame digit + BIC number, into the cell store
    hcm_status_seen,       // after the heating/cooling status decoder: the report age and message lamp
};

struct FrameRoute {
    IdentifierTest first{};
    IdentifierTest second{};     // an alternative identifier ("or"); Kind::none when there is none
    int summary_frame = 0;       // 1..6: raises that run-status frame's summary flag before anything else
    std::string_view decoder{};  // routine name; empty: none
    InlineStep step = InlineStep::none;
    ReleaseRank from = ReleaseRank::r20230307;
    ReleaseRank up_to = ReleaseRank::r20250101;

    constexpr bool matches(const PackedIdentifier& id) const { return first.matches(id) || second.matches(id); }
    constexpr bool matches(std::string_view identifier) const { return matches(PackedIdentifier(identifier)); }
    constexpr bool in_release(ReleaseRank r) const { return r >= from && r <= up_to; }

    // Builders for the table.
    constexpr FrameRoute since(ReleaseRank r) const {
        FrameRoute c = *this;
        c.from = r;
        return c;
    }
    constexpr FrameRoute until(ReleaseRank r) const {
        FrameRoute c = *this;
        c.up_to = r;
        return c;
    }
    constexpr FrameRoute or_exact(std::string_view id) const {
        FrameRoute c = *this;
        c.second = {IdentifierTest::Kind::exact, id};
        return c;
    }
    constexpr FrameRoute or_prefix(std::string_view id) const {
        FrameRoute c = *this;
        c.second = {IdentifierTest::Kind::prefix, id};
        return c;
    }
};

// The table of every release, in test order; an entry carries the releases that have it.
std::span<const FrameRoute> frame_routes();

// A set of table entries by index, visited in table order.
class RouteSet {
public:
    static constexpr std::size_t capacity = 128;
    void add(std::size_t index) { words_[index / 64] |= std::uint64_t{1} << (index % 64); }
    template <typename F>
    void for_each(F&& visit) const {
        for (std::size_t w = 0; w < 2; ++w)
            for (std::uint64_t bits = words_[w]; bits; bits &= bits - 1)
                visit(w * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
    }

private:
    std::uint64_t words_[2] = {0, 0};
};

// The entries of release r whose identifier test holds for id (window conditions not yet tested):
// the exact identifiers by a sorted index, the few prefix tests one by one.
RouteSet matching_routes(const PackedIdentifier& id, ReleaseRank r);

// matching_routes for a receive path that sees the same few identifiers over and over: the sets
// of the identifiers seen last, by a hash of the identifier. One per Program.
class RouteMemo {
public:
    RouteSet matching(const PackedIdentifier& id, ReleaseRank r) {
        Entry& e = entries_[(id.bits * 0x9E3779B97F4A7C15ull) >> (64 - entry_bits)];
        if (e.bits != id.bits || e.size != id.size || e.rank != r) e = {id.bits, id.size, r, matching_routes(id, r)};
        return e.set;
    }

private:
    static constexpr int entry_bits = 6;
    struct Entry {
        std::uint64_t bits = 0;
        std::size_t size = ~std::size_t{0};  // no identifier has this size: the entry is empty
        ReleaseRank rank{};
        RouteSet set;
    };
    std::array<Entry, std::size_t{1} << entry_bits> entries_{};
};

// For each entry (by index), the window that must exist for it to run in the release; empty: none.
// From the window descriptions' decoders, and for routines still to be built from the list of those
// (link/routines_to_build.h).
std::vector<std::string_view> route_windows(const Release& release);

// What an entry runs, for diagnostics: its decoder's name, else the name of its inline step.
std::string_view routine_name(const FrameRoute& route);

}  // namespace bms
