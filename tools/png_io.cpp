#include "tools/png_io.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <unordered_map>
#include <utility>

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

constexpr int RGB = 3, RGBA = 4;
constexpr std::uint8_t OPAQUE = 255;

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

std::string libpng_reason(const char* message) { return parenthesised("libpng: ", message); }

int keep_open(std::FILE*) { return 0; }

std::uint32_t big_endian_32(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

struct png_message {
    char text[200] = "";
};

void keep_message(png_message* kept, png_const_charp message) {
    std::snprintf(kept->text, sizeof kept->text, "%s", message);
}

// libpng's error handler: the message is left in the state, a read or a
// write, before it longjmps.
template <typename State>
[[noreturn]] void keep_error(png_structp png, png_const_charp message) {
    keep_message(&static_cast<State*>(png_get_error_ptr(png))->message, message);
    png_longjmp(png, 1);
}

void ignore_warning(png_structp, png_const_charp) {}

// A read in progress: libpng reports errors here and longjmps out of
// decode_png, whose frame holds nothing with a destructor.
struct png_read_state {
    std::FILE* file = nullptr;
    unsigned char header[HEADER_BYTES] = {};
    std::size_t header_size = 0, header_at = 0;
    std::uint64_t file_bytes = 0;
    int read_error = 0;  // errno of a failed read
    bool too_long = false;
    png_message message;
    bool too_large = false;
    png_uint_32 width = 0, height = 0;
    bool interlaced = false;
    bool reading_rows = false;   // png_read_image is under way
    bool rows_complete = false;  // libpng asked for more after the last row
    const png_size_check* check = nullptr;
    std::vector<unsigned char> indices;  // a palette's, rows packed
    bool rgba = false;                   // the pixels' storage holds RGBA samples
    std::vector<png_bytep> rows;
};

// Whether libpng has every row of the picture, so that what it asks for
// now is only the rest of the compressed stream and the chunks after it.
bool all_rows_read(png_structp png, const png_read_state& state) {
    if (!state.reading_rows) return false;
    return state.interlaced ? png_get_current_pass_number(png) > 6
                            : png_get_current_row_number(png) >= state.height;
}

// Serves the header read beforehand, then the rest of the file, up to
// MAX_FILE_BYTES, until the picture's rows are read.
void read_from_file(png_structp png, png_bytep out, png_size_t count) {
    auto* state = static_cast<png_read_state*>(png_get_io_ptr(png));
    if (all_rows_read(png, *state)) {
        state->rows_complete = true;
        png_error(png, "the picture's rows are read");
    }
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

bool has_transparency(png_structp png, png_infop info) {
    return (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0 ||
           png_get_valid(png, info, PNG_INFO_tRNS) != 0;
}

void read_stored_layout(png_structp png, png_infop info, png_layout* layout) {
    const png_byte type = png_get_color_type(png, info);
    if ((type & PNG_COLOR_MASK_COLOR) == 0) layout->colours = png_colours::grey;
    if (type != PNG_COLOR_TYPE_PALETTE) return;
    layout->colours = png_colours::palette;
    png_colorp entries = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &entries, &count) != 0)
        for (int i = 0; i < count; ++i)
            layout->palette.push_back(rgb8{entries[i].red, entries[i].green, entries[i].blue});
    png_bytep transparency = nullptr;
    int transparent = 0;
    if (png_get_tRNS(png, info, &transparency, &transparent, nullptr) != 0)
        layout->palette_alpha.assign(transparency, transparency + transparent);
}

// 8-bit samples as stored, 16-bit ones scaled and no gamma applied: a
// palette's indices, a byte each; else RGB, or RGBA for a picture with
// transparency, grey expanded and transparency made an alpha channel.
void set_8_bit_samples(png_structp png, bool palette, bool transparent) {
    png_set_scale_16(png);
    png_set_packing(png);
    if (!palette) {
        png_set_expand_gray_1_2_4_to_8(png);
        png_set_gray_to_rgb(png);
    }
    if (!palette && transparent) {
        png_set_tRNS_to_alpha(png);
        png_set_add_alpha(png, OPAQUE, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
}

// Decodes the rows: a palette's indices into the state, else RGB into the
// picture's pixels, or RGBA for a picture with transparency into the
// pixels' own storage made a third larger, to be split in place, so that
// no second copy of the picture is ever held. Once every row is in, the
// rest of the file is left unread: neither the compressed stream's tail
// nor the chunks after it can cost more than the picture.
bool decode_png(png_structp png, png_infop info, png_read_state* state, png_picture* picture) {
    if (setjmp(png_jmpbuf(png))) return state->rows_complete;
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
    (*state->check)(static_cast<int>(state->width), static_cast<int>(state->height));
    read_stored_layout(png, info, &picture->stored);
    const bool palette = picture->stored.colours == png_colours::palette;
    const bool transparent = has_transparency(png, info);
    set_8_bit_samples(png, palette, transparent);
    png_read_update_info(png, info);
    const std::size_t row_bytes = png_get_rowbytes(png, info);
    const int channels = palette ? 1 : transparent ? RGBA : RGB;
    if (row_bytes != std::size_t{state->width} * channels) png_error(png, "unexpected row layout");
    const std::size_t pixels = std::size_t{state->width} * state->height;
    unsigned char* samples = nullptr;
    if (palette) {
        state->indices.resize(pixels);
        samples = state->indices.data();
    } else {
        state->rgba = transparent;
        picture->image.pixels.resize((pixels * channels + RGB - 1) / RGB);
        samples = reinterpret_cast<unsigned char*>(picture->image.pixels.data());
    }
    state->rows.resize(state->height);
    for (png_uint_32 y = 0; y < state->height; ++y) state->rows[y] = samples + y * row_bytes;
    state->interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    state->reading_rows = true;
    png_read_image(png, state->rows.data());
    return true;
}

struct png_read_structs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~png_read_structs() { png_destroy_read_struct(&png, &info, nullptr); }
};

void fail_decoding(const std::string& name, const png_read_state& state) {
    if (state.read_error != 0) fail(name, "cannot read " + system_reason(state.read_error));
    if (state.too_long)
        fail(name, "file too long (over " + std::to_string(MAX_FILE_BYTES) + " bytes)");
    if (state.too_large)
        fail(name, "image too large (" + std::to_string(state.width) + "x" +
                       std::to_string(state.height) + ")");
    fail(name, "not a readable PNG " + libpng_reason(state.message.text));
}

void leave_out_opaque_alpha(rgb_image* image) {
    const auto opaque = [](std::uint8_t a) { return a == OPAQUE; };
    if (std::all_of(image->alpha.begin(), image->alpha.end(), opaque))
        std::vector<std::uint8_t>().swap(image->alpha);
}

// The first `count` pixels' storage holds RGBA samples: the alpha plane
// taken out, the colours packed to RGB in place (each pixel's three bytes
// lie at or before its four), the storage cut to the count.
void split_alpha_in_place(std::size_t count, rgb_image* image) {
    const auto* s = reinterpret_cast<const unsigned char*>(image->pixels.data());
    image->alpha.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const rgb8 c{s[RGBA * i], s[RGBA * i + 1], s[RGBA * i + 2]};
        image->alpha[i] = s[RGBA * i + 3];
        image->pixels[i] = c;
    }
    image->pixels.resize(count);
}

// Each index as its entry's colour, with its tRNS alpha or opaque. An index
// beyond the palette is opaque black, as libpng would give it, and entries
// of that black are added, so that the palette covers every index.
void expand_palette(const std::vector<unsigned char>& indices, png_layout* layout,
                    rgb_image* image) {
    const std::size_t largest = *std::max_element(indices.begin(), indices.end());
    if (largest >= layout->palette.size()) layout->palette.resize(largest + 1, rgb8{0, 0, 0});
    image->pixels.resize(indices.size());
    if (!layout->palette_alpha.empty()) image->alpha.resize(indices.size());
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const unsigned char entry = indices[i];
        image->pixels[i] = layout->palette[entry];
        if (image->alpha.empty()) continue;
        image->alpha[i] = entry < layout->palette_alpha.size() ? layout->palette_alpha[entry] : OPAQUE;
    }
}

