#include "tools/png_io.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "tools/output_file.h"
#include "tools/tool_error.h"

namespace {

// Pictures above this many pixels are refused before any allocation.
constexpr std::uint64_t MAX_PIXELS = std::uint64_t{1} << 26;
// Files above this many bytes are refused: twice what the largest picture
// takes stored uncompressed at 16 bits with alpha.
constexpr std::uint64_t MAX_FILE_BYTES = std::uint64_t{1} << 30;
// What libpng may allocate for one chunk, and how many ancillary chunks it
// may keep. Its text and other ancillary chunks are skipped unread besides,
// since libpng sizes their buffers by what the chunk claims.
constexpr png_alloc_size_t MAX_CHUNK_BYTES = 8 << 20;
constexpr png_uint_32 MAX_CACHED_CHUNKS = 128;

constexpr unsigned char PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// The signature and the start of the IHDR chunk: length, type, width, height.
constexpr std::size_t HEADER_BYTES = 24;

constexpr int RGBA = 4;

[[noreturn]] void fail(const std::string& name, const std::string& problem) {
    throw tool_error(name + ": " + problem);
}

// "(reason)", built by appending: GCC 12 misreads `"(" + text + ")"` (-Wrestrict).
std::string parenthesised(const std::string& prefix, const char* text) {
    std::string s = "(";
    s += prefix;
    s += text;
    s += ')';
    return s;
}

std::string system_reason(int error) { return parenthesised("", std::strerror(error)); }

using file_handle = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

int keep_open(std::FILE*) { return 0; }

file_handle open_input(const std::string& path, const std::string& name) {
    if (path == "-") return file_handle(stdin, keep_open);
    file_handle file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) fail(name, "cannot open " + system_reason(errno));
    return file;
}

std::uint32_t big_endian_32(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// A read in progress: libpng reports errors here and longjmps out of
// decode_png, whose frame holds nothing with a destructor.
struct png_read_state {
    std::FILE* file = nullptr;
    unsigned char header[HEADER_BYTES] = {};
    std::size_t header_size = 0, header_at = 0;
    std::uint64_t file_bytes = 0;
    int read_error = 0;  // errno of a failed read
    bool too_long = false;
    char message[200] = "";
    bool too_large = false;
    png_uint_32 width = 0, height = 0;
    std::vector<unsigned char> samples;  // 8-bit RGBA, rows packed
    std::vector<png_bytep> rows;
};

// Serves the header read beforehand, then the rest of the file, up to
// MAX_FILE_BYTES.
void read_from_file(png_structp png, png_bytep out, png_size_t count) {
    auto* state = static_cast<png_read_state*>(png_get_io_ptr(png));
    const std::size_t from_header = std::min(count, state->header_size - state->header_at);
    std::memcpy(out, state->header + state->header_at, from_header);
    state->header_at += from_header;
    const std::size_t rest = count - from_header;
    if (rest > MAX_FILE_BYTES - state->file_bytes) {
        state->too_long = true;
        png_error(png, "file too long");
    }
    const std::size_t got = std::fread(out + from_header, 1, rest, state->file);
    state->file_bytes += got;
    if (got == rest) return;
    if (std::ferror(state->file)) state->read_error = errno;
    png_error(png, "the file ends early");
}

[[noreturn]] void keep_error(png_structp png, png_const_charp message) {
    auto* state = static_cast<png_read_state*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message);
    png_longjmp(png, 1);
}

void ignore_warning(png_structp, png_const_charp) {}

// Reads the signature and the start of IHDR, so that a file that is not a
// PNG is refused after a few bytes, and a zero size gets a message of our
// own (libpng's is terse).
void check_header(const std::string& name, png_read_state* state) {
    state->header_size = std::fread(state->header, 1, HEADER_BYTES, state->file);
    state->file_bytes = state->header_size;
    if (state->header_size < HEADER_BYTES && std::ferror(state->file))
        fail(name, "cannot read " + system_reason(errno));
    if (state->header_size < sizeof PNG_SIGNATURE ||
        std::memcmp(state->header, PNG_SIGNATURE, sizeof PNG_SIGNATURE) != 0)
        fail(name, "not a PNG file");
    if (state->header_size == HEADER_BYTES && std::memcmp(state->header + 12, "IHDR", 4) == 0) {
        const std::uint32_t width = big_endian_32(state->header + 16);
        const std::uint32_t height = big_endian_32(state->header + 20);
        if (width == 0 || height == 0)
            fail(name,
                 "zero-sized image (" + std::to_string(width) + "x" + std::to_string(height) + ")");
    }
}

