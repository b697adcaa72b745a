/*
 * Stores the benchmark's modes and sources in a binary file and loads them again. Each write
 * helper has a read helper that takes the same fields in the same order, so the two must change
 * together. Writers carry a success flag along, while readers stop at the first field that is
 * short or out of range. Apart from the file, it forms a source's title and copies its packed
 * frames into wider buffers.
 */
#include "bench/frame_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr char MAGIC[4] = {'D', 'M', 'F', 'R'};
// The read side compares counts and lengths with these limits before it sizes anything by them.
constexpr std::uint32_t MAX_SOURCES = 64;
constexpr std::uint32_t MAX_NAME = 256;
constexpr std::uint32_t MAX_MODES = 64;

// Writes the bytes as they lie in memory, so the file is little-endian only when the machine is.
bool put(std::FILE* file, std::uint32_t v) { return std::fwrite(&v, sizeof v, 1, file) == 1; }

bool get(std::FILE* file, std::uint32_t* v) { return std::fread(v, sizeof *v, 1, file) == 1; }

bool write_name(std::FILE* file, const std::string& name) {
    return put(file, static_cast<std::uint32_t>(name.size())) &&
           std::fwrite(name.data(), 1, name.size(), file) == name.size();
}

bool read_name(std::FILE* file, std::string* name) {
    std::uint32_t size = 0;
    if (!get(file, &size) || size > MAX_NAME) return false;
    // The string must have its full size before fread fills it in place. A length of 0 reads
    // nothing and succeeds.
    name->assign(size, '\0');
    return std::fread(name->data(), 1, size, file) == size;
}

bool write_mode(std::FILE* file, const frame_mode& m) {
    return put(file, static_cast<std::uint32_t>(m.number)) &&
           put(file, static_cast<std::uint32_t>(m.factor)) && write_name(file, m.name);
}

bool read_mode(std::FILE* file, frame_mode* m) {
    std::uint32_t number = 0, factor = 0;
    // Checked while still unsigned: a stored -1 arrives as 4294967295 and is refused as too large.
    if (!get(file, &number) || !get(file, &factor) || number < 1 || number > MAX_MODES ||
        factor < 1 || factor > MAX_FACTOR)
        return false;
    m->number = static_cast<int>(number);
    m->factor = static_cast<int>(factor);
    return read_name(file, &m->name);
}

bool write_source(std::FILE* file, const bench_source& s) {
    bool ok = write_name(file, s.name) && put(file, static_cast<std::uint32_t>(s.w)) &&
              put(file, static_cast<std::uint32_t>(s.h)) &&
              put(file, static_cast<std::uint32_t>(s.frames.size()));
    const std::size_t cells = static_cast<std::size_t>(s.w) * s.h;
    // The file holds no size per frame, so a frame that is not exactly w * h cells fails the
    // write; the reader would lose its place after it.
    for (const std::vector<PIXEL_YC>& frame : s.frames)
        ok = ok && frame.size() == cells &&
             std::fwrite(frame.data(), sizeof(PIXEL_YC), cells, file) == cells;
    return ok;
}

bool read_source(std::FILE* file, bench_source* s) {
    std::uint32_t w = 0, h = 0, count = 0;
    if (!read_name(file, &s->name) || !get(file, &w) || !get(file, &h) || !get(file, &count) || w < 1 || h < 1 ||
        w > MAX_FRAME_SIDE || h > MAX_FRAME_SIDE || count < 1 || count > MAX_FRAMES)
        return false;
    s->w = static_cast<int>(w);
    s->h = static_cast<int>(h);
    // With both sides checked, a frame has at most 4096 * 4096 = 16777216 cells.
    const std::size_t cells = static_cast<std::size_t>(w) * h;
    s->frames.assign(count, std::vector<PIXEL_YC>(cells));
    for (std::vector<PIXEL_YC>& frame : s->frames)
        if (std::fread(frame.data(), sizeof(PIXEL_YC), cells, file) != cells) return false;
    return true;
}

// A count, then as many items read by `read_one`; false past `limit`.
template <typename Item, typename Read>
bool read_list(std::FILE* file, std::uint32_t limit, std::vector<Item>* items, Read read_one) {
    std::uint32_t count = 0;
    if (!get(file, &count) || count > limit) return false;
    items->clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        Item item;
        if (!read_one(file, &item)) return false;
        items->push_back(std::move(item));
    }
    return true;
}

}  // namespace

bool write_frame_file(const std::string& path, const bench_frames& frames) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    // After the first failure ok stays false and the && chains below write nothing more.
    bool ok = std::fwrite(MAGIC, 1, sizeof MAGIC, file) == sizeof MAGIC &&
              put(file, static_cast<std::uint32_t>(frames.modes.size()));
    for (const frame_mode& m : frames.modes) ok = ok && write_mode(file, m);
    ok = ok && put(file, static_cast<std::uint32_t>(frames.sources.size()));
    for (const bench_source& s : frames.sources) ok = ok && write_source(file, s);
    // fclose stands first so that the file is closed even after a failure. Its result counts too,
    // as buffered data may fail to reach the disk only then.
    return std::fclose(file) == 0 && ok;
}

bool read_frame_file(const std::string& path, bench_frames* frames) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    char magic[sizeof MAGIC] = {};
    // When a later part fails, *frames may already hold the modes and some sources, so callers
    // must use it only on true.
    const bool ok = std::fread(magic, 1, sizeof magic, file) == sizeof magic &&
                    std::memcmp(magic, MAGIC, sizeof MAGIC) == 0 &&
                    read_list(file, MAX_MODES, &frames->modes, read_mode) &&
                    read_list(file, MAX_SOURCES, &frames->sources, read_source);
    std::fclose(file);
    return ok;
}

std::string source_title(const bench_source& source) {
    return source.name + " " + std::to_string(source.w) + "x" + std::to_string(source.h);
}

void place_picture(const bench_source& source, const std::vector<PIXEL_YC>& frame,
                   PIXEL_YC* buffer, int stride) {
    // Packed rows go to stride-long ones: with w = 320 and stride 640, row 3 is read from cell 960
    // and written at cell 1920. The stride must be at least w; cells to the right of the picture
    // keep their content.
    for (int y = 0; y < source.h; ++y)
        std::copy_n(frame.begin() + static_cast<std::ptrdiff_t>(y) * source.w, source.w,
                    buffer + static_cast<std::ptrdiff_t>(y) * stride);
}
