// libFuzzer target of the tool's PNG reader: any bytes are either refused
// with a tool_error, or read as a picture whose planes fit its size, which
// the tool's PNG writer writes as the file stored it (RGB, grey or palette)
// and the reader then reads back unchanged, stored the same way. A small
// picture with an alpha plane then goes through every mode's RGBA kernel,
// which must hold to tests/rgba_property.h.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/frame_engine.h"
#include "engine/modes.h"
#include "engine/rgba_frame.h"
#include "fuzz/memory_stream.h"
#include "tests/rgba_property.h"
#include "tools/png_io.h"
#include "tools/tool_error.h"

namespace {

[[noreturn]] void broken(const char* what, const rgb_image& image) {
    std::fprintf(stderr, "PNG reader contract broken: %s (%dx%d)\n", what, image.width,
                 image.height);
    std::abort();
}

void accept_any_size(int, int) {}

bool same_colours(const std::vector<rgb8>& a, const std::vector<rgb8>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](rgb8 x, rgb8 y) {
        return x.r == y.r && x.g == y.g && x.b == y.b;
    });
}

bool same_image(const rgb_image& a, const rgb_image& b) {
    return a.width == b.width && a.height == b.height && a.alpha == b.alpha &&
           same_colours(a.pixels, b.pixels);
}

bool same_layout(const png_layout& a, const png_layout& b) {
    return a.colours == b.colours && a.alpha == b.alpha && same_colours(a.palette, b.palette) &&
           a.palette_alpha == b.palette_alpha;
}

void check_picture(const png_picture& picture) {
    const rgb_image& image = picture.image;
    const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    if (image.width <= 0 || image.height <= 0) broken("a picture without pixels", image);
    if (image.pixels.size() != count) broken("the colour plane does not fit the size", image);
    if (!image.alpha.empty() && image.alpha.size() != count)
        broken("the alpha plane does not fit the size", image);

    memory_output written;
    if (!write_png(written.file(), image, picture.stored).empty())
        broken("the picture could not be written", image);
    memory_input again(written.bytes());
    try {
        const png_picture back = read_png_picture(again.file(), "written", accept_any_size);
        if (!same_image(back.image, image))
            broken("the written picture reads back differently", image);
        if (!same_layout(back.stored, picture.stored))
            broken("the written picture is stored differently", image);
    } catch (const tool_error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        broken("the written picture cannot be read back", image);
    }
}

// Pictures up to this many pixels go through the modes, so that a run
// stays quick.
constexpr int MAX_MODE_PIXELS = 4096;

void run_on_calling_thread(void*, worker_job job, void* data) noexcept { job(0, 1, data); }

void check_modes(const rgb_image& image) {
    if (image.alpha.empty() || image.width * image.height > MAX_MODE_PIXELS) return;
    rgba_picture in{image.width, image.height, {}};
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        in.pixels.push_back({image.pixels[i].r, image.pixels[i].g, image.pixels[i].b, image.alpha[i]});
    for (const mode_entry& mode : modes()) {
        const int n = mode.kernel->factor;
        rgba_picture out{n * in.w, n * in.h, std::vector<pixel_rgba>(static_cast<std::size_t>(n * in.w) * n * in.h)};
        std::vector<pixel_rgba> src(out.pixels.size());
        for (int y = 0; y < in.h; ++y)
            std::copy_n(in.pixels.begin() + static_cast<std::ptrdiff_t>(y) * in.w, in.w,
                        src.begin() + static_cast<std::ptrdiff_t>(y) * out.w);
        const rgba_frame_job job = {src.data(), out.pixels.data(), {in.w, in.h, out.w, out.h}, {256, 256, 256}};
        held_memory held;
        const bool ran = run_rgba_frame(mode, job, worker_runner{run_on_calling_thread, nullptr}, &held);
        release_held_memory(&held);
        if (!ran) broken("an RGBA kernel found no memory", image);
        const std::string fault = rgba_property_fault(mode, in, out);
        if (!fault.empty()) {
            std::fprintf(stderr, "%s\n", fault.c_str());
            broken("an RGBA kernel showed a colour it must not", image);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    memory_input in(data, size);
    png_picture picture;
    try {
        picture = read_png_picture(in.file(), "input", accept_any_size);
    } catch (const tool_error&) {
        return 0;
    }
    check_picture(picture);
    check_modes(picture.image);
    return 0;
}
