// libFuzzer target: one frame through func_proc of a module loaded in the
// stand-in host, with fuzzed geometry, track values and ranges, pixels,
// allocation failures and host state, checked by frame_contract.h.
//
// Input layout (little-endian; missing bytes read as 0):
//   0       flags: bit 0 saving, bit 1 tables released, bit 2 fuzzed track ranges
//   1       index of the frame's allocation that fails; 4 and above: none
//   2, 3    max_w, max_h: signed bytes, 65..127 folded onto 0..62, so the
//           capacity stays within 64 by 64
//   4..11   w, h: int32
//   12..27  track values: mode, tolerance Y, Cb, Cr (int32 each)
//   28..59  track_s[4], track_e[4] (int32 each), used with flag bit 2
//   60..    pixels: y, cb, cr (int16 each), repeated over every source cell
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/frame_contract.h"

namespace {

constexpr int FLAG_SAVING = 1;
constexpr int FLAG_TABLES_RELEASED = 2;
constexpr int FLAG_TRACK_RANGES = 4;
constexpr int MAX_FAILING_ALLOCATION = 3;
constexpr int MAX_CAPACITY = 64;

class byte_reader {
public:
    byte_reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    template <typename T>
    T read() {
        unsigned char bytes[sizeof(T)] = {};
        for (unsigned char& b : bytes) {
            b = pos_ < size_ ? data_[pos_] : 0;
            ++pos_;
        }
        T value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    std::size_t remaining() const { return pos_ < size_ ? size_ - pos_ : 0; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

int capacity_from(std::int8_t v) { return v > MAX_CAPACITY ? v - (MAX_CAPACITY + 1) : v; }

frame_contract::frame_case decode_case(const std::uint8_t* data, std::size_t size) {
    byte_reader in(data, size);
    frame_contract::frame_case c;
    const auto flags = in.read<std::uint8_t>();
    const auto failing = in.read<std::uint8_t>();
    c.saving = (flags & FLAG_SAVING) != 0;
    c.tables_released = (flags & FLAG_TABLES_RELEASED) != 0;
    c.failing_allocation = failing <= MAX_FAILING_ALLOCATION ? failing : frame_contract::NO_FAILURE;
    c.max_w = capacity_from(in.read<std::int8_t>());
    c.max_h = capacity_from(in.read<std::int8_t>());
    c.w = in.read<std::int32_t>();
    c.h = in.read<std::int32_t>();
    for (int& v : c.track) v = in.read<std::int32_t>();
    int ranges[2 * TRACK_N];
    for (int& v : ranges) v = in.read<std::int32_t>();
    if ((flags & FLAG_TRACK_RANGES) != 0) {
        std::copy(ranges, ranges + TRACK_N, c.track_s);
        std::copy(ranges + TRACK_N, ranges + 2 * TRACK_N, c.track_e);
    }
    while (in.remaining() >= sizeof(PIXEL_YC)) {
        PIXEL_YC p;
        p.y = in.read<std::int16_t>();
        p.cb = in.read<std::int16_t>();
        p.cr = in.read<std::int16_t>();
        c.pixels.push_back(p);
    }
    return c;
}

// Loaded once and kept for the whole run: a static host would be destroyed
// after the stand-in's own registry of hosts, which its destructor uses.
standin_host& loaded_host() {
    static standin_host* const host = [] {
        auto* h = new standin_host;
        standin_load(*h, GetFilterTable());
        return h;
    }();
    return *host;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string breach = frame_contract::check_frame(loaded_host(), decode_case(data, size));
    if (!breach.empty()) {
        std::fprintf(stderr, "frame contract broken: %s\n", breach.c_str());
        std::abort();
    }
    return 0;
}
