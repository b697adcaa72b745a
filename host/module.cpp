/*
 * Fills in the registration table once, during static initialization, and hands out its address
 * after rebuilding the caption map that get_track_value searches for each frame and caption
 * update.
 */
#include "host/module.h"

#include "host/frame_driver.h"
#include "host/track_set.h"

FILTER_DLL filter_table = [] {
    FILTER_DLL t{};
    t.flag = FILTER_FLAG_MAIN_MESSAGE | FILTER_FLAG_EX_INFORMATION;
    t.name = const_cast<char*>(DOTMAG_NAME);
    t.track_n = TRACK_N;
    // Only the arrays' addresses are stored, so track_e's first entry, computed from
    // modes().size(), may be initialized later than this table.
    t.track_name = track_name;
    t.track_default = track_default;
    t.track_s = track_s;
    t.track_e = track_e;
    t.check_n = 0;
    t.func_proc = filter_proc;
    t.func_exit = filter_exit;
    t.func_update = filter_update;
    t.func_WndProc = filter_wndproc;
    t.information = const_cast<char*>(DOTMAG_INFORMATION);
    return t;
}();

FILTER_DLL* GetFilterTable() {
    try {
        build_name_maps();
    } catch (...) {
        // Out of memory: lookups fail with the error box and frames pass through.
    }
    return &filter_table;
}

BOOL filter_exit(FILTER* /*fp*/) {
    release_frame_memory();
    return 1;
}

BOOL filter_wndproc(HWND /*hwnd*/, UINT /*message*/, WPARAM /*wparam*/, LPARAM /*lparam*/,
                    void* /*editp*/, FILTER* /*fp*/) {
    return 0;
}

// A null old_path and an empty one give the same text; module_directory must not be null.
std::string path_assignment(const char* old_path, const char* module_directory) {
    std::string text = "PATH=";
    if (old_path != nullptr) text += old_path;
    text += ';';
    text += module_directory;
    return text;
}
