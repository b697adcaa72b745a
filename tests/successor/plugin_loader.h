// The successor's side of a plug-in, as its interface page describes it:
// the DLL loaded, its table and items read by their offsets (never through
// the module's own records, so that a layout fault of the module shows),
// values written into the items, and frames called with a record of the
// host's making, whose get_image_data and set_image_data serve the calling
// thread's object.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "frame/pixel_rgba.h"

struct loaded_plugin {
    HMODULE module = nullptr;
    const unsigned char* table = nullptr;
    std::vector<unsigned char*> items;  // up to the null that ends them
    bool (*proc_video)(void* record) = nullptr;
    void (*uninitialize)() = nullptr;
};

// LoadLibrary of the file, GetFilterPluginTable and the items.
bool load_plugin(const std::wstring& path, loaded_plugin* plugin);
// UninitializePlugin when exported, then FreeLibrary.
void unload_plugin(loaded_plugin* plugin);

// A field of a record at its byte offset.
template <typename T>
T field_at(const unsigned char* record, std::size_t offset) {
    T value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}
template <typename T>
void set_field_at(unsigned char* record, std::size_t offset, T value) {
    std::memcpy(record + offset, &value, sizeof value);
}

// The wide string a record's pointer field points to; "(null)" for null.
std::wstring text_at(const unsigned char* record, std::size_t offset);

// Item 0's choice and items 1..3's track values, as the host writes them
// before a call.
void set_choice(const loaded_plugin& plugin, int item, int value);
void set_track(const loaded_plugin& plugin, int item, double value);

// The performance counter, in seconds.
double seconds_now();

// The host's object: its picture, and what the module did with it.
struct host_object {
    std::int64_t id = 0;
    int w = 0, h = 0;  // what object_info reports
    std::vector<pixel_rgba> picture;
    int get_calls = 0;
    int set_calls = 0;
    double service_seconds = 0;  // spent in get_image_data and set_image_data
};

// What a call leaves out of its record, to see the module refuse it.
struct call_faults {
    bool null_record = false;
    bool null_object = false;
    bool null_get = false;
    bool null_set = false;
};

// func_proc_video on the object, from the calling thread: the record's
// get_image_data copies the object's picture (as much of it as there is),
// set_image_data replaces it.
bool call_frame(const loaded_plugin& plugin, host_object* object, call_faults faults = {});
