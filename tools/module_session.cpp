#include "tools/module_session.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "engine/modes.h"
#include "frame/geometry.h"
#include "host/module.h"
#include "host/texts.h"
#include "tools/tool_error.h"

namespace {

int track_index(char* const* names, int count, const char* caption) {
    for (int i = 0; i < count; ++i)
        if (std::strcmp(names[i], caption) == 0) return i;
    throw tool_error(std::string("the module has no track ") + caption);
}

void set_track(standin_host& host, const char* caption, int value) {
    const int i = track_index(host.filter.track_name, host.filter.track_n, caption);
    host.track[static_cast<std::size_t>(i)] = value;
}

int registered_index(const char* caption) {
    return track_index(filter_table.track_name, filter_table.track_n, caption);
}

int default_value(const char* caption) {
    return filter_table.track_default[registered_index(caption)];
}

const mode_entry& mode_row(int mode) {
    const mode_entry* entry = find_mode(mode);
    if (entry == nullptr) throw tool_error("no mode " + std::to_string(mode));
    return *entry;
}

}  // namespace

enlarge_settings default_enlarge_settings() {
    return enlarge_settings{default_value(TEXT_MODE), default_value(TEXT_TOLERANCE_Y),
                            default_value(TEXT_TOLERANCE_CB), default_value(TEXT_TOLERANCE_CR)};
}

track_range registered_range(const char* caption) {
    const int i = registered_index(caption);
    return track_range{filter_table.track_s[i], filter_table.track_e[i]};
}

int mode_factor(int mode) { return mode_row(mode).kernel->factor; }

bool mode_blends_colours(int mode) { return mode_row(mode).blends_colours; }

frame_capacity fitting_capacity(int mode, int width, int height) {
    const std::int64_t n = mode_factor(mode);
    const auto limit = static_cast<std::int64_t>(std::numeric_limits<int>::max());
    return frame_capacity{static_cast<int>(std::min(n * width, limit)),
                          static_cast<int>(std::min(n * height, limit))};
}

std::string capacity_problem(frame_capacity capacity, int width, int height) {
    const std::string size = std::to_string(capacity.width) + "x" + std::to_string(capacity.height);
    if (std::int64_t{capacity.width} * capacity.height > MAX_CAPACITY_PIXELS)
        return "capacity " + size + " exceeds the limit of " + std::to_string(MAX_CAPACITY_PIXELS) +
               " pixels";
    if (capacity.width < width || capacity.height < height)
        return "capacity " + size + " cannot hold the " + std::to_string(width) + "x" +
               std::to_string(height) + " picture";
    return "";
}

module_session::module_session(const enlarge_settings& settings, int workers)
    : settings(settings) {
    standin_load(host, GetFilterTable());
    host.workers = workers;
    set_track(host, TEXT_MODE, settings.mode);
    set_track(host, TEXT_TOLERANCE_Y, settings.tolerance_y);
    set_track(host, TEXT_TOLERANCE_CB, settings.tolerance_cb);
    set_track(host, TEXT_TOLERANCE_CR, settings.tolerance_cr);
}

module_session::~module_session() {
    release_held_memory(&rgba_memory);
    standin_exit(host);
}

yc_view begin_frame(module_session& session, int width, int height, frame_capacity capacity) {
    const std::size_t cells = static_cast<std::size_t>(capacity.width) * capacity.height;
    if (session.edit.size() != cells) session.edit.assign(cells, PIXEL_YC{0, 0, 0});
    FILTER_PROC_INFO& info = session.host.info;
    info.ycp_edit = session.edit.data();
    info.ycp_temp = nullptr;
    info.w = width;
    info.h = height;
    info.max_w = capacity.width;
    info.max_h = capacity.height;
    return yc_view{session.edit.data(), width, height, capacity.width};
}

bool process_frame(module_session& session, std::vector<PIXEL_YC>& result, yc_view* enlarged) {
    FILTER_PROC_INFO& info = session.host.info;
    const std::size_t cells = session.edit.size();
    if (result.size() != cells) result.assign(cells, PIXEL_YC{0, 0, 0});
    info.ycp_temp = result.data();
    if (standin_process(session.host) != 1 || info.ycp_edit != result.data()) return false;
    // Trust no more than the buffers hold.
    *enlarged = yc_view{result.data(), std::clamp(info.w, 0, info.max_w),
                        std::clamp(info.h, 0, info.max_h), info.max_w};
    return true;
}

bool enlarge_picture(module_session& session, const yc_picture& in, frame_capacity capacity,
                     yc_picture* out) {
    const yc_view edit = begin_frame(session, in.width, in.height, capacity);
    for (int y = 0; y < in.height; ++y)
        std::copy_n(pixel_at(in.pixels.data(), in.width, 0, y), in.width,
                    edit.pixels + y * edit.stride);
    std::vector<PIXEL_YC> result;
    yc_view enlarged{};
    if (!process_frame(session, result, &enlarged)) return false;
    out->width = enlarged.width;
    out->height = enlarged.height;
    out->pixels.resize(static_cast<std::size_t>(out->width) * out->height);
    for (int y = 0; y < out->height; ++y)
        std::copy_n(enlarged.pixels + y * enlarged.stride, out->width,
                    pixel_at(out->pixels.data(), out->width, 0, y));
    return true;
}
