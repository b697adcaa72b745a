// Byte counts of temporary images, refused when they do not fit a size_t.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

// bytes = width * height * element, for a non-negative width and height.
// False when the count cannot be represented; an empty image takes one
// byte so that its allocation is still a real block.
inline bool image_bytes(std::int64_t width, std::int64_t height, std::size_t element,
                        std::size_t* bytes) {
    if (width < 0 || height < 0) return false;
    const std::uint64_t limit = std::numeric_limits<std::size_t>::max();
    const auto w = static_cast<std::uint64_t>(width);
    const auto h = static_cast<std::uint64_t>(height);
    if (w != 0 && h > limit / w) return false;
    const std::uint64_t pixels = w * h;
    if (pixels != 0 && element > limit / pixels) return false;
    *bytes = pixels == 0 ? 1 : static_cast<std::size_t>(pixels * element);
    return true;
}