png_picture decode_file(std::FILE* file, const std::string& name, const png_size_check& check) {
    png_read_state state;
    state.file = file;
    state.check = &check;
    check_header(name, &state);
    png_read_structs structs;
    structs.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state,
                                         keep_error<png_read_state>, ignore_warning);
    if (structs.png != nullptr) structs.info = png_create_info_struct(structs.png);
    if (structs.info == nullptr) fail(name, "out of memory");
    png_picture picture;
    if (!decode_png(structs.png, structs.info, &state, &picture)) fail_decoding(name, state);
    picture.image.width = static_cast<int>(state.width);
    picture.image.height = static_cast<int>(state.height);
    const std::size_t pixels = std::size_t{state.width} * state.height;
    if (picture.stored.colours == png_colours::palette)
        expand_palette(state.indices, &picture.stored, &picture.image);
    else if (state.rgba)
        split_alpha_in_place(pixels, &picture.image);
    leave_out_opaque_alpha(&picture.image);
    picture.stored.alpha = !picture.image.alpha.empty();
    return picture;
}

void accept_any_size(int, int) {}

}  // namespace

static_assert(sizeof(rgb8) == 3, "rgb8 pixels are libpng's packed RGB samples");

png_input open_png_input(const std::string& path) {
    using file_handle = decltype(png_input::file);
    png_input input{stream_name(path, "standard input"), file_handle(nullptr, nullptr)};
    if (path == "-") {
        // A closed standard input is a read error, found before the
        // output's file could take its descriptor.
        if (fcntl(STDIN_FILENO, F_GETFD) == -1) fail(input.name, "cannot read " + system_reason(errno));
        input.file = file_handle(stdin, keep_open);
        return input;
    }
    input.file = file_handle(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!input.file) fail(input.name, "cannot open " + system_reason(errno));
    return input;
}

