// libFuzzer target: a sequence of frames through func_proc of a module
// loaded once in the stand-in host, each with its own fuzzed geometry,
// track values and ranges, saving flag, allocation failure and host state,
// checked by frame_contract.h (pixels included); between frames the host
// may call func_update, and may scribble over the registration table
// (track count, names, ranges) and ask for it again.
//
// Input layout (little-endian; missing bytes read as 0):
//   0       frames in the sequence: 1 + the byte % 4
//   then a record of 64 bytes for each frame:
//   0       flags: bit 0 saving, bit 1 tables released, bit 2 fuzzed track
//           ranges, bit 3 func_update after the frame, bit 4 GetFilterTable
//           again after it, from a scribbled table
//   1       index of the frame's allocation that fails; 4 and above: none
//   2..5    max_w, max_h: uint16 each; below 0xc000 the low 7 bits less 16
//           (-16..111), below 0xff00 0..399, else near INT_MAX or a limit
//           where N times a side or 6 bytes a cell pass 32 bits: bits 5..7
//           pick the limit, bits 0..4 are taken from it
//   6..13   w, h: int32
//   14..29  track values: mode, tolerance Y, Cb, Cr (int32 each)
//   30..61  track_s[4], track_e[4] (int32 each), used with flag bit 2 and
//           written into a scribbled table
//   62      where the frame's pixels start in the pixel list
//   63      the scribbled table: bits 0..2 pick its track count, bits 3..4
//           its names
//   then the pixels: y, cb, cr (int16 each), shared by the frames and
//   repeated over every source cell
// A frame whose buffers would not fit the contract's (a huge capacity with
// more than a few cells to write) is run with a width of 0: its other
// side and its capacity stay as they are, and nothing is written.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/frame_contract.h"

