// The 64-bit successor's filter plug-in interface as this module uses it:
// the plug-in table, the setting items and the record of a video call,
// with the field order, types and sizes of its x64 interface.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/pixel_rgba.h"

// The scene the object is in; not read by the module.
struct scene_info {
    int width, height;
    int rate, scale;
    int sample_rate;
};

// The object the effect is on: width and height are its current picture's.
struct object_info {
    std::int64_t id;
    int frame;
    int frame_total;
    double time;
    double time_total;
    int width, height;
};

// The record of one func_proc_video call. The host's record goes on with
// fields the module never reads: its length is not relied on.
struct proc_video {
    const scene_info* scene;
    const object_info* object;
    // Copies the object's picture, width x height pixels row by row, into the buffer.
    void (*get_image_data)(pixel_rgba* buffer);
    // Replaces the object's picture with the buffer's, of the given size.
    void (*set_image_data)(const pixel_rgba* buffer, int width, int height);
};

// A track bar: the host writes the current value before each call.
struct track_item {
    const wchar_t* type;  // L"track"
    const wchar_t* name;
    double value;  // the default until the host writes it
    double s, e;   // minimum, maximum
    double step;   // 1.0, 0.1, 0.01 or 0.001
};

struct select_entry {
    const wchar_t* name;  // null ends the list
    int value;
};

// A choice list: the host writes the chosen entry's value before each call.
struct select_item {
    const wchar_t* type;  // L"select"
    const wchar_t* name;
    int value;
    const select_entry* list;
};

constexpr int PLUGIN_FLAG_VIDEO = 1;

struct filter_plugin_table {
    int flag;
    const wchar_t* name;
    const wchar_t* label;  // the menu group; null for the default
    const wchar_t* information;
    void** items;  // null-terminated
    bool (*func_proc_video)(proc_video* video);
    bool (*func_proc_audio)(void* audio);
    void* (*func_create)(std::int64_t effect_id);
    void (*func_destroy)(std::int64_t effect_id, void* data);
};

#if defined(_WIN64)
// The host reads these records by offset: pin every field.
static_assert(sizeof(wchar_t) == 2, "UTF-16 strings");
static_assert(sizeof(pixel_rgba) == 4 && offsetof(pixel_rgba, a) == 3, "pixel_rgba layout");
static_assert(offsetof(object_info, width) == 32 && offsetof(object_info, height) == 36,
              "object_info layout");
static_assert(offsetof(proc_video, object) == 8 && offsetof(proc_video, get_image_data) == 16 &&
                  offsetof(proc_video, set_image_data) == 24,
              "proc_video layout");
static_assert(sizeof(track_item) == 48 && offsetof(track_item, value) == 16 &&
                  offsetof(track_item, s) == 24 && offsetof(track_item, e) == 32 &&
                  offsetof(track_item, step) == 40,
              "track_item layout");
static_assert(sizeof(select_entry) == 16 && offsetof(select_entry, value) == 8,
              "select_entry layout");
static_assert(sizeof(select_item) == 32 && offsetof(select_item, value) == 16 &&
                  offsetof(select_item, list) == 24,
              "select_item layout");
static_assert(sizeof(filter_plugin_table) == 72 && offsetof(filter_plugin_table, items) == 32 &&
                  offsetof(filter_plugin_table, func_proc_video) == 40 &&
                  offsetof(filter_plugin_table, func_destroy) == 64,
              "filter_plugin_table layout");
#endif