png_picture read_png_picture(std::FILE* file, const std::string& name,
                             const png_size_check& check) {
    try {
        return decode_file(file, name, check);
    } catch (const std::bad_alloc&) {
        fail(name, "out of memory");
    }
}

rgb_image read_png_from(std::FILE* file, const std::string& name) {
    return read_png_picture(file, name, accept_any_size).image;
}

rgb_image read_png(const std::string& path) {
    const png_input input = open_png_input(path);
    return read_png_from(input.file.get(), input.name);
}

png_layout rgb_layout(const rgb_image& image) {
    return png_layout{png_colours::rgb, !image.alpha.empty(), {}, {}};
}

std::string png_size_problem(std::int64_t width, std::int64_t height) {
    if (width > PNG_USER_WIDTH_MAX)
        return "exceeds libpng's limit of " + std::to_string(PNG_USER_WIDTH_MAX) + " pixels a row";
    if (height > PNG_USER_HEIGHT_MAX)
        return "exceeds libpng's limit of " + std::to_string(PNG_USER_HEIGHT_MAX) + " rows";
    return "";
}

// A write in progress: libpng reports errors here and longjmps out of the
// function that called it, whose frame holds nothing with a destructor.
struct png_write_state {
    std::FILE* file = nullptr;
    int write_error = 0;  // errno of a failed write
    png_message message;
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_layout layout;
    int width = 0, height = 0, rows_written = 0;
    std::vector<png_color> palette;
    std::vector<unsigned char> row;
    std::unordered_map<std::uint32_t, std::uint8_t> entry_of;  // the palette entries found so far
    ~png_write_state() { png_destroy_write_struct(&png, &info); }
};

png_writer::png_writer() = default;
png_writer::~png_writer() = default;

