// Many small pictures in one command against one sheet that holds them
// all: `dotmag DIR -o OUT` on sprites of 16 to 64 pixels a side cut from a
// deck of the freedroid-data package, and `dotmag SHEET OUT` on the same
// sprites packed into one picture, every mode, each the best of a few
// runs of the tool as users run it; then the ratio of the two.
//   dotmag_sprites_bench [SPRITES [RUNS [THREADS]]]
// (default 1000 sprites, 3 runs, the tool's default threads).
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "engine/modes.h"
#include "testdata/game_frames.h"
#include "tools/png_io.h"
#include "tools/tool_error.h"

namespace {

constexpr int SMALLEST = 16, LARGEST = 64;
constexpr int DECK_LEVEL = 1;  // the headline frames' deck

// A sprite and its position; cut_sprites leaves the position at 0, 0 and pack_sheet sets it in its
// own copy.
struct placed {
    rgb_image sprite;
    int x = 0, y = 0;  // its place in the sheet
};

// Throws tool_error on failure. fclose stands first in the condition so that the file is closed
// even when write_png reported a problem, and its result counts because buffered bytes may reach
// the disk only then.
void save(const std::string& path, const rgb_image& image) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw tool_error(path + ": cannot create");
    const std::string problem = write_png(file, image);
    if (std::fclose(file) != 0 || !problem.empty()) throw tool_error(path + ": cannot write");
}

std::vector<placed> cut_sprites(int count) {
    const rgb_image deck = draw_level(DECK_LEVEL);
    // The fixed seed makes repeated runs of one build cut the same sprites, so their times can be
    // compared.
    std::mt19937 random(1);
    std::uniform_int_distribution<int> side(SMALLEST, LARGEST);
    std::vector<placed> sprites;
    for (int i = 0; i < count; ++i) {
        const int w = side(random), h = side(random);
        // The deck must be larger than the sprite in both directions, or the divisor would be zero
        // or wrap. The remainder stays below deck.width - w, which keeps the whole sprite inside
        // the deck.
        const int x = static_cast<int>(random() % static_cast<unsigned>(deck.width - w));
        const int y = static_cast<int>(random() % static_cast<unsigned>(deck.height - h));
        sprites.push_back({crop(deck, x, y, w, h)});
    }
    return sprites;
}

// Shelves of sprites, tallest first, in a sheet about as wide as high.
rgb_image pack_sheet(std::vector<placed> sprites) {
    double area = 0;
    for (const placed& p : sprites) area += p.sprite.width * p.sprite.height;
    // Adding LARGEST makes even the widest sprite fit on an empty shelf. For 1000 sprites of 40x40
    // the area is 1600000, its root about 1265, and the width 1328 + 64 = 1392.
    const int width = static_cast<int>(std::sqrt(area) * 1.05) + LARGEST;
    // Falling heights mean that the first sprite of a shelf sets its height and the later ones
    // waste little above it. The vector was passed by value, so the caller's order stays.
    std::sort(sprites.begin(), sprites.end(),
              [](const placed& a, const placed& b) { return a.sprite.height > b.sprite.height; });
    int x = 0, y = 0, shelf = 0;
    for (placed& p : sprites) {
        // Starts a new shelf when the sprite would cross the right edge: at x = 1380 in a width of
        // 1392, a sprite 40 wide goes to x = 0 and y grows by the old shelf's height. y has to be
        // moved before shelf is cleared.
        if (x + p.sprite.width > width) x = 0, y += shelf, shelf = 0;
        p.x = x;
        p.y = y;
        x += p.sprite.width;
        shelf = std::max(shelf, p.sprite.height);
    }
    // The last shelf was never closed by a wrap, so its height is added here.
    rgb_image sheet{width, y + shelf, {}, {}};
    sheet.pixels.assign(static_cast<std::size_t>(sheet.width) * sheet.height, rgb8{0, 0, 0});
    // Copies row by row, as the rows of sprite and sheet differ in length; the gaps between
    // sprites stay black.
    for (const placed& p : sprites)
        for (int row = 0; row < p.sprite.height; ++row)
            std::copy_n(p.sprite.pixels.begin() + static_cast<std::ptrdiff_t>(row) * p.sprite.width,
                        p.sprite.width,
                        sheet.pixels.begin() +
                            static_cast<std::ptrdiff_t>(p.y + row) * sheet.width + p.x);
    return sheet;
}

