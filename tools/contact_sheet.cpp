// The demo's contact sheet: pictures side by side on a grey ground, each
// with its name above it in a tiny bitmap font of our own.
//   dotmag_contact_sheet OUT.png NAME=IN.png...
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/output_file.h"
#include "tools/png_io.h"
#include "tools/tool_error.h"

namespace {

constexpr int GLYPH_WIDTH = 3, GLYPH_HEIGHT = 6;  // the last row for descenders
constexpr int TEXT_SCALE = 2;  // each font pixel a 2 by 2 block
constexpr int GAP = 8;         // around the pictures and between them
constexpr rgb8 GROUND{192, 192, 192}, INK{0, 0, 0};

// The row strings are GLYPH_WIDTH characters long, which draw_text relies on when it indexes them.
struct glyph {
    char c;
    const char* rows[GLYPH_HEIGHT];
};

// The letters and digits of the mode names; '#' is ink.
constexpr glyph FONT[] = {
    {'2', {"##.", "..#", ".#.", "#..", "###", "..."}},
    {'3', {"##.", "..#", ".#.", "..#", "##.", "..."}},
    {'4', {"#.#", "#.#", "###", "..#", "..#", "..."}},
    {'x', {"...", "#.#", ".#.", "#.#", "...", "..."}},
    {'s', {"...", ".##", "#..", "..#", "##.", "..."}},
    {'c', {"...", ".##", "#..", "#..", ".##", "..."}},
    {'a', {"...", "##.", ".##", "#.#", "###", "..."}},
    {'l', {"#..", "#..", "#..", "#..", ".##", "..."}},
    {'e', {"...", ".#.", "###", "#..", ".##", "..."}},
    {'h', {"#..", "#..", "##.", "#.#", "#.#", "..."}},
    {'q', {"...", ".##", "#.#", "#.#", ".##", "..#"}},
};

const glyph* find_glyph(char c) {
    for (const glyph& g : FONT)
        if (g.c == c) return &g;
    return nullptr;
}

// Counts a blank column after each letter, the last one too: "2x" takes 2 * 4 * 2 = 16 pixels.
int text_width(const std::string& text) {
    return static_cast<int>(text.size()) * (GLYPH_WIDTH + 1) * TEXT_SCALE;
}

// Points outside the sheet are dropped, so the callers need not clip.
void put(rgb_image& sheet, int x, int y, rgb8 colour) {
    if (x >= 0 && y >= 0 && x < sheet.width && y < sheet.height)
        sheet.pixels[static_cast<std::size_t>(y) * sheet.width + x] = colour;
}

// Letters the font lacks are left blank.
void draw_text(rgb_image& sheet, const std::string& text, int left, int top) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const glyph* g = find_glyph(text[i]);
        if (g == nullptr) continue;
        // Worked out from the index, so that a letter the font lacks still takes up its 8 pixels.
        const int x0 = left + static_cast<int>(i) * (GLYPH_WIDTH + 1) * TEXT_SCALE;
        // Walks sheet pixels, not font pixels: gy 0 and 1 both read font row 0.
        for (int gy = 0; gy < GLYPH_HEIGHT * TEXT_SCALE; ++gy)
            for (int gx = 0; gx < GLYPH_WIDTH * TEXT_SCALE; ++gx)
                if (g->rows[gy / TEXT_SCALE][gx / TEXT_SCALE] == '#')
                    put(sheet, x0 + gx, top + gy, INK);
    }
}

// The picture over the ground, its transparency laid on the ground's grey.
void draw_picture(rgb_image& sheet, const rgb_image& picture, int left, int top) {
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * picture.width + x;
            // An empty alpha means an opaque picture.
            const int a = picture.alpha.empty() ? 255 : picture.alpha[i];
            const rgb8 c = picture.pixels[i];
            // Adding 127 rounds to the nearest value: black at alpha 128 over 192 gives (192 * 127
            // + 127) / 255 = 96, where plain division gives 95. Alpha 255 keeps the colour and 0
            // gives the ground.
            auto over = [a](int v, int under) {
                return static_cast<std::uint8_t>((v * a + under * (255 - a) + 127) / 255);
            };
            put(sheet, left + x, top + y,
                rgb8{over(c.r, GROUND.r), over(c.g, GROUND.g), over(c.b, GROUND.b)});
        }
}

struct entry {
    std::string name;
    rgb_image picture;
};

// Measures first and draws second, and both passes must use the same column width, the wider of
// picture and label. A single 40 by 30 picture named "2x" gives a sheet 8 + 40 + 8 = 56 wide and 8
// + 12 + 8 + 30 + 8 = 66 high.
rgb_image contact_sheet(const std::vector<entry>& entries) {
    const int label_height = GLYPH_HEIGHT * TEXT_SCALE;
    int width = GAP, tallest = 0;
    for (const entry& e : entries) {
        width += std::max(e.picture.width, text_width(e.name)) + GAP;
        tallest = std::max(tallest, e.picture.height);
    }
    rgb_image sheet{width, GAP + label_height + GAP + tallest + GAP, {}, {}};
    // The pixels must be there before anything is drawn, as put checks against width and height,
    // not against the size of the vector.
    sheet.pixels.assign(static_cast<std::size_t>(sheet.width) * sheet.height, GROUND);
    int left = GAP;
    for (const entry& e : entries) {
        draw_text(sheet, e.name, left, GAP);
        draw_picture(sheet, e.picture, left, GAP + label_height + GAP);
        left += std::max(e.picture.width, text_width(e.name)) + GAP;
    }
    return sheet;
}

// Reads the pictures before it opens the output, so that a malformed argument or a failed read
// stops the run with the output still unopened.
void run(int argc, char** argv) {
    if (argc < 3) throw tool_error("usage: dotmag_contact_sheet OUT.png NAME=IN.png...");
    std::vector<entry> entries;
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        // The first equals sign splits, so the path may contain more of them: "a=b=c.png" is the
        // file b=c.png under the name a.
        const std::size_t equals = argument.find('=');
        if (equals == std::string::npos) throw tool_error("wants NAME=IN.png, not " + argument);
        entries.push_back({argument.substr(0, equals), read_png(argument.substr(equals + 1))});
    }
    file_output output;
    open_output(&output, argv[1]);
    const std::string problem = write_png(output.stream, contact_sheet(entries));
    // An empty problem means success; otherwise finish_output is not reached.
    if (!problem.empty()) throw tool_error(output.name + ": cannot write " + problem);
    finish_output(&output);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        run(argc, argv);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "dotmag_contact_sheet: %s\n", error.what());
    }
    return 2;
}
