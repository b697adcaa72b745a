/*
 * Reads a colour either from a # and three pairs of hexadecimal digits or, with its letters
 * lowered, from a table of names.
 */
#include "tools/colour_name.h"

#include <charconv>

#include "tools/ascii_text.h"

namespace {

struct named_colour {
    const char* name;
    rgb8 colour;
};

constexpr named_colour NAMED_COLOURS[] = {
    {"black", {0, 0, 0}},     {"white", {255, 255, 255}}, {"grey", {128, 128, 128}},
    {"gray", {128, 128, 128}}, {"red", {255, 0, 0}},       {"green", {0, 255, 0}},
    {"blue", {0, 0, 255}},    {"yellow", {255, 255, 0}},  {"cyan", {0, 255, 255}},
    {"magenta", {255, 0, 255}},
};

// The check on stop rejects a pair such as "1z", where from_chars succeeds after one digit. The
// value is written even on failure.
bool parse_hex_byte(const char* text, std::uint8_t* value) {
    unsigned v = 0;
    const auto [stop, error] = std::from_chars(text, text + 2, v, 16);
    *value = static_cast<std::uint8_t>(v);
    return error == std::errc() && stop == text + 2;
}

}  // namespace

bool parse_colour(const std::string& text, rgb8* colour) {
    // A bad pair returns false with the pairs before it already stored in colour.
    if (text.size() == 7 && text[0] == '#')
        return parse_hex_byte(&text[1], &colour->r) && parse_hex_byte(&text[3], &colour->g) &&
               parse_hex_byte(&text[5], &colour->b);
    const std::string name = ascii_lower(text);
    for (const named_colour& n : NAMED_COLOURS)
        if (name == n.name) {
            *colour = n.colour;
            return true;
        }
    return false;
}
