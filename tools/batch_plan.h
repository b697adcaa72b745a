// The pictures of a run with many inputs (dotmag IN... -o DIR): the files
// given and the PNG files of the folders given, each with its output, of
// the same name, under the output folder; with --recursive the folders'
// sub-folders too, each written to the same sub-folder under it.
#pragma once

#include <string>
#include <vector>

#include "tools/arguments.h"

struct picture_job {
    std::string input, output;
};

struct batch_plan {
    std::vector<picture_job> jobs;     // in the order given, each folder's files sorted
    std::vector<std::string> folders;  // the output folders, each after its parent
};

// Throws tool_error, before anything is written, for a standard stream
// among the inputs, a folder that cannot be read, two inputs with the same
// output, an output that exists (unless overwriting) or is an input
// itself, and inputs without a PNG file.
batch_plan plan_pictures(const tool_arguments& arguments);

// Creates the output folders that do not exist; throws tool_error naming
// one that cannot be made.
void make_output_folders(const batch_plan& plan);
