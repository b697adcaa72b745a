/*
 * Turns the dotmag command line into a tool_arguments value, and writes the usage text and the
 * list of modes. parse_arguments walks the words once: apply_option stores the options in a
 * parse_state, and the other words are collected as files. Whether a command handles one picture,
 * many or a video is known only at the end, so options tied to certain forms are noted on the way
 * and judged by check_scopes. take_files then gives the files their roles. Problems found here are
 * thrown as a tool_error by bad_argument.
 */
#include "tools/arguments.h"

#include <charconv>
#include <vector>

#include "engine/modes.h"
#include "host/texts.h"
#include "host/track_set.h"
#include "tools/ascii_text.h"
#include "tools/colour_name.h"
#include "tools/tool_error.h"

namespace {

// Since this never returns, callers can use a parsed value right after their check, and parse_mode
// can end without a return.
[[noreturn]] void bad_argument(const std::string& problem) {
    throw tool_error(problem + " (see dotmag --help)");
}

// The whole text must be a number: "12x" stops at the x and gives false. By then 12 is already
// stored, so callers must not use *value after a false result. from_chars also refuses leading
// spaces and a plus sign, and reports a number too large for an int as an error.
bool parse_int(const std::string& text, int* value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, *value);
    return error == std::errc() && stop == end && !text.empty();
}

int parse_mode(const std::string& text) {
    const track_range range = registered_range(TEXT_MODE);
    // Names are tried first, in any letter case, and 0 means that no name matched. So "HQ2X" is
    // found here, while "3" goes on to the number check below.
    if (const int mode = mode_number(ascii_lower(text).c_str()); mode != 0) return mode;
    int mode = 0;
    if (parse_int(text, &mode) && mode >= range.low && mode <= range.high) return mode;
    bad_argument("unknown mode '" + text + "'");
}

int parse_tolerance(const std::string& option, const std::string& text, const char* caption) {
    // The limits come from the registered track, so the check and its message agree with the
    // filter's own range. Both ends are allowed.
    const track_range range = registered_range(caption);
    int value = 0;
    if (!parse_int(text, &value) || value < range.low || value > range.high)
        bad_argument(option + " wants a whole number from " + std::to_string(range.low) + " to " +
                     std::to_string(range.high) + ", not '" + text + "'");
    return value;
}

// More threads than any machine's cores only cost memory and start-up.
constexpr int MAX_THREADS = 256;

int parse_threads(const std::string& text) {
    int value = 0;
    if (!parse_int(text, &value) || value < 1 || value > MAX_THREADS)
        bad_argument("--threads wants a whole number from 1 to " + std::to_string(MAX_THREADS) +
                     ", not '" + text + "'");
    return value;
}

frame_capacity parse_capacity(const std::string& text) {
    const std::size_t x = text.find('x');
    frame_capacity capacity{0, 0};
    // The missing x must be tested first, because npos + 1 wraps to 0 and the second substr would
    // then take the whole text. "640x480" gives 640 and 480; "640x480x2" is refused, as "480x2" is
    // not a whole number.
    if (x == std::string::npos || !parse_int(text.substr(0, x), &capacity.width) ||
        !parse_int(text.substr(x + 1), &capacity.height) || capacity.width < 1 ||
        capacity.height < 1)
        bad_argument("--capacity wants WIDTHxHEIGHT with positive whole numbers, not '" + text +
                     "'");
    return capacity;
}

rgb8 parse_background(const std::string& text) {
    rgb8 colour{};
    if (!parse_colour(text, &colour))
        bad_argument("--background wants #rrggbb, #rgb or a CSS colour name such as white, "
                     "lime or orange (dotmag --list-colours lists them), not '" +
                     text + "'");
    return colour;
}

// The forms of the command an option belongs to.
enum option_scope : unsigned {
    // Each form has its own bit, so that an option can belong to several forms and one AND tells
    // whether it fits.
    SINGLE_PICTURE = 1,  // dotmag IN OUT
    MANY_PICTURES = 2,   // dotmag IN... -o DIR
    VIDEO = 4,
    PICTURES = SINGLE_PICTURE | MANY_PICTURES,
};

struct scoped_option {
    std::string name;
    unsigned scope;
};

// What the walk over the arguments gathers. It is judged only afterwards, because -o may come
// after the options and files whose meaning it changes.
struct parse_state {
    tool_arguments parsed;
    std::vector<std::string> files;
    std::vector<scoped_option> scoped;  // options not for every command, as given
    // Kept apart from the folder's name, so that -o counts as given even when its value is empty.
    bool output_folder_given = false;
};

// The value of an option written "--name=value" or "--name value"; the
// latter takes the next argument.
std::string option_value(const std::string& argument, const std::vector<std::string>& args,
                         std::size_t* next) {
    // Only the first equals sign separates, so "--output=a=b" gives "a=b".
    const std::size_t equals = argument.find('=');
    if (equals != std::string::npos) return argument.substr(equals + 1);
    if (*next >= args.size()) bad_argument(argument + " wants a value");
    // The next argument is taken even when it starts with a dash, so "--tol-y -5" reaches the
    // range check and gets its message.
    return args[(*next)++];
}

