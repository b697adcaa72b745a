/*
 * Draws two kinds of progress line on standard error, one counting frames and one counting
 * pictures. Updates store the new counts every time but, when enabled, redraw at most once per
 * REDRAW_INTERVAL. A drawing returns to the start of the line, overwrites it and erases what is
 * left of a longer old text. The destructors draw the final counts and end the line, if it was
 * ever drawn.
 */
#include "tools/progress.h"

#include <cstdio>
#include <string>

#include "host/texts.h"

namespace {

constexpr auto REDRAW_INTERVAL = std::chrono::milliseconds(250);

void draw(progress_line& p, std::chrono::steady_clock::time_point now) {
    const double seconds = std::chrono::duration<double>(now - p.start).count();
    const double fps = seconds > 0 ? p.frames / seconds : 0.0;
    // frames is at least 1 here, since count_frame adds the frame before it draws.
    const double module_ms = static_cast<double>(p.module_milliseconds) / p.frames;
    std::fprintf(stderr, "\rdotmag: %ld frames, %.1f fps, module %.1f ms/frame\033[K", p.frames,
                 fps, module_ms);
    std::fflush(stderr);
    p.last_drawn = now;
    p.drawn = true;
}

}  // namespace

progress_line::progress_line(bool enabled_)
    : enabled(enabled_), start(std::chrono::steady_clock::now()), last_drawn(start) {}

progress_line::~progress_line() {
    if (!drawn) return;
    draw(*this, std::chrono::steady_clock::now());
    std::fputc('\n', stderr);
}

void count_frame(progress_line& progress, const std::string& window_title) {
    int milliseconds = 0;
    // A title that doesn't match the format adds no time, though its frame still counts in the
    // mean.
    if (std::sscanf(window_title.c_str(), TEXT_TITLE_FORMAT, &milliseconds) == 1)
        progress.module_milliseconds += milliseconds;
    ++progress.frames;
    const auto now = std::chrono::steady_clock::now();
    if (progress.enabled && (!progress.drawn || now - progress.last_drawn >= REDRAW_INTERVAL))
        draw(progress, now);
}

namespace {

// "42 s" or "3 min 05 s".
std::string duration_text(double seconds) {
    // Rounding comes before the split, so 59.6 gives "1 min 00 s", not "60 s".
    const long whole = static_cast<long>(seconds + 0.5);
    char text[32];
    if (whole < 60)
        std::snprintf(text, sizeof text, "%ld s", whole);
    else
        std::snprintf(text, sizeof text, "%ld min %02ld s", whole / 60, whole % 60);
    return text;
}

void draw(count_line& line, std::chrono::steady_clock::time_point now) {
    const double seconds = std::chrono::duration<double>(now - line.start).count();
    std::string text = "dotmag: " + std::to_string(line.done) + " of " +
                       std::to_string(line.total) + " pictures";
    if (line.failed > 0) text += " (" + std::to_string(line.failed) + " failed)";
    // Assumes the remaining pictures take the mean time so far: 10 of 40 done in 30 s leaves 30 *
    // 30 / 10 = 90 s.
    if (line.done > 0 && line.done < line.total)
        text += ", " + duration_text(seconds * (line.total - line.done) / line.done) + " left";
    std::fprintf(stderr, "\r%s\033[K", text.c_str());
    std::fflush(stderr);
    line.last_drawn = now;
    line.drawn = true;
}

}  // namespace

count_line::count_line(bool enabled_, long total_)
    : enabled(enabled_), total(total_), start(std::chrono::steady_clock::now()), last_drawn(start) {
    if (enabled) draw(*this, start);
}

count_line::~count_line() {
    if (!drawn) return;
    draw(*this, std::chrono::steady_clock::now());
    std::fputc('\n', stderr);
}

void count_pictures(count_line& line, long done, long failed) {
    const bool changed = done != line.done || failed != line.failed;
    line.done = done;
    line.failed = failed;
    const auto now = std::chrono::steady_clock::now();
    // A change inside the interval is stored but not shown until a later drawing.
    if (line.enabled && changed && now - line.last_drawn >= REDRAW_INTERVAL) draw(line, now);
}

void print_above(count_line& line, const std::string& text) {
    // The text overwrites the drawn progress line, which is then drawn again below it.
    std::fprintf(stderr, line.drawn ? "\r%s\033[K\n" : "%s\n", text.c_str());
    if (line.drawn) draw(line, std::chrono::steady_clock::now());
}
