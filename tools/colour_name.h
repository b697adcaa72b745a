// Colours on the command line: "#RRGGBB" in hexadecimal, or one of the
// names black, white, grey (gray), red, green, blue, yellow, cyan, magenta.
#pragma once

#include <string>

#include "tools/host_color.h"

// False when the text is neither, in any case.
bool parse_colour(const std::string& text, rgb8* colour);
