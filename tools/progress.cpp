#include "tools/progress.h"

#include <cstdio>

#include "host/texts.h"

namespace {

constexpr auto REDRAW_INTERVAL = std::chrono::milliseconds(250);

void draw(progress_line& p, std::chrono::steady_clock::time_point now) {
    const double seconds = std::chrono::duration<double>(now - p.start).count();
    const double fps = seconds > 0 ? p.frames / seconds : 0.0;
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
    if (std::sscanf(window_title.c_str(), TEXT_TITLE_FORMAT, &milliseconds) == 1)
        progress.module_milliseconds += milliseconds;
    ++progress.frames;
    const auto now = std::chrono::steady_clock::now();
    if (progress.enabled && (!progress.drawn || now - progress.last_drawn >= REDRAW_INTERVAL))
        draw(progress, now);
}
