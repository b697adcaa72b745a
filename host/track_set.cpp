#include "host/track_set.h"

#include <cstdarg>
#include <cstdio>

#include "engine/modes.h"
#include "engine/tolerance_range.h"
#include "host/texts.h"
#include "platform/platform.h"

char mode_caption[MODE_CAPTION_SIZE] = TEXT_MODE;

char* track_name[TRACK_N] = {
    mode_caption,
    const_cast<char*>(TEXT_TOLERANCE_Y),
    const_cast<char*>(TEXT_TOLERANCE_CB),
    const_cast<char*>(TEXT_TOLERANCE_CR),
};
int track_default[TRACK_N] = {1, TOLERANCE_DEFAULT, TOLERANCE_DEFAULT, TOLERANCE_DEFAULT};
int track_s[TRACK_N] = {1, TOLERANCE_MIN, TOLERANCE_MIN, TOLERANCE_MIN};
// The mode track runs over the modes of the mode table.
int track_e[TRACK_N] = {static_cast<int>(modes().size()), TOLERANCE_MAX, TOLERANCE_MAX,
                        TOLERANCE_MAX};

std::map<std::string, int> track_index_map;

namespace {

// The captions as registered. Track 0 is keyed by its original caption even
// after update_mode_label has rewritten mode_caption, so that a repeated
// GetFilterTable keeps "モード" findable.
const char* const registered_caption[TRACK_N] = {
    TEXT_MODE, TEXT_TOLERANCE_Y, TEXT_TOLERANCE_CB, TEXT_TOLERANCE_CR};

constexpr int ERROR_TEXT_SIZE = 8192;

void show_error(HWND owner, const char* format, ...) {
    char text[ERROR_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    platform_message_box(owner, text, TEXT_ERROR_TITLE, PLATFORM_MB_OK);
}

}  // namespace

const char* mode_name(int mode) {
    const mode_entry* entry = find_mode(mode);
    return entry == nullptr ? "" : entry->name;
}

void build_name_maps() {
    track_index_map.clear();
    for (int i = 0; i < TRACK_N; ++i) track_index_map[registered_caption[i]] = i;
}

int get_track_value(const char* caption, FILTER* fp) {
    const auto found = track_index_map.find(caption);
    if (found == track_index_map.end()) {
        show_error(fp->hwnd, TEXT_NO_SUCH_TRACK, caption);
        return 0;
    }
    const int i = found->second;
    int v = fp->track[i];
    if (v < fp->track_s[i]) v = fp->track_s[i];
    if (fp->track_e[i] < v) v = fp->track_e[i];
    return v;
}

void update_mode_label(FILTER* fp) {
    const int i = track_index_map[TEXT_MODE];
    const int mode = get_track_value(TEXT_MODE, fp);
    std::snprintf(fp->track_name[i], MODE_CAPTION_SIZE, "%s", mode_name(mode));
    fp->exfunc->filter_window_update(fp);
}

BOOL filter_update(FILTER* fp, int /*status*/) {
    try {
        update_mode_label(fp);
    } catch (...) {
        // Out of memory in the registry: the caption keeps its old text.
    }
    return 1;
}
