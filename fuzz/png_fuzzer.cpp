// libFuzzer target of the tool's PNG reader: any bytes are either refused
// with a tool_error, or read as a picture whose planes fit its size, which
// the tool's PNG writer writes and the reader then reads back unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/memory_stream.h"
#include "tools/png_io.h"
#include "tools/tool_error.h"

namespace {

[[noreturn]] void broken(const char* what, const rgb_image& image) {
    std::fprintf(stderr, "PNG reader contract broken: %s (%dx%d)\n", what, image.width,
                 image.height);
    std::abort();
}

bool same_image(const rgb_image& a, const rgb_image& b) {
    if (a.width != b.width || a.height != b.height || a.alpha != b.alpha) return false;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        if (a.pixels[i].r != b.pixels[i].r || a.pixels[i].g != b.pixels[i].g ||
            a.pixels[i].b != b.pixels[i].b)
            return false;
    return a.pixels.size() == b.pixels.size();
}

void check_picture(const rgb_image& image) {
    const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    if (image.width <= 0 || image.height <= 0) broken("a picture without pixels", image);
    if (image.pixels.size() != count) broken("the colour plane does not fit the size", image);
    if (!image.alpha.empty() && image.alpha.size() != count)
        broken("the alpha plane does not fit the size", image);

    memory_output written;
    if (!write_png(written.file(), image).empty()) broken("the picture could not be written", image);
    memory_input again(written.bytes());
    try {
        if (!same_image(read_png_from(again.file(), "written"), image))
            broken("the written picture reads back differently", image);
    } catch (const tool_error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        broken("the written picture cannot be read back", image);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    memory_input in(data, size);
    rgb_image image;
    try {
        image = read_png_from(in.file(), "input");
    } catch (const tool_error&) {
        return 0;
    }
    check_picture(image);
    return 0;
}
