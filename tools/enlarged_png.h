// A PNG picture enlarged into a PNG: refused from its header when the
// enlargement cannot be made or written, and else written band by band as
// the stripes come out of the module, in the colour type that the mode
// allows.
#pragma once

#include <optional>
#include <string>

#include "tools/module_session.h"
#include "tools/output_file.h"
#include "tools/png_io.h"

// What refuses a width by height picture before it is decoded: frames
// that the capacity or the buffers' limit cannot serve, an enlarged side
// beyond libpng's; or "".
std::string enlargement_problem(int mode, int width, int height,
                                const std::optional<frame_capacity>& capacity);

// The modes that only copy pixels keep the colour type the file stored
// (a palette with its transparency, grey with or without alpha); the hq
// modes, which mix colours, write RGB, with alpha when the picture has it.
png_layout enlarged_layout(int mode, const png_picture& picture);

// Enlarges the picture into the output's stream, cut at the capacity when
// there is one; throws tool_error naming the input (the module did not
// process a frame) or the output (a write failed).
void write_enlarged_png(module_session& session, int mode, const png_picture& picture,
                        const std::optional<frame_capacity>& capacity,
                        const std::string& input_name, const file_output& output);
