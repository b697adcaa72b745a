#include "host2/plugin.h"

#include "host2/proc_video.h"
#include "host2/settings.h"
#include "host2/texts.h"

namespace {

// A video filter effect that may change the picture's size (so not a
// filter object), with no per-instance data.
filter_plugin_table plugin_table = {
    PLUGIN_FLAG_VIDEO, TEXT2_NAME, nullptr, TEXT2_INFORMATION, setting_items, proc_video_frame,
    nullptr,           nullptr,    nullptr,
};

}  // namespace

filter_plugin_table* GetFilterPluginTable() { return &plugin_table; }

void UninitializePlugin() { release_frame_state(); }