// Takes a flag, which has no value; false when the argument is not it.
bool take_flag(parse_state& state, const std::string& argument, const char* flag, unsigned scope,
               bool* value) {
    // The whole argument is compared, so "--quiet=yes" matches no flag and ends as an unknown
    // option.
    if (argument != flag) return false;
    state.scoped.push_back({flag, scope});
    *value = true;
    return true;
}

void apply_option(parse_state& state, const std::string& argument,
                  const std::vector<std::string>& args, std::size_t* next) {
    tool_arguments& parsed = state.parsed;
    // Without an equals sign find gives npos, and substr then returns the whole argument.
    const std::string option = argument.substr(0, argument.find('='));
    // Called only in the branches that want a value, since the call may use up the next argument.
    // A flag must leave that argument for the main loop.
    auto value = [&] { return option_value(argument, args, next); };

    // A repeated option overwrites the earlier value, so the last one counts.
    if (option == "--mode") {
        parsed.settings.mode = parse_mode(value());
    } else if (option == "--tol-y") {
        parsed.settings.tolerance_y = parse_tolerance(option, value(), TEXT_TOLERANCE_Y);
    } else if (option == "--tol-cb") {
        parsed.settings.tolerance_cb = parse_tolerance(option, value(), TEXT_TOLERANCE_CB);
    } else if (option == "--tol-cr") {
        parsed.settings.tolerance_cr = parse_tolerance(option, value(), TEXT_TOLERANCE_CR);
    } else if (option == "--capacity") {
        parsed.capacity = parse_capacity(value());
    } else if (option == "--threads") {
        parsed.threads = parse_threads(value());
        parsed.threads_given = true;
    } else if (option == "--background") {
        state.scoped.push_back({option, PICTURES});
        parsed.background = parse_background(value());
    } else if (option == "-o" || option == "--output") {
        state.scoped.push_back({option, MANY_PICTURES});
        parsed.output_folder = value();
        state.output_folder_given = true;
    } else if (!take_flag(state, argument, "--quiet", VIDEO | MANY_PICTURES, &parsed.quiet) &&
               !take_flag(state, argument, "--verbose", PICTURES, &parsed.verbose) &&
               !take_flag(state, argument, "--recursive", MANY_PICTURES, &parsed.recursive) &&
               !take_flag(state, argument, "--overwrite", MANY_PICTURES, &parsed.overwrite)) {
        // Reached only when none of the flags above took the argument; the first one that does
        // ends the chain.
        bad_argument("unknown option '" + argument + "'");
    }
}

unsigned form_of(const parse_state& state) {
    // Video goes first: in "video -o DIR" the form stays VIDEO, and check_scopes then refuses the
    // -o.
    if (state.parsed.command == tool_command::video) return VIDEO;
    return state.output_folder_given ? MANY_PICTURES : SINGLE_PICTURE;
}

// Where the option belongs, for the message that it is given elsewhere.
std::string scope_text(unsigned scope) {
    if (scope == PICTURES) return "pictures only, not for dotmag video";
    if (scope == MANY_PICTURES) return "many pictures into a folder (-o DIR) only";
    // Left for VIDEO | MANY_PICTURES, the one other scope in use. An option with a new combination
    // needs its own text here.
    return "dotmag video and for many pictures into a folder (-o DIR) only";
}

void check_scopes(const parse_state& state) {
    const unsigned form = form_of(state);
    // The first misplaced option in the order given is the one reported. For --quiet the scope is
    // 2 | 4 = 6, and with a single picture the form is 1, so 6 & 1 is 0 and it is refused.
    for (const scoped_option& option : state.scoped)
        if ((option.scope & form) == 0)
            bad_argument(option.name + " is for " + scope_text(option.scope));
}

void take_files(parse_state& state) {
    tool_arguments& parsed = state.parsed;
    const std::vector<std::string>& files = state.files;
    if (parsed.command == tool_command::video) {
        if (files.size() > 2) bad_argument("too many files");
        // A missing name means a standard stream: with no files video reads standard input and
        // writes standard output, and with one file only the output is standard.
        parsed.input = files.size() > 0 ? files[0] : "-";
        parsed.output = files.size() > 1 ? files[1] : "-";
        return;
    }
    if (state.output_folder_given) {
        if (files.empty()) bad_argument("-o wants the PNG files or folders to enlarge before it");
        // No word on the command line names this command; giving -o selects it.
        parsed.command = tool_command::pictures;
        parsed.inputs = files;
        return;
    }
    if (files.size() != 2)
        bad_argument("wants an input and an output PNG file (- for standard input or output), "
                     "or files and folders and -o DIR");
    parsed.input = files[0];
    parsed.output = files[1];
}

}  // namespace

