#include "bench/frame_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr char MAGIC[4] = {'D', 'M', 'F', 'R'};
constexpr std::uint32_t MAX_SOURCES = 64;
constexpr std::uint32_t MAX_NAME = 256;

bool put(std::FILE* file, std::uint32_t v) { return std::fwrite(&v, sizeof v, 1, file) == 1; }

bool get(std::FILE* file, std::uint32_t* v) { return std::fread(v, sizeof *v, 1, file) == 1; }

bool write_source(std::FILE* file, const bench_source& s) {
    bool ok = put(file, static_cast<std::uint32_t>(s.name.size())) &&
              std::fwrite(s.name.data(), 1, s.name.size(), file) == s.name.size() &&
              put(file, static_cast<std::uint32_t>(s.w)) &&
              put(file, static_cast<std::uint32_t>(s.h)) &&
              put(file, static_cast<std::uint32_t>(s.frames.size()));
    const std::size_t cells = static_cast<std::size_t>(s.w) * s.h;
    for (const std::vector<PIXEL_YC>& frame : s.frames)
        ok = ok && frame.size() == cells &&
             std::fwrite(frame.data(), sizeof(PIXEL_YC), cells, file) == cells;
    return ok;
}

bool read_source(std::FILE* file, bench_source* s) {
    std::uint32_t name_size = 0, w = 0, h = 0, count = 0;
    if (!get(file, &name_size) || name_size > MAX_NAME) return false;
    s->name.assign(name_size, '\0');
    if (std::fread(s->name.data(), 1, name_size, file) != name_size) return false;
    if (!get(file, &w) || !get(file, &h) || !get(file, &count) || w < 1 || h < 1 ||
        w > MAX_FRAME_SIDE || h > MAX_FRAME_SIDE || count < 1 || count > MAX_FRAMES)
        return false;
    s->w = static_cast<int>(w);
    s->h = static_cast<int>(h);
    const std::size_t cells = static_cast<std::size_t>(w) * h;
    s->frames.assign(count, std::vector<PIXEL_YC>(cells));
    for (std::vector<PIXEL_YC>& frame : s->frames)
        if (std::fread(frame.data(), sizeof(PIXEL_YC), cells, file) != cells) return false;
    return true;
}

}  // namespace

bool write_frame_file(const std::string& path, const std::vector<bench_source>& sources) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = std::fwrite(MAGIC, 1, sizeof MAGIC, file) == sizeof MAGIC &&
              put(file, static_cast<std::uint32_t>(sources.size()));
    for (const bench_source& s : sources) ok = ok && write_source(file, s);
    return std::fclose(file) == 0 && ok;
}

bool read_frame_file(const std::string& path, std::vector<bench_source>* sources) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    char magic[sizeof MAGIC] = {};
    std::uint32_t count = 0;
    bool ok = std::fread(magic, 1, sizeof magic, file) == sizeof magic &&
              std::memcmp(magic, MAGIC, sizeof MAGIC) == 0 && get(file, &count) &&
              count <= MAX_SOURCES;
    sources->clear();
    for (std::uint32_t i = 0; ok && i < count; ++i) {
        bench_source s;
        ok = read_source(file, &s);
        if (ok) sources->push_back(std::move(s));
    }
    std::fclose(file);
    return ok;
}

std::string source_title(const bench_source& source) {
    return source.name + " " + std::to_string(source.w) + "x" + std::to_string(source.h);
}

void place_picture(const bench_source& source, const std::vector<PIXEL_YC>& frame,
                   PIXEL_YC* buffer, int stride) {
    for (int y = 0; y < source.h; ++y)
        std::copy_n(frame.begin() + static_cast<std::ptrdiff_t>(y) * source.w, source.w,
                    buffer + static_cast<std::ptrdiff_t>(y) * stride);
}
