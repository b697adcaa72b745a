/*
 * Runs a picture through the filter and reduces the resulting image to one hash, and stores
 * pictures in a binary file to load them again. A case fills fresh buffers, calls the filter and
 * hashes the image its record then names. The writer and the reader must keep the same order of
 * fields, as the file has no header or version.
 */
#include "tests/golden/golden_frames.h"

#include <cstdio>
#include <cstring>

#include "tests/frame_call.h"
#include "tests/host_cells.h"

namespace {


constexpr std::uint64_t FNV_OFFSET = 0xcbf29ce484222325ull;
constexpr std::uint64_t FNV_PRIME = 0x100000001b3ull;

// Takes the running hash and returns the new one, so calls can be chained. The multiplication
// wraps modulo 2^64, which the hash relies on.
std::uint64_t fnv_bytes(std::uint64_t hash, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * FNV_PRIME;
    return hash;
}

// Splits the value by shifts, so the order of the bytes does not depend on the machine: 640 goes
// in as 0x80, 0x02, 0, 0.
std::uint64_t fnv_int(std::uint64_t hash, std::int32_t v) {
    const unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16),
                                    static_cast<unsigned char>(v >> 24)};
    return fnv_bytes(hash, bytes, sizeof bytes);
}

// Unlike fnv_int, this stores the value as it lies in memory, so the reader must run with the same
// byte order.
bool write_int(std::FILE* file, std::int32_t v) { return std::fwrite(&v, sizeof v, 1, file) == 1; }
bool read_int(std::FILE* file, std::int32_t* v) { return std::fread(v, sizeof *v, 1, file) == 1; }

}  // namespace

// Hashes row by row to leave out the cells between w and stride. The size goes in first, so the
// same cells reported as 2 by 8 and as 8 by 2 give different hashes.
std::uint64_t frame_hash(const PIXEL_YC* image, int stride, int w, int h) {
    std::uint64_t hash = fnv_int(fnv_int(FNV_OFFSET, w), h);
    for (int y = 0; y < h; ++y)
        hash = fnv_bytes(hash, image + static_cast<std::ptrdiff_t>(y) * stride,
                         static_cast<std::size_t>(w) * sizeof(PIXEL_YC));
    return hash;
}

// The picture must fit in c.max_w by c.max_h, since its rows are copied unchecked to starts
// c.max_w cells apart.
golden_result run_golden_case(FILTER* fp, void* editp, const golden_case& c,
                              const golden_picture& picture) {
    const std::size_t cells = static_cast<std::size_t>(c.max_w) * c.max_h;
    std::vector<PIXEL_YC> edit(cells, SENTINEL), temp(cells, TEMP_SENTINEL);
    for (int y = 0; y < picture.h; ++y)
        std::memcpy(edit.data() + static_cast<std::size_t>(y) * c.max_w,
                    picture.pixels.data() + static_cast<std::size_t>(y) * picture.w,
                    static_cast<std::size_t>(picture.w) * sizeof(PIXEL_YC));
    golden_result r;
    const FILTER_PROC_INFO info = call_func_proc(
        fp,
        {{c.mode, c.tolerance_y, c.tolerance_cb, c.tolerance_cr}, edit.data(), temp.data(),
         picture.w, picture.h, c.max_w, c.max_h, editp},
        &r.result);
    // Reads the pointer from the returned record, not edit, because a frame may exchange the
    // buffers. A cell the filter left unwritten enters the hash as a sentinel.
    r.hash = frame_hash(info.ycp_edit, c.max_w, info.w, info.h);
    return r;
}

bool write_golden_pictures(const char* path, const std::vector<golden_picture>& pictures) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    bool ok = true;
    for (const golden_picture& p : pictures) {
        const std::size_t cells = static_cast<std::size_t>(p.w) * p.h;
        ok = ok && write_int(file, static_cast<std::int32_t>(p.name.size())) &&
             std::fwrite(p.name.data(), 1, p.name.size(), file) == p.name.size() &&
             write_int(file, p.w) && write_int(file, p.h) && p.pixels.size() == cells &&
             std::fwrite(p.pixels.data(), sizeof(PIXEL_YC), cells, file) == cells;
    }
    // fclose comes first so that it runs even after a failed write; it also reports errors in
    // flushing buffered data.
    return std::fclose(file) == 0 && ok;
}

bool read_golden_pictures(const char* path, std::vector<golden_picture>* pictures) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    pictures->clear();
    bool ok = true;
    std::int32_t length = 0;
    // Failing to read a length here is the normal end, so an empty file gives success and no
    // pictures.
    while (ok && read_int(file, &length)) {
        golden_picture p;
        // Length and sides are checked before they size an allocation. After a refused record the
        // pictures read earlier stay in the list.
        ok = length > 0 && length < 256;
        if (ok) {
            p.name.resize(static_cast<std::size_t>(length));
            ok = std::fread(p.name.data(), 1, p.name.size(), file) == p.name.size() &&
                 read_int(file, &p.w) && read_int(file, &p.h) && p.w > 0 && p.h > 0 &&
                 p.w <= 4096 && p.h <= 4096;
        }
        if (ok) {
            p.pixels.resize(static_cast<std::size_t>(p.w) * p.h);
            ok = std::fread(p.pixels.data(), sizeof(PIXEL_YC), p.pixels.size(), file) ==
                 p.pixels.size();
        }
        if (ok) pictures->push_back(std::move(p));
    }
    std::fclose(file);
    return ok;
}