namespace {

constexpr int MAX_FRAMES = 4;
constexpr int FLAG_SAVING = 1;
constexpr int FLAG_TABLES_RELEASED = 2;
constexpr int FLAG_TRACK_RANGES = 4;
constexpr int FLAG_UPDATE = 8;
constexpr int FLAG_TABLE_AGAIN = 16;
constexpr int MAX_FAILING_ALLOCATION = 3;
constexpr int SMALL_CAPACITY_BIAS = 16;
constexpr int LARGE_CAPACITY = 400;
constexpr std::uint16_t LARGE_CAPACITY_FROM = 0xC000;
constexpr std::uint16_t HUGE_CAPACITY_FROM = 0xFF00;
constexpr int HUGE_CAPACITIES[8] = {INT_MAX,    1 << 30, 715827883, 1 << 29,
                                    357913942,  65536,   46341,     0x7fffff00};

constexpr int HOSTILE_TRACK_COUNTS[8] = {4, 0, -1, 1, 3, 5, 64, INT_MIN};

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

int capacity_from(std::uint16_t v) {
    if (v < LARGE_CAPACITY_FROM) return (v & 0x7f) - SMALL_CAPACITY_BIAS;
    if (v < HUGE_CAPACITY_FROM) return v % LARGE_CAPACITY;
    return HUGE_CAPACITIES[(v >> 5) & 7] - (v & 31);
}

struct sequence_frame {
    frame_contract::frame_case frame;
    bool update_after = false;
    bool table_again = false;
    int pixel_start = 0;
    int scribbled_count = 4;
    int scribbled_names = 0;  // 0 kept, 1 reversed, 2 empty, 3 unknown
};

sequence_frame decode_record(byte_reader& in) {
    sequence_frame f;
    frame_contract::frame_case& c = f.frame;
    const auto flags = in.read<std::uint8_t>();
    const auto failing = in.read<std::uint8_t>();
    c.saving = (flags & FLAG_SAVING) != 0;
    c.tables_released = (flags & FLAG_TABLES_RELEASED) != 0;
    f.update_after = (flags & FLAG_UPDATE) != 0;
    f.table_again = (flags & FLAG_TABLE_AGAIN) != 0;
    c.failing_allocation = failing <= MAX_FAILING_ALLOCATION ? failing : frame_contract::NO_FAILURE;
    c.max_w = capacity_from(in.read<std::uint16_t>());
    c.max_h = capacity_from(in.read<std::uint16_t>());
    c.w = in.read<std::int32_t>();
    c.h = in.read<std::int32_t>();
    for (int& v : c.track) v = in.read<std::int32_t>();
    int ranges[2 * TRACK_N];
    for (int& v : ranges) v = in.read<std::int32_t>();
    if ((flags & FLAG_TRACK_RANGES) != 0) {
        std::copy(ranges, ranges + TRACK_N, c.track_s);
        std::copy(ranges + TRACK_N, ranges + 2 * TRACK_N, c.track_e);
    }
    if (!frame_contract::fits_buffers(c)) c.w = 0;
    f.pixel_start = in.read<std::uint8_t>();
    const auto table = in.read<std::uint8_t>();
    f.scribbled_count = HOSTILE_TRACK_COUNTS[table & 7];
    f.scribbled_names = (table >> 3) & 3;
    return f;
}

std::vector<sequence_frame> decode_sequence(const std::uint8_t* data, std::size_t size) {
    byte_reader in(data, size);
    const int count = 1 + in.read<std::uint8_t>() % MAX_FRAMES;
    std::vector<sequence_frame> frames;
    for (int i = 0; i < count; ++i) frames.push_back(decode_record(in));
    std::vector<PIXEL_YC> pixels;
    while (in.remaining() >= sizeof(PIXEL_YC)) {
        PIXEL_YC p;
        p.y = in.read<std::int16_t>();
        p.cb = in.read<std::int16_t>();
        p.cr = in.read<std::int16_t>();
        pixels.push_back(p);
    }
    for (sequence_frame& f : frames) {
        if (pixels.empty()) continue;
        const std::size_t start = static_cast<std::size_t>(f.pixel_start) % pixels.size();
        f.frame.pixels.assign(pixels.begin() + static_cast<std::ptrdiff_t>(start), pixels.end());
        f.frame.pixels.insert(f.frame.pixels.end(), pixels.begin(),
                              pixels.begin() + static_cast<std::ptrdiff_t>(start));
    }
    return frames;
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

// func_update with the frame's track values and ranges: it returns 1,
// writes the clamped mode's name into the mode caption and asks the host
// for one redraw.
std::string update_breach(standin_host& host, const frame_contract::frame_case& c) {
    const int redraws = host.calls.filter_window_update.load();
    BOOL result;
    {
        const frame_contract::case_tracks tracks(host, c);
        result = standin_update(host);
    }
    if (result != 1) return "func_update did not return 1";
    if (host.calls.filter_window_update.load() != redraws + 1)
        return "func_update did not ask for one redraw";
    if (std::strcmp(host.filter.track_name[0], mode_name(frame_contract::clamped_track(c, 0))) != 0)
        return std::string("func_update wrote the caption ") + host.filter.track_name[0];
    return "";
}

// The host scribbles over the registration table (track count, names and
// ranges) and asks for it again: the same table comes back. The table is
// then put back as it was, as the editor builds its record anew; the
// frames after it show whether the module still finds its tracks.
std::string table_again_breach(const sequence_frame& f) {
    FILTER_DLL* const table = GetFilterTable();
    const FILTER_DLL saved = *table;
    char* names[TRACK_N];
    int lows[TRACK_N], highs[TRACK_N];
    std::copy(table->track_name, table->track_name + TRACK_N, names);
    std::copy(table->track_s, table->track_s + TRACK_N, lows);
    std::copy(table->track_e, table->track_e + TRACK_N, highs);
    static char empty[] = "", unknown[] = "x";
    table->track_n = f.scribbled_count;
    for (int i = 0; i < TRACK_N; ++i) {
        if (f.scribbled_names == 1) table->track_name[i] = names[TRACK_N - 1 - i];
        if (f.scribbled_names == 2) table->track_name[i] = empty;
        if (f.scribbled_names == 3) table->track_name[i] = unknown;
        table->track_s[i] = f.frame.track_s[i];
        table->track_e[i] = f.frame.track_e[i];
    }
    FILTER_DLL* const again = GetFilterTable();
    *table = saved;
    std::copy(names, names + TRACK_N, table->track_name);
    std::copy(lows, lows + TRACK_N, table->track_s);
    std::copy(highs, highs + TRACK_N, table->track_e);
    return again == table ? "" : "a second GetFilterTable gave another table";
}

[[noreturn]] void broken(int frame, const std::string& breach) {
    std::fprintf(stderr, "frame contract broken in frame %d of the sequence: %s\n", frame + 1,
                 breach.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    standin_host& host = loaded_host();
    const std::vector<sequence_frame> frames = decode_sequence(data, size);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const sequence_frame& f = frames[i];
        std::string breach = frame_contract::check_frame(host, f.frame);
        if (breach.empty() && f.update_after) breach = update_breach(host, f.frame);
        if (breach.empty() && f.table_again) breach = table_again_breach(f);
        if (!breach.empty()) broken(static_cast<int>(i), breach);
    }
    return 0;
}