// The best wall time of the shell command, in milliseconds.
double best_time(const std::string& command, int runs) {
    // Needs at least one run, which main checks; with none this starting value would be returned.
    double best = 1e30;
    for (int r = 0; r < runs; ++r) {
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        const auto end = std::chrono::steady_clock::now();
        // A command that could not start, was ended by a signal or returned an error throws, so
        // that its short time cannot pass for the best.
        if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw tool_error("failed: " + command);
        best = std::min(best, std::chrono::duration<double, std::milli>(end - start).count());
    }
    return best;
}

std::string make_scratch_folder() {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the six X's in place, which is why the
    // pattern is a writable string and is itself the result.
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                          "/dotmag_sprites_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw tool_error("cannot create a scratch folder");
    return pattern;
}

// Writes the sprites both as single files and as one sheet, then times the tool on each in every
// mode. The times take in the start of the shell and the tool and the reading and writing of
// files. Returns 1 when the scratch folder cannot be removed at the end.
int run(int count, int runs, const std::string& threads) {
    const std::string scratch = make_scratch_folder();
    const std::vector<placed> sprites = cut_sprites(count);
    const std::string folder = scratch + "/sprites";
    mkdir(folder.c_str(), 0777);
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/s%04zu.png", i);
        save(folder + name, sprites[i].sprite);
    }
    const rgb_image sheet = pack_sheet(sprites);
    save(scratch + "/sheet.png", sheet);
    std::printf("%d sprites of %d to %d pixels a side; the sheet %dx%d; best of %d runs; %s\n",
                count, SMALLEST, LARGEST, sheet.width, sheet.height, runs,
                threads.empty() ? "default threads" : ("--threads " + threads).c_str());
    std::printf("%-8s %10s %10s %7s\n", "mode", "sheet ms", "sprites ms", "ratio");
    const std::string tool = std::string("'") + DOTMAG_TOOL + "'";
    for (const mode_entry& mode : modes()) {
        // Ends in a space so that further options and paths can be appended directly.
        const std::string options =
            tool + (threads.empty() ? "" : " --threads " + threads) + " --mode " + mode.name + " ";
        const double one = best_time(options + scratch + "/sheet.png " + scratch + "/big.png", runs);
        // Every run and mode writes to the same output folder, which from the second run on
        // already holds files of the same names, hence --overwrite.
        const double many = best_time(
            options + "--quiet --overwrite " + folder + " -o " + scratch + "/big", runs);
        // Above 1 the separate files cost more: 200 ms for the sheet and 500 ms for the sprites
        // print 2.50.
        std::printf("%-8s %10.1f %10.1f %7.2f\n", mode.name, one, many, many / one);
    }
    return std::system(("rm -rf '" + scratch + "'").c_str()) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (!game_data_installed()) {
        std::cerr << "dotmag_sprites_bench: skipped: the freedroid-data package is not installed\n";
        return 77;
    }
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    // atoi gives 0 for text that is no number, so such arguments end here too.
    if (count < 1 || runs < 1) {
        std::cerr << "usage: dotmag_sprites_bench [SPRITES [RUNS [THREADS]]]\n";
        return 2;
    }
    try {
        // An empty text leaves the choice of threads to the tool; a given number below 1 becomes
        // 1.
        return run(count, runs, argc > 3 ? std::to_string(std::max(1, std::atoi(argv[3]))) : "");
    } catch (const tool_error& e) {
        std::cerr << "dotmag_sprites_bench: " << e.what() << "\n";
        return 2;
    }
}
