// Colours on the command line: "#rrggbb" or "#rgb" in hexadecimal (each
// digit of "#rgb" doubled), or one of the CSS named colours such as white,
// lime or orange, in any case.
#pragma once

#include <string>

#include "tools/host_color.h"

// False when the text is none of them.
bool parse_colour(const std::string& text, rgb8* colour);

// The named colours for --list-colours: "NAME #rrggbb" a line.
std::string colour_lines();
