/*
 * Stores the test reference in one binary file and loads it back. The file has no header or field
 * tags: it is a plain run of 32-bit numbers, length-prefixed texts and raw pixels, so
 * write_reference and read_reference must go through the same fields in the same order. Both work
 * through a small helper whose ok flag turns false at the first failure and makes the later
 * transfers do nothing, so one look at the end tells whether the whole file went through.
 */
#include "tests/successor/rgba_reference.h"

#include <cstdint>
#include <cstdio>

namespace {

// Larger counts or sides than any test picture has mark a broken file.
constexpr std::int32_t MAX_COUNT = 1 << 16;
constexpr std::int32_t MAX_SIDE = 1 << 14;

struct writer {
    std::FILE* file;
    bool ok = true;
    // Once ok is false, && skips fwrite. An empty text or picture passes, as 0 bytes written
    // equals the 0 asked for.
    void bytes(const void* data, std::size_t n) { ok = ok && std::fwrite(data, 1, n, file) == n; }
    void number(std::int32_t v) { bytes(&v, sizeof v); }
    void text(const std::string& s) {
        number(static_cast<std::int32_t>(s.size()));
        bytes(s.data(), s.size());
    }
    // The pixel count is not stored; the reader works it out as w times h, so pixels must hold
    // exactly that many or everything after it shifts.
    void picture(const rgba_picture& p) {
        text(p.name);
        number(p.w);
        number(p.h);
        bytes(p.pixels.data(), p.pixels.size() * sizeof(pixel_rgba));
    }
};

struct reader {
    std::FILE* file;
    bool ok = true;
    void bytes(void* data, std::size_t n) { ok = ok && std::fread(data, 1, n, file) == n; }
    // Out-of-range values fail the read and come back as 0, as do values after an earlier failure,
    // so the sizes built from them allocate nothing. Tolerances and mode numbers go through it
    // too: none may be negative or above 65536.
    std::int32_t number(std::int32_t limit = MAX_COUNT) {
        std::int32_t v = 0;
        bytes(&v, sizeof v);
        if (v < 0 || v > limit) ok = false;
        return ok ? v : 0;
    }
    std::string text() {
        std::string s(static_cast<std::size_t>(number()), '\0');
        bytes(s.data(), s.size());
        return s;
    }
    rgba_picture picture() {
        rgba_picture p;
        p.name = text();
        p.w = number(MAX_SIDE);
        p.h = number(MAX_SIDE);
        p.pixels.resize(static_cast<std::size_t>(p.w) * static_cast<std::size_t>(p.h));
        bytes(p.pixels.data(), p.pixels.size() * sizeof(pixel_rgba));
        return p;
    }
};

}  // namespace

bool write_reference(const char* path, const rgba_reference& reference) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    writer w{file};
    w.number(static_cast<std::int32_t>(reference.modes.size()));
    for (const reference_mode& m : reference.modes) {
        w.number(m.number);
        w.number(m.factor);
        w.text(m.name);
    }
    w.number(reference.tolerance_min);
    w.number(reference.tolerance_max);
    w.number(reference.tolerance_default);
    w.number(static_cast<std::int32_t>(reference.cases.size()));
    for (const rgba_case& c : reference.cases) {
        w.number(c.mode);
        w.number(c.tolerance_y);
        w.number(c.tolerance_cb);
        w.number(c.tolerance_cr);
        w.picture(c.in);
        w.picture(c.out);
    }
    w.number(static_cast<std::int32_t>(reference.bench_pictures.size()));
    for (const rgba_picture& p : reference.bench_pictures) w.picture(p);
    // fclose comes first so that the file is closed even after a failed write, and because it
    // flushes buffered bytes, whose loss shows only here.
    return std::fclose(file) == 0 && w.ok;
}

bool read_reference(const char* path, rgba_reference* reference) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    reader r{file};
    *reference = rgba_reference{};
    const int modes = r.number();
    for (int i = 0; i < modes && r.ok; ++i) {
        reference_mode m;
        m.number = r.number();
        m.factor = r.number();
        m.name = r.text();
        reference->modes.push_back(m);
    }
    reference->tolerance_min = r.number();
    reference->tolerance_max = r.number();
    reference->tolerance_default = r.number();
    const int cases = r.number();
    for (int i = 0; i < cases && r.ok; ++i) {
        rgba_case c;
        c.mode = r.number();
        c.tolerance_y = r.number();
        c.tolerance_cb = r.number();
        c.tolerance_cr = r.number();
        c.in = r.picture();
        c.out = r.picture();
        reference->cases.push_back(std::move(c));
    }
    const int pictures = r.number();
    for (int i = 0; i < pictures && r.ok; ++i) reference->bench_pictures.push_back(r.picture());
    std::fclose(file);
    return r.ok;
}