namespace {

void write_to_file(png_structp png, png_bytep data, png_size_t count) {
    auto* state = static_cast<png_write_state*>(png_get_io_ptr(png));
    errno = 0;
    if (std::fwrite(data, 1, count, state->file) == count) return;
    state->write_error = errno != 0 ? errno : EIO;
    png_error(png, "cannot write");
}

// The output is flushed as it is closed.
void flush_nothing(png_structp) {}

std::string write_problem(const png_write_state& state) {
    if (state.write_error != 0) return system_reason(state.write_error);
    return libpng_reason(state.message.text);
}

int colour_type(const png_layout& layout) {
    switch (layout.colours) {
    case png_colours::palette:
        return PNG_COLOR_TYPE_PALETTE;
    case png_colours::grey:
        return layout.alpha ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY;
    case png_colours::rgb:
        break;
    }
    return layout.alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
}

bool write_header(png_write_state* s) {
    if (setjmp(png_jmpbuf(s->png))) return false;
    png_set_write_fn(s->png, s, write_to_file, flush_nothing);
    png_set_IHDR(s->png, s->info, static_cast<png_uint_32>(s->width),
                 static_cast<png_uint_32>(s->height), 8, colour_type(s->layout), PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (s->layout.colours == png_colours::palette) {
        png_set_PLTE(s->png, s->info, s->palette.data(), static_cast<int>(s->palette.size()));
        if (!s->layout.palette_alpha.empty())
            png_set_tRNS(s->png, s->info, s->layout.palette_alpha.data(),
                         static_cast<int>(s->layout.palette_alpha.size()), nullptr);
    }
    png_set_sRGB(s->png, s->info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(s->png, s->info);
    return true;
}

std::uint8_t alpha_at(const rgb_image& image, std::size_t i) {
    return image.alpha.empty() ? OPAQUE : image.alpha[i];
}

std::int64_t squared(std::int64_t v) { return v * v; }

// The entry nearest the colour premultiplied by alpha, so that a fully
// transparent colour goes to a fully transparent entry; among entries as
// near, the one nearest the colour itself, so that every entry's colour
// goes to its own first entry.
std::uint8_t nearest_entry(const png_layout& layout, rgb8 c, int a) {
    std::size_t best = 0;
    std::pair<std::int64_t, std::int64_t> best_distance{INT64_MAX, INT64_MAX};
    for (std::size_t i = 0; i < layout.palette.size(); ++i) {
        const rgb8 e = layout.palette[i];
        const int ea = i < layout.palette_alpha.size() ? layout.palette_alpha[i] : OPAQUE;
        const std::pair<std::int64_t, std::int64_t> distance{
            squared(c.r * a - e.r * ea) + squared(c.g * a - e.g * ea) +
                squared(c.b * a - e.b * ea) + squared(OPAQUE * (a - ea)),
            squared(c.r - e.r) + squared(c.g - e.g) + squared(c.b - e.b)};
        if (distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return static_cast<std::uint8_t>(best);
}

std::uint8_t palette_entry(png_write_state* s, rgb8 c, std::uint8_t a) {
    const std::uint32_t key = std::uint32_t{c.r} << 24 | std::uint32_t{c.g} << 16 |
                              std::uint32_t{c.b} << 8 | a;
    const auto found = s->entry_of.find(key);
    if (found != s->entry_of.end()) return found->second;
    const std::uint8_t entry = nearest_entry(s->layout, c, a);
    s->entry_of.emplace(key, entry);
    return entry;
}

// Row y of the band in the layout's samples.
png_const_bytep packed_row(png_write_state* s, const rgb_image& band, int y) {
    const std::size_t first = static_cast<std::size_t>(y) * band.width;
    const rgb8* pixels = band.pixels.data() + first;
    if (s->layout.colours == png_colours::rgb && !s->layout.alpha)
        return reinterpret_cast<png_const_bytep>(pixels);
    s->row.clear();
    for (int x = 0; x < band.width; ++x) {
        const rgb8 c = pixels[x];
        const std::uint8_t a = alpha_at(band, first + x);
        switch (s->layout.colours) {
        case png_colours::palette:
            s->row.push_back(palette_entry(s, c, a));
            continue;
        case png_colours::grey:
            s->row.push_back(static_cast<std::uint8_t>((c.r + c.g + c.b + 1) / 3));
            break;
        case png_colours::rgb:
            s->row.insert(s->row.end(), {c.r, c.g, c.b});
            break;
        }
        if (s->layout.alpha) s->row.push_back(a);
    }
    return s->row.data();
}

bool write_rows(png_write_state* s, const rgb_image& band) {
    if (setjmp(png_jmpbuf(s->png))) return false;
    for (int y = 0; y < band.height; ++y) png_write_row(s->png, packed_row(s, band, y));
    s->rows_written += band.height;
    return true;
}

bool write_end(png_write_state* s) {
    if (setjmp(png_jmpbuf(s->png))) return false;
    png_write_end(s->png, nullptr);
    return true;
}

bool fits(const png_write_state& s, const rgb_image& band) {
    const std::size_t cells = static_cast<std::size_t>(band.width) * band.height;
    return band.width == s.width && band.height <= s.height - s.rows_written &&
           band.pixels.size() == cells && (band.alpha.empty() || band.alpha.size() == cells);
}

}  // namespace

std::string start_png(png_writer* writer, std::FILE* out, int width, int height,
                      const png_layout& layout) {
    writer->state = std::make_unique<png_write_state>();
    png_write_state* s = writer->state.get();
    s->file = out;
    s->layout = layout;
    s->width = width;
    s->height = height;
    for (const rgb8 c : layout.palette) s->palette.push_back(png_color{c.r, c.g, c.b});
    s->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, s, keep_error<png_write_state>,
                                     ignore_warning);
    if (s->png != nullptr) s->info = png_create_info_struct(s->png);
    if (s->info == nullptr) return "(out of memory)";
    return write_header(s) ? "" : write_problem(*s);
}

std::string write_png_rows(png_writer* writer, const rgb_image& band) {
    png_write_state* s = writer->state.get();
    if (!fits(*s, band)) return "(rows that do not fit the picture)";
    return write_rows(s, band) ? "" : write_problem(*s);
}

std::string finish_png(png_writer* writer) {
    png_write_state* s = writer->state.get();
    if (s->rows_written != s->height) return "(rows missing)";
    return write_end(s) ? "" : write_problem(*s);
}

std::string write_png(std::FILE* out, const rgb_image& image, const png_layout& layout) {
    png_writer writer;
    std::string problem = start_png(&writer, out, image.width, image.height, layout);
    if (problem.empty()) problem = write_png_rows(&writer, image);
    if (problem.empty()) problem = finish_png(&writer);
    return problem;
}

std::string write_png(std::FILE* out, const rgb_image& image) {
    return write_png(out, image, rgb_layout(image));
}
