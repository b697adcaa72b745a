// The filter's four track bars, the caption registry and the mode caption.
#pragma once

#include <map>
#include <string>

#include "host/filter_api.h"

constexpr int TRACK_N = 4;
constexpr int MODE_CAPTION_SIZE = 256;

// The arrays that the registration table hands the host.
extern char mode_caption[MODE_CAPTION_SIZE];
extern char* track_name[TRACK_N];
extern int track_default[TRACK_N];
extern int track_s[TRACK_N];
extern int track_e[TRACK_N];

extern std::map<std::string, int> track_index_map;

void build_name_maps();
int get_track_value(const char* caption, FILTER* fp);
void update_mode_label(FILTER* fp);
BOOL filter_update(FILTER* fp, int status);

// The name of a mode as the mode caption shows it; "" for a number that
// names no mode.
const char* mode_name(int mode);