// Any PNG as 8-bit RGBA with the samples as stored: palette and grey
// expanded, transparency made an alpha channel, 16-bit samples scaled,
// no gamma applied.
bool decode_png(png_structp png, png_infop info, png_read_state* state) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, state, read_from_file);
    png_set_chunk_malloc_max(png, MAX_CHUNK_BYTES);
    png_set_chunk_cache_max(png, MAX_CACHED_CHUNKS);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);
    state->width = png_get_image_width(png, info);
    state->height = png_get_image_height(png, info);
    if (std::uint64_t{state->width} * state->height > MAX_PIXELS) {
        state->too_large = true;
        return false;
    }
    png_set_scale_16(png);
    png_set_packing(png);
    png_set_palette_to_rgb(png);
    png_set_tRNS_to_alpha(png);
    png_set_expand_gray_1_2_4_to_8(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t row_bytes = png_get_rowbytes(png, info);
    if (row_bytes != std::size_t{state->width} * RGBA) png_error(png, "unexpected row layout");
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

std::string libpng_reason(const char* message) { return parenthesised("libpng: ", message); }

void fail_decoding(const std::string& name, const png_read_state& state) {
    if (state.read_error != 0) fail(name, "cannot read " + system_reason(state.read_error));
    if (state.too_long)
        fail(name, "file too long (over " + std::to_string(MAX_FILE_BYTES) + " bytes)");
    if (state.too_large)
        fail(name, "image too large (" + std::to_string(state.width) + "x" +
                       std::to_string(state.height) + ")");
    fail(name, "not a readable PNG " + libpng_reason(state.message));
}

rgb_image split_alpha(const png_read_state& state) {
    rgb_image image;
    image.width = static_cast<int>(state.width);
    image.height = static_cast<int>(state.height);
    const std::size_t count = std::size_t{state.width} * state.height;
    image.pixels.resize(count);
    image.alpha.resize(count);
    const unsigned char* s = state.samples.data();
    for (std::size_t i = 0; i < count; ++i, s += RGBA) {
        image.pixels[i] = rgb8{s[0], s[1], s[2]};
        image.alpha[i] = s[3];
    }
    const auto opaque = [](std::uint8_t a) { return a == 255; };
    if (std::all_of(image.alpha.begin(), image.alpha.end(), opaque)) image.alpha.clear();
    return image;
}

rgb_image decode_file(std::FILE* file, const std::string& name) {
    png_read_state state;
    state.file = file;
    check_header(name, &state);
    png_read_structs structs;
    structs.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, keep_error, ignore_warning);
    if (structs.png != nullptr) structs.info = png_create_info_struct(structs.png);
    if (structs.info == nullptr) fail(name, "out of memory");
    if (!decode_png(structs.png, structs.info, &state)) fail_decoding(name, state);
    return split_alpha(state);
}

struct png_image_holder {
    png_image image{};
    png_image_holder() { image.version = PNG_IMAGE_VERSION; }
    ~png_image_holder() { png_image_free(&image); }
};

std::vector<unsigned char> interleaved_rgba(const rgb_image& picture) {
    std::vector<unsigned char> samples;
    samples.reserve(picture.pixels.size() * RGBA);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const rgb8 c = picture.pixels[i];
        samples.insert(samples.end(), {c.r, c.g, c.b, picture.alpha[i]});
    }
    return samples;
}

}  // namespace

static_assert(sizeof(rgb8) == 3, "rgb8 pixels are libpng's packed RGB samples");

rgb_image read_png(const std::string& path) {
    const std::string name = stream_name(path, "standard input");
    const file_handle file = open_input(path, name);
    return read_png_from(file.get(), name);
}

rgb_image read_png_from(std::FILE* file, const std::string& name) {
    try {
        return decode_file(file, name);
    } catch (const std::bad_alloc&) {
        fail(name, "out of memory");
    }
}

std::string write_png(std::FILE* out, const rgb_image& picture) {
    png_image_holder holder;
    png_image& image = holder.image;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    const bool has_alpha = !picture.alpha.empty();
    image.format = has_alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    const std::vector<unsigned char> rgba = has_alpha ? interleaved_rgba(picture)
                                                      : std::vector<unsigned char>{};
    const void* samples = has_alpha ? static_cast<const void*>(rgba.data()) : picture.pixels.data();
    if (png_image_write_to_stdio(&image, out, 0, samples, 0, nullptr) == 0)
        return libpng_reason(image.message);
    return "";
}
