/*
 * Loads a filter DLL, reads its table and items by byte offset, writes setting values into those
 * items and runs one frame at a time through the module's video function. load_plugin fills the
 * loaded_plugin that the other functions take, and unload_plugin ends its use. call_frame builds
 * the record on its own stack and leaves the object in a thread-local pointer, through which the
 * two host functions find it when the module calls back.
 */
#include "tests/successor/plugin_loader.h"

#include <algorithm>
#include <cstring>

double seconds_now() {
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

namespace {

// Offsets of the interface page.
constexpr std::size_t TABLE_ITEMS = 32;
constexpr std::size_t ITEM_VALUE = 16;
constexpr std::size_t RECORD_SCENE = 0, RECORD_OBJECT = 8, RECORD_GET = 16, RECORD_SET = 24;
constexpr std::size_t OBJECT_ID = 0, OBJECT_WIDTH = 32, OBJECT_HEIGHT = 36;
constexpr std::size_t OBJECT_BYTES = 40, SCENE_BYTES = 20;
// The record goes on after the four fields the module may read: those
// bytes hold a pattern no field of the module's should need.
constexpr std::size_t RECORD_BYTES = 96;
// The pattern stays in bytes 32 to 95 of the record. Taken as a pointer it is 0xA5A5A5A5A5A5A5A5,
// neither null nor a usable x86-64 address, so a module that followed one would crash instead of
// passing unnoticed.
constexpr unsigned char UNREAD_FIELDS = 0xA5;
// Far more items than the module has marks an unterminated array.
constexpr int MAX_ITEMS = 64;

// The two services get no context argument, so the object reaches them this way. Being per thread,
// it lets several threads run call_frame at once; a service called from a worker thread of the
// module would find null.
thread_local host_object* t_object = nullptr;

void host_get_image_data(pixel_rgba* buffer) {
    const double start = seconds_now();
    host_object* object = t_object;
    ++object->get_calls;
    // Negative sides count as 0, and the copy stops at the pixels the object has: a 4097x4096
    // object holding 9 pixels gives 9.
    const std::size_t wanted = static_cast<std::size_t>(std::max(object->w, 0)) *
                               static_cast<std::size_t>(std::max(object->h, 0));
    std::copy_n(object->picture.begin(), std::min(wanted, object->picture.size()), buffer);
    object->service_seconds += seconds_now() - start;
}

void host_set_image_data(const pixel_rgba* buffer, int width, int height) {
    const double start = seconds_now();
    host_object* object = t_object;
    ++object->set_calls;
    object->w = width;
    object->h = height;
    const std::size_t count =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (buffer != nullptr)
        object->picture.assign(buffer, buffer + count);
    else
        object->picture.assign(count, pixel_rgba{});
    object->service_seconds += seconds_now() - start;
}

}  // namespace

bool load_plugin(const std::wstring& path, loaded_plugin* plugin) {
    *plugin = loaded_plugin{};
    plugin->module = LoadLibraryW(path.c_str());
    if (plugin->module == nullptr) return false;
    auto get_table = reinterpret_cast<const unsigned char* (*)()>(
        reinterpret_cast<void*>(GetProcAddress(plugin->module, "GetFilterPluginTable")));
    plugin->uninitialize = reinterpret_cast<void (*)()>(
        reinterpret_cast<void*>(GetProcAddress(plugin->module, "UninitializePlugin")));
    if (get_table == nullptr) return false;
    plugin->table = get_table();
    if (plugin->table == nullptr) return false;
    plugin->proc_video = field_at<bool (*)(void*)>(plugin->table, 40);
    auto* const* items = field_at<unsigned char* const*>(plugin->table, TABLE_ITEMS);
    for (int i = 0; items != nullptr && items[i] != nullptr && i < MAX_ITEMS; ++i)
        plugin->items.push_back(items[i]);
    return true;
}

void unload_plugin(loaded_plugin* plugin) {
    // Has to come before FreeLibrary, which may unmap the code this pointer leads to.
    if (plugin->uninitialize != nullptr) plugin->uninitialize();
    if (plugin->module != nullptr) FreeLibrary(plugin->module);
    *plugin = loaded_plugin{};
}

std::wstring text_at(const unsigned char* record, std::size_t offset) {
    const auto* text = field_at<const wchar_t*>(record, offset);
    return text == nullptr ? L"(null)" : text;
}

// The value is a 4-byte int here but an 8-byte double in set_track, at the same offset; the wrong
// setter for an item's type would leave a value the module misreads.
void set_choice(const loaded_plugin& plugin, int item, int value) {
    set_field_at(plugin.items[static_cast<std::size_t>(item)], ITEM_VALUE, value);
}

void set_track(const loaded_plugin& plugin, int item, double value) {
    set_field_at(plugin.items[static_cast<std::size_t>(item)], ITEM_VALUE, value);
}

bool call_frame(const loaded_plugin& plugin, host_object* object, call_faults faults) {
    alignas(8) unsigned char scene[SCENE_BYTES] = {};
    alignas(8) unsigned char object_record[OBJECT_BYTES] = {};
    alignas(8) unsigned char record[RECORD_BYTES];
    std::memset(record, UNREAD_FIELDS, sizeof record);
    set_field_at(object_record, OBJECT_ID, object->id);
    set_field_at(object_record, OBJECT_WIDTH, object->w);
    set_field_at(object_record, OBJECT_HEIGHT, object->h);
    void (*get)(pixel_rgba*) = faults.null_get ? nullptr : host_get_image_data;
    void (*set)(const pixel_rgba*, int, int) = faults.null_set ? nullptr : host_set_image_data;
    set_field_at(record, RECORD_SCENE, static_cast<void*>(scene));
    set_field_at(record, RECORD_OBJECT,
                 faults.null_object ? nullptr : static_cast<void*>(object_record));
    set_field_at(record, RECORD_GET, get);
    set_field_at(record, RECORD_SET, set);
    // Set just before the call and cleared just after, so the services have an object only while
    // the module is running a frame.
    t_object = object;
    const bool result = plugin.proc_video(faults.null_record ? nullptr : record);
    t_object = nullptr;
    return result;
}