tool_arguments parse_arguments(int argc, const char* const* argv) {
    // Skips the program's name, so argc must be at least 1.
    std::vector<std::string> args(argv + 1, argv + argc);
    parse_state state;
    tool_arguments& parsed = state.parsed;
    // The defaults have to be in place before the loop, which overwrites them option by option.
    parsed.settings = default_enlarge_settings();
    std::size_t next = 0;
    // Only the first word can select video; later on, "video" is taken as a file name.
    if (!args.empty() && args[0] == "video") {
        parsed.command = tool_command::video;
        next = 1;
    }
    const std::pair<const char*, tool_command> lists[] = {
        {"--help", tool_command::help},
        {"-h", tool_command::help},
        {"--version", tool_command::version},
        {"--list-modes", tool_command::list_modes},
        {"--list-colours", tool_command::list_colours},
    };
    while (next < args.size()) {
        // Moves next past the argument before it is handled, so that apply_option finds a separate
        // value there and can step over it. Otherwise the value would be read again as a file.
        const std::string& argument = args[next++];
        for (const auto& [name, command] : lists)
            if (argument == name) {
                // Returns without the checks below, so --help needs no files. A bad argument
                // before it is still reported first.
                parsed.command = command;
                return parsed;
            }
        if (argument.size() > 1 && argument[0] == '-')  // "-" alone is a standard stream
            apply_option(state, argument, args, &next);
        else
            state.files.push_back(argument);
    }
    // Goes before take_files, so that "dotmag --recursive a.png" complains about the option and
    // not about the number of files.
    check_scopes(state);
    take_files(state);
    return parsed;
}

namespace {

// The modes' names, as the usage text lists them.
std::string mode_list() {
    std::string names;
    for (const mode_entry& mode : modes()) {
        if (!names.empty()) names += ' ';
        names += mode.name;
    }
    return names;
}

}  // namespace

// The number of modes, their names and the pixel limit are filled in from the code. The tolerance
// ranges, the defaults of 256 and the thread limits are fixed text, to be changed by hand together
// with the registered ranges, the default settings and MAX_THREADS.
std::string usage_text() {
    std::string text =
        "usage: dotmag [OPTIONS] IN.png|- OUT.png|-\n"
        "       dotmag [OPTIONS] IN.png|FOLDER... -o DIR\n"
        "       dotmag video [OPTIONS] [--quiet] [IN.y4m|-] [OUT.y4m|-]\n"
        "       dotmag --version | --list-modes | --list-colours\n"
        "Enlarges a PNG picture, PNG pictures and folders of them into the folder\n"
        "DIR, or every frame of a YUV4MPEG2 stream, with the dotmag filter.\n"
        "- is standard input or output.\n"
        "  --mode NAME|1-";
    text += std::to_string(modes().size());
    text += "  ";
    text += mode_list();
    text += " (default ";
    // Names the first mode as the default, so default_enlarge_settings has to agree with the order
    // of the list, which must not be empty.
    text += modes()[0].name;
    text += ")\n";
    return text +
           "  --tol-y N        luma tolerance of the scale modes, 0..4096 (default 256)\n"
           "  --tol-cb N       Cb tolerance, 0..4096 (default 256)\n"
           "  --tol-cr N       Cr tolerance, 0..4096 (default 256)\n"
           "  --capacity WxH   the host's buffer size; the output is cut to it\n"
           "                   (default: fits the enlarged picture); at most " +
           std::to_string(MAX_CAPACITY_PIXELS) +
           " pixels,\n"
           "                   so a picture enlarged beyond that is refused\n"
           "  --threads N      threads: the host's workers (many pictures: the worker\n"
           "                   processes), and for video reading and writing beside\n"
           "                   them; 1..256, 1 = all on one (default: the cores;\n"
           "                   video: by the frame's size, at most 6)\n"
           "  --background C   pictures: lay transparency over the colour C (#rrggbb,\n"
           "                   #rgb or a CSS name such as white) and write RGB\n"
           "  --verbose        pictures: the frame time on standard error\n"
           "  -o DIR           many pictures: the folder to write them to, under\n"
           "                   their own names\n"
           "  --recursive      many pictures: the folders' sub-folders too, each\n"
           "                   written to the same sub-folder under DIR\n"
           "  --overwrite      many pictures: replace outputs that exist\n"
           "  --quiet          video and many pictures: no progress line\n"
           "  --list-modes     the modes, one a line: number, name, factor\n"
           "  --list-colours   the colour names, one a line: name, #rrggbb\n";
}

std::string mode_lines() {
    std::string lines;
    // The list counts from 0 but the printed numbers from 1, as --mode takes them.
    for (std::size_t i = 0; i < modes().size(); ++i)
        lines += std::to_string(i + 1) + " " + modes()[i].name + " " +
                 std::to_string(modes()[i].kernel->factor) + "\n";
    return lines;
}
