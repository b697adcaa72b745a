// What the successor sees of the module: the plug-in table and the
// functions it looks up by name.
#pragma once

#include "host2/plugin_api.h"

extern "C" {
__declspec(dllexport) filter_plugin_table* GetFilterPluginTable();
// Stops the module's worker threads and releases the memory frames keep.
__declspec(dllexport) void UninitializePlugin();
}
