#include "tools/png_io.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "tools/tool_error.h"

static_assert(sizeof(rgb8) == 3, "rgb8 pixels are libpng's packed RGB samples");

namespace {

// Pictures above this many pixels are refused before any allocation.
constexpr std::uint64_t MAX_PIXELS = std::uint64_t{1} << 26;

constexpr unsigned char PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

[[noreturn]] void fail(const std::string& path, const std::string& problem) {
    throw tool_error(path + ": " + problem);
}

// "(reason)", built by appending: GCC 12 misreads `"(" + text + ")"` (-Wrestrict).
std::string parenthesised(const std::string& prefix, const char* text) {
    std::string s = "(";
    s += prefix;
    s += text;
    s += ')';
    return s;
}

std::string system_reason() { return parenthesised("", std::strerror(errno)); }

std::vector<unsigned char> read_file(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         std::fclose);
    if (!file) fail(path, "cannot open " + system_reason());
    std::vector<unsigned char> bytes;
    unsigned char block[65536];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, file.get())) > 0)
        bytes.insert(bytes.end(), block, block + got);
    if (std::ferror(file.get())) fail(path, "cannot read " + system_reason());
    return bytes;
}

std::uint32_t big_endian_32(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// libpng refuses a zero size with a terse message; name the problem ourselves.
void check_header(const std::string& path, const std::vector<unsigned char>& bytes) {
    if (bytes.size() < sizeof PNG_SIGNATURE ||
        std::memcmp(bytes.data(), PNG_SIGNATURE, sizeof PNG_SIGNATURE) != 0)
        fail(path, "not a PNG file");
    if (bytes.size() >= 24 && std::memcmp(bytes.data() + 12, "IHDR", 4) == 0) {
        const std::uint32_t width = big_endian_32(bytes.data() + 16);
        const std::uint32_t height = big_endian_32(bytes.data() + 20);
        if (width == 0 || height == 0)
            fail(path,
                 "zero-sized image (" + std::to_string(width) + "x" + std::to_string(height) + ")");
    }
}

// A read in progress: libpng reports errors here and longjmps out of
// decode_png, whose frame holds nothing with a destructor.
struct png_read_state {
    const std::vector<unsigned char>* bytes;
    std::size_t at = 0;
    char message[200] = "";
    bool too_large = false;
    png_uint_32 width = 0, height = 0;
    bool had_alpha = false;
    std::vector<unsigned char> samples;  // 8-bit RGB, rows packed
    std::vector<png_bytep> rows;
};

void read_from_memory(png_structp png, png_bytep out, png_size_t count) {
    auto* state = static_cast<png_read_state*>(png_get_io_ptr(png));
    if (count > state->bytes->size() - state->at) png_error(png, "the file ends early");
    std::memcpy(out, state->bytes->data() + state->at, count);
    state->at += count;
}

[[noreturn]] void keep_error(png_structp png, png_const_charp message) {
    auto* state = static_cast<png_read_state*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message);
    png_longjmp(png, 1);
}

void ignore_warning(png_structp, png_const_charp) {}

// Any PNG as 8-bit RGB with the samples as stored: palette and grey
// expanded, 16-bit samples scaled, alpha and transparency dropped, no
// gamma applied.
bool decode_png(png_structp png, png_infop info, png_read_state* state) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, state, read_from_memory);
    png_read_info(png, info);
    state->width = png_get_image_width(png, info);
    state->height = png_get_image_height(png, info);
    if (std::uint64_t{state->width} * state->height > MAX_PIXELS) {
        state->too_large = true;
        return false;
    }
    const png_byte colour_type = png_get_color_type(png, info);
    state->had_alpha =
        (colour_type & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_set_scale_16(png);
    png_set_packing(png);
    png_set_palette_to_rgb(png);
    png_set_expand_gray_1_2_4_to_8(png);
    png_set_gray_to_rgb(png);
    png_set_strip_alpha(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t row_bytes = png_get_rowbytes(png, info);
    if (row_bytes != std::size_t{state->width} * 3) png_error(png, "unexpected row layout");
    state->samples.resize(row_bytes * state->height);
    state->rows.resize(state->height);
    for (png_uint_32 y = 0; y < state->height; ++y)
        state->rows[y] = state->samples.data() + y * row_bytes;
    png_read_image(png, state->rows.data());
    png_read_end(png, nullptr);
    return true;
}

struct png_read_structs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~png_read_structs() { png_destroy_read_struct(&png, &info, nullptr); }
};

struct png_image_holder {
    png_image image{};
    png_image_holder() { image.version = PNG_IMAGE_VERSION; }
    ~png_image_holder() { png_image_free(&image); }
};

std::string libpng_reason(const char* message) { return parenthesised("libpng: ", message); }

// The file's permissions as a plain create would give them, not mkstemp's 0600.
void set_default_permissions(int fd) {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
}

}  // namespace

rgb_image read_png(const std::string& path) {
    const std::vector<unsigned char> bytes = read_file(path);
    check_header(path, bytes);
    png_read_state state;
    state.bytes = &bytes;
    png_read_structs structs;
    structs.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, keep_error, ignore_warning);
    if (structs.png != nullptr) structs.info = png_create_info_struct(structs.png);
    if (structs.info == nullptr) fail(path, "out of memory");
    if (!decode_png(structs.png, structs.info, &state)) {
        if (state.too_large)
            fail(path, "image too large (" + std::to_string(state.width) + "x" +
                           std::to_string(state.height) + ")");
        fail(path, "not a readable PNG " + libpng_reason(state.message));
    }

    rgb_image result;
    result.width = static_cast<int>(state.width);
    result.height = static_cast<int>(state.height);
    result.had_alpha = state.had_alpha;
    result.pixels.resize(std::size_t{state.width} * state.height);
    std::memcpy(result.pixels.data(), state.samples.data(), state.samples.size());
    return result;
}

void write_png(const std::string& path, const rgb_image& picture) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temporary = folder + "/." + name + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) fail(path, "cannot create a file there " + system_reason());
    set_default_permissions(fd);
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        close(fd);
        std::remove(temporary.c_str());
        fail(path, "cannot write " + system_reason());
    }

    png_image_holder holder;
    png_image& image = holder.image;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    std::string problem;
    if (!png_image_write_to_stdio(&image, file, 0, picture.pixels.data(), 0, nullptr))
        problem = libpng_reason(image.message);
    else if (std::fflush(file) != 0)
        problem = system_reason();
    if (std::fclose(file) != 0 && problem.empty()) problem = system_reason();
    if (problem.empty() && std::rename(temporary.c_str(), path.c_str()) != 0)
        problem = system_reason();
    if (!problem.empty()) {
        std::remove(temporary.c_str());
        fail(path, "cannot write " + problem);
    }
}
