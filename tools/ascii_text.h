// Case-insensitive matching of ASCII words on the command line.
#pragma once

#include <algorithm>
#include <string>

inline std::string ascii_lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return text;
}
