/*
 * Turns the inputs into a list of jobs and output folders, writing nothing until
 * make_output_folders is called. One plan_state gathers jobs, output paths and file identities
 * while the inputs are taken in order. Existing outputs are checked last, because a later input
 * can be the output of an earlier job. Walked folders and input files are compared by device and
 * inode, so another path or link to the same one is recognised.
 */
#include "tools/batch_plan.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <utility>

#include "tools/ascii_text.h"
#include "tools/tool_error.h"

namespace {

using file_id = std::pair<dev_t, ino_t>;

struct plan_state {
    const tool_arguments& arguments;
    batch_plan plan;
    std::set<file_id> inputs;          // the input files found, to tell an output that is one
    std::set<file_id> folders_walked;  // a folder linked into itself is walked once
    // The index in plan.jobs, to name the earlier input in a clash.
    std::map<std::string, std::size_t> job_of_output;
    // The same paths as plan.folders, to list each once while that vector keeps parents first.
    std::set<std::string> folders_listed;
    file_id output_folder{};  // when it exists: not walked as a sub-folder
};

std::string system_reason() { return std::strerror(errno); }

// An empty part adds no slash: walk_folder starts with an empty relative path, so the files at its
// top come out as plain names.
std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (name.empty()) return folder;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The last part of the path, without trailing slashes.
std::string last_name(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name ".png" alone does not count; "A.PNG" does.
bool has_png_extension(const std::string& name) {
    return name.size() > 4 && ascii_lower(name.substr(name.size() - 4)) == ".png";
}

// The output folder and the sub-folders of it on the way to the output.
void add_folders(plan_state& state, const std::string& relative) {
    const std::string& top = state.arguments.output_folder;
    // For "a/b/c.png" slash takes the values 0, 1 and 3, which lists the output folder, then "a"
    // and "a/b" under it, parents first.
    for (std::size_t slash = 0; slash != std::string::npos; slash = relative.find('/', slash + 1)) {
        const std::string folder = joined(top, relative.substr(0, slash));
        if (state.folders_listed.insert(folder).second) state.plan.folders.push_back(folder);
    }
}

void add_job(plan_state& state, const std::string& input, const std::string& relative) {
    const std::string output = joined(state.arguments.output_folder, relative);
    // The value is the index the new job will get. Giving x/a.png and y/a.png as files stops here,
    // since both go to a.png in the output folder.
    const auto [earlier, added] = state.job_of_output.emplace(output, state.plan.jobs.size());
    if (!added)
        throw tool_error(state.plan.jobs[earlier->second].input + " and " + input +
                         " would both be written to " + output);
    add_folders(state, relative);
    state.plan.jobs.push_back({input, output});
    struct stat st {};
    if (stat(input.c_str(), &st) == 0) state.inputs.insert({st.st_dev, st.st_ino});
}

std::vector<std::string> sorted_entries(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        throw tool_error(folder + ": cannot read the folder (" + system_reason() + ")");
    std::vector<std::string> names;
    // The test on the dot also drops "." and "..", which would lead the walk back up.
    while (const dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);  // hidden names left out
    closedir(dir);
    // readdir promises no order; sorting makes the order of the jobs repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// The folder's PNG files, written under `relative` in the output folder.
void walk_folder(plan_state& state, const std::string& folder, const std::string& relative,
                 const struct stat& folder_stat) {
    // A folder met a second time adds nothing, so giving it twice is no clash of outputs.
    if (!state.folders_walked.insert({folder_stat.st_dev, folder_stat.st_ino}).second) return;
    for (const std::string& name : sorted_entries(folder)) {
        const std::string path = joined(folder, name);
        struct stat st {};
        if (stat(path.c_str(), &st) != 0) continue;  // a broken link
        // Compared for entries only: an output folder that is itself given as an input is still
        // walked.
        const bool output_folder = file_id{st.st_dev, st.st_ino} == state.output_folder;
        if (S_ISDIR(st.st_mode) && state.arguments.recursive && !output_folder)
            walk_folder(state, path, joined(relative, name), st);
        else if (S_ISREG(st.st_mode) && has_png_extension(name))
            add_job(state, path, joined(relative, name));
    }
}

// A file given by name is taken whatever its extension; only the contents of folders are filtered.
void take_input(plan_state& state, const std::string& input) {
    if (input == "-")
        throw tool_error("standard input cannot be one of many inputs (-o DIR); give files");
    struct stat st {};
    if (stat(input.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        walk_folder(state, input, "", st);
        return;
    }
    add_job(state, input, last_name(input));  // a missing file fails when it is read
}

void refuse_existing_outputs(const plan_state& state) {
    std::vector<std::string> existing;
    for (const picture_job& job : state.plan.jobs) {
        struct stat st {};
        // lstat also finds a broken link standing at the output path.
        if (lstat(job.output.c_str(), &st) != 0) continue;
        if (!state.arguments.overwrite) {
            existing.push_back(job.output);
            continue;
        }
        if (stat(job.output.c_str(), &st) == 0 && state.inputs.count({st.st_dev, st.st_ino}) != 0)
            throw tool_error(job.output + " is an input itself; write to another folder");
    }
    if (existing.size() == 1) throw tool_error(existing[0] + " exists; --overwrite replaces it");
    if (existing.size() > 1)
        throw tool_error(existing[0] + " and " + std::to_string(existing.size() - 1) +
                         " more outputs exist; --overwrite replaces them");
}

}  // namespace

batch_plan plan_pictures(const tool_arguments& arguments) {
    if (arguments.output_folder.empty() || arguments.output_folder == "-")
        throw tool_error("-o wants a folder, not '" + arguments.output_folder + "'");
    plan_state state{arguments, {}, {}, {}, {}, {}, {}};
    struct stat output_folder {};
    // Needed before the inputs are taken, as walk_folder compares with it.
    if (stat(arguments.output_folder.c_str(), &output_folder) == 0)
        state.output_folder = {output_folder.st_dev, output_folder.st_ino};
    for (const std::string& input : arguments.inputs) take_input(state, input);
    if (state.plan.jobs.empty())
        throw tool_error(std::string("no PNG files among the inputs") +
                         (arguments.recursive ? "" : " (--recursive looks into sub-folders)"));
    refuse_existing_outputs(state);
    return state.plan;
}

void make_output_folders(const batch_plan& plan) {
    for (const std::string& folder : plan.folders) {
        // mkdir makes one level, so parents must come first in the list, and the parent of the
        // output folder itself must exist already.
        if (mkdir(folder.c_str(), 0777) == 0) continue;
        if (errno != EEXIST)
            throw tool_error(folder + ": cannot create the folder (" + system_reason() + ")");
        struct stat st {};
        // An existing link to a folder passes, as stat follows it.
        if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            throw tool_error(folder + " is not a folder");
    }
}
