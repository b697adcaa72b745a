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

struct png_image_holder {
    png_image image{};
    png_image_holder() { image.version = PNG_IMAGE_VERSION; }
    ~png_image_holder() { png_image_free(&image); }
};

std::string libpng_reason(const png_image& image) {
    return parenthesised("libpng: ", image.message);
}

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
    png_image_holder holder;
    png_image& image = holder.image;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        fail(path, "not a readable PNG " + libpng_reason(image));
    if (std::uint64_t{image.width} * image.height > MAX_PIXELS)
        fail(path, "image too large (" + std::to_string(image.width) + "x" +
                       std::to_string(image.height) + ")");

    rgb_image result;
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    result.had_alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // Read with alpha when there is one, so that libpng does not composite
    // the colours onto a background; the alpha bytes are dropped below.
    image.format = result.had_alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    std::vector<unsigned char> samples(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, samples.data(), 0, nullptr))
        fail(path, "not a readable PNG " + libpng_reason(image));

    const std::size_t channels = PNG_IMAGE_PIXEL_CHANNELS(image.format);
    result.pixels.resize(std::size_t{image.width} * image.height);
    for (std::size_t i = 0; i < result.pixels.size(); ++i) {
        const unsigned char* s = samples.data() + i * channels;
        result.pixels[i] = rgb8{s[0], s[1], s[2]};
    }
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
        problem = libpng_reason(image);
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
