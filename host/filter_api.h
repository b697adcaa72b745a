// The AviUtl filter plug-in interface as this module uses it: the host's
// records with the field order, types and sizes of its 32-bit interface.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/pixel_yc.h"

#ifdef _WIN32
#include <windows.h>
#else
// Stand-ins for the Windows handle and message types of the callbacks.
typedef void* HWND;
typedef void* HINSTANCE;
typedef unsigned int UINT;
// Both message parameters are as wide as a pointer, WPARAM unsigned and LPARAM signed as on
// Windows, so a pointer carried in one survives a 64-bit build.
typedef std::uintptr_t WPARAM;
typedef std::intptr_t LPARAM;
// An int rather than bool: it keeps the four bytes the callbacks return on Windows, and callers
// may compare with an exact value, as the frame fuzzer does when it wants 1 from func_update.
typedef int BOOL;
typedef void* HFONT;
#endif


// Declared ahead because the two records refer to each other: EXFUNC's filter_window_update takes
// a FILTER*, while FILTER holds an EXFUNC*.
struct FILTER;

// On the 32-bit host this is 26 fields of four bytes with no padding, 104 in all. A field added,
// dropped or moved shifts everything after it, and the host would still fill in the old places.
struct FILTER_PROC_INFO {
    int flag;
    PIXEL_YC* ycp_edit;
    PIXEL_YC* ycp_temp;
    // The size in use, kept apart from the capacity in max_w and max_h. The frame fuzzer picks the
    // two pairs independently, negative and near-INT_MAX capacities included, so code reading this
    // record must not assume that w lies within max_w or h within max_h.
    int w, h;
    int max_w, max_h;
    int frame;
    int frame_n;
    int org_w, org_h;
    short* audiop;
    int audio_n;
    int audio_ch;
    void* pixelp;
    // The handle that services such as is_saving and get_sys_info take. FILTER has no such field,
    // so code called with only a FILTER* cannot get it from there.
    void* editp;
    int yc_size;
    int line_size;
    int reserve[8];
};

// What the host tells of itself (get_sys_info).
struct SYS_INFO {
    int flag;
    char* info;  // the host's version text
    int filter_n;
    int min_w, min_h;
    int max_w, max_h;
    int max_frame;
    char* edit_name;
    char* project_name;
    char* output_name;
    int vram_w, vram_h;
    int vram_yc_size;
    int vram_line_size;
    HFONT hfont;
    int build;  // the host's build number, larger for newer versions
    // Part of the size the host expects: 17 fields and these two make 19 times 4 = 76 bytes. The
    // record is filled through a pointer, so it must not be declared shorter even though nothing
    // here names these values.
    int reserve[2];
};

// One worker's share of a job run by exec_multi_thread_func: thread_id runs
// from 0 to thread_num - 1.
typedef void (*MULTI_THREAD_FUNC)(int thread_id, int thread_num, void* param1, void* param2);

// The caller provides the record and the host writes into it through sip, which is why the size of
// SYS_INFO is pinned below as well as its offsets.
typedef BOOL (*get_sys_info_fn)(void* editp, SYS_INFO* sip);
// Calls func once on each of the host's worker threads and returns when
// all have returned.
typedef BOOL (*exec_multi_thread_func_fn)(MULTI_THREAD_FUNC func, void* param1, void* param2);

// The host's service table. Only is_saving, filter_window_update,
// get_sys_info and exec_multi_thread_func are called; the others are
// declared so that those sit at their positions. Older hosts have a shorter
// table: exec_multi_thread_func is read only once get_sys_info has shown a
// host new enough to have it.
struct EXFUNC {
    // Slot 0. Entries typed void* serve as spacers: a function pointer is equally wide on these
    // platforms, so just their number and order matter. Giving one its real signature is harmless,
    // while removing or inserting one makes every later call jump through the wrong slot.
    void* get_ycp_ofs;
    void* get_ycp;
    void* get_pixelp;
    void* get_audio;
    BOOL (*is_editing)(void* editp);
    // Slot 5, at byte 5 * 4 = 20 on the 32-bit host. It takes the editp of the current call, not
    // the FILTER*.
    BOOL (*is_saving)(void* editp);
    void* get_frame;
    void* get_frame_n;
    void* get_frame_size;
    void* set_frame;
    void* set_frame_n;
    void* copy_frame;
    void* copy_video;
    void* copy_audio;
    void* copy_clip;
    void* paste_clip;
    void* get_frame_status;
    void* set_frame_status;
    void* is_saveframe;
    void* is_keyframe;
    void* is_recompress;
    // Slot 21, byte 84. Unlike is_saving it takes the filter itself. The frame fuzzer counts these
    // calls around func_update and accepts exactly one more.
    BOOL (*filter_window_update)(FILTER* fp);
    void* is_filter_window_disp;
    void* get_file_info;
    void* get_config_name;
    void* is_filter_active;
    void* get_pixel_filtered;
    void* get_audio_filtered;
    void* get_select_frame;
    void* set_select_frame;
    void* rgb2yc;
    void* yc2rgb;
    void* dlg_get_load_name;
    void* dlg_get_save_name;
    void* ini_load_int;
    void* ini_save_int;
    void* ini_load_str;
    void* ini_save_str;
    void* get_source_file_info;
    void* get_source_video_number;
    // Slot 40, byte 160. It comes before exec_multi_thread_func in the table and has to be called
    // before that entry is even read, since the build it reports decides whether the entry exists.
    get_sys_info_fn get_sys_info;
    void* get_filterp;
    void* get_ycp_filtering;
    void* get_audio_filtering;
    void* set_ycp_filtering_cache_size;
    void* get_ycp_filtering_cache;
    void* get_ycp_source_cache;
    void* get_disp_pixelp;
    void* get_pixel_source;
    void* get_pixel_filtered_ex;
    void* get_ycp_filtering_cache_ex;
    // Slot 51, byte 204. On an older host this lies past the end of the table, so even comparing
    // it with null is a read out of bounds unless the build was checked first. For the same reason
    // the table must be used through the host's pointer and not copied whole.
    exec_multi_thread_func_fn exec_multi_thread_func;
    void* create_yc;
    void* delete_yc;
    void* load_image;
    void* resize_yc;
    void* copy_yc;
    void* draw_text;
    void* avi_file_open;
    void* avi_file_close;
    void* avi_file_read_video;
    void* avi_file_read_audio;
    void* avi_file_get_video_pixelp;
    void* get_avi_file_filter;
    void* avi_file_read_audio_sample;
    void* avi_file_set_audio_sample_rate;
    void* get_frame_status_table;
    void* set_undo;
    void* add_menu_item;
    void* edit_open;
    void* edit_close;
    void* edit_output;
    void* set_config;
    int reserve[7];
};

// These types name no calling convention and so take the compiler's default. Host and module must
// agree on it: on 32-bit Windows a build option that changes the default would leave the stack
// unbalanced after a call.
typedef BOOL (*filter_proc_fn)(FILTER* fp, FILTER_PROC_INFO* fpip);
typedef BOOL (*filter_init_fn)(FILTER* fp);
typedef BOOL (*filter_exit_fn)(FILTER* fp);
// The frame fuzzer requires a return of 1 here, along with the clamped mode's name in
// track_name[0].
typedef BOOL (*filter_update_fn)(FILTER* fp, int status);
// Not a Win32 window procedure: it returns BOOL and takes two more arguments, so it cannot be
// registered with a window class. The editp argument matters because FILTER does not carry one.
typedef BOOL (*filter_wndproc_fn)(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                  void* editp, FILTER* fp);

// FILTER and FILTER_DLL share one layout: the host builds its FILTER from
// the module's table and fills in track, check, exfunc, hwnd and the rest.
#define DOTMAG_FILTER_FIELDS                                                           \
    int flag;                                                                          \
    int x, y;                                                                          \
    char* name;                                                                        \
    int track_n;                                                                       \
    char** track_name;                                                                 \
    int* track_default;                                                                \
    int* track_s;                                                                      \
    int* track_e;                                                                      \
    int check_n;                                                                       \
    char** check_name;                                                                 \
    int* check_default;                                                                \
    filter_proc_fn func_proc;                                                          \
    filter_init_fn func_init;                                                          \
    filter_exit_fn func_exit;                                                          \
    filter_update_fn func_update;                                                      \
    filter_wndproc_fn func_WndProc;                                                    \
    int* track;                                                                        \
    int* check;                                                                        \
    void* ex_data_ptr;                                                                 \
    int ex_data_size;                                                                  \
    char* information;                                                                 \
    void* func_save_start;                                                             \
    void* func_save_end;                                                               \
    EXFUNC* exfunc;                                                                    \
    HWND hwnd;                                                                         \
    HINSTANCE dll_hinst;                                                               \
    void* ex_data_def;                                                                 \
    void* func_is_saveframe;                                                           \
    void* func_project_load;                                                           \
    void* func_project_save;                                                           \
    void* func_modify_title;                                                           \
    char* dll_path;                                                                    \
    int reserve[2];

// Expanding one macro in both records keeps them from drifting apart. They remain unrelated types
// to the compiler, so a pointer to one does not convert to the other without a cast.
struct FILTER {
    DOTMAG_FILTER_FIELDS
};

// The names, defaults and ranges are pointers to arrays, so copying this record copies just the
// pointers. That is why the frame fuzzer, before it scribbles over the table, saves the name and
// range arrays separately from the struct.
struct FILTER_DLL {
    DOTMAG_FILTER_FIELDS
};

#undef DOTMAG_FILTER_FIELDS

// Each flag is a single bit, to be combined with | in the flag field.
constexpr int FILTER_FLAG_ACTIVE = 0x00000001;
constexpr int FILTER_FLAG_ALWAYS_ACTIVE = 0x00000004;
constexpr int FILTER_FLAG_CONFIG_POPUP = 0x00000008;
constexpr int FILTER_FLAG_CONFIG_CHECK = 0x00000010;
constexpr int FILTER_FLAG_CONFIG_RADIO = 0x00000020;
constexpr int FILTER_FLAG_EX_DATA = 0x00000400;
constexpr int FILTER_FLAG_EX_INFORMATION = 0x00040000;
// Bit 30, the highest that a 32-bit int holds as a positive value.
constexpr int FILTER_FLAG_MAIN_MESSAGE = 0x40000000;

#if defined(_WIN32) && !defined(_WIN64)
// The host reads these records by offset: pin every field the module touches.
static_assert(sizeof(PIXEL_YC) == 6, "PIXEL_YC layout");
static_assert(offsetof(PIXEL_YC, cb) == 2 && offsetof(PIXEL_YC, cr) == 4, "PIXEL_YC layout");
// These numbers hold for four-byte pointers alone, hence the guard: a 64-bit build widens every
// pointer field and moves what follows.
static_assert(sizeof(FILTER_PROC_INFO) == 104, "FILTER_PROC_INFO size");
static_assert(offsetof(FILTER_PROC_INFO, ycp_edit) == 4, "FILTER_PROC_INFO layout");
static_assert(offsetof(FILTER_PROC_INFO, ycp_temp) == 8, "FILTER_PROC_INFO layout");
static_assert(offsetof(FILTER_PROC_INFO, w) == 12, "FILTER_PROC_INFO layout");
static_assert(offsetof(FILTER_PROC_INFO, h) == 16, "FILTER_PROC_INFO layout");
static_assert(offsetof(FILTER_PROC_INFO, max_w) == 20, "FILTER_PROC_INFO layout");
static_assert(offsetof(FILTER_PROC_INFO, max_h) == 24, "FILTER_PROC_INFO layout");
// Fifteen four-byte fields come before editp, and 15 * 4 = 60.
static_assert(offsetof(FILTER_PROC_INFO, editp) == 60, "FILTER_PROC_INFO layout");
static_assert(offsetof(EXFUNC, is_saving) == 20, "EXFUNC layout");
static_assert(offsetof(EXFUNC, filter_window_update) == 84, "EXFUNC layout");
static_assert(offsetof(EXFUNC, get_sys_info) == 160, "EXFUNC layout");
static_assert(offsetof(EXFUNC, exec_multi_thread_func) == 204, "EXFUNC layout");
static_assert(sizeof(SYS_INFO) == 76, "SYS_INFO size");
static_assert(offsetof(SYS_INFO, info) == 4, "SYS_INFO layout");
static_assert(offsetof(SYS_INFO, filter_n) == 8, "SYS_INFO layout");
static_assert(offsetof(SYS_INFO, min_w) == 12, "SYS_INFO layout");
static_assert(offsetof(SYS_INFO, max_w) == 20, "SYS_INFO layout");
static_assert(offsetof(SYS_INFO, max_frame) == 28, "SYS_INFO layout");
static_assert(offsetof(SYS_INFO, edit_name) == 32, "SYS_INFO layout");
static_assert(offsetof(SYS_INFO, output_name) == 40, "SYS_INFO layout");
static_assert(offsetof(SYS_INFO, vram_w) == 44, "SYS_INFO layout");
static_assert(offsetof(SYS_INFO, vram_line_size) == 56, "SYS_INFO layout");
static_assert(offsetof(SYS_INFO, hfont) == 60, "SYS_INFO layout");
// A wrong offset here would misread the host's build, and with it the decision whether
// exec_multi_thread_func may be touched.
static_assert(offsetof(SYS_INFO, build) == 64, "SYS_INFO layout");
// 35 fields of four bytes, the two reserved ones included: 35 * 4 = 140.
static_assert(sizeof(FILTER) == 140 && sizeof(FILTER_DLL) == 140, "FILTER size");
static_assert(offsetof(FILTER, name) == 12, "FILTER layout");
static_assert(offsetof(FILTER, track_n) == 16, "FILTER layout");
static_assert(offsetof(FILTER, track_name) == 20, "FILTER layout");
static_assert(offsetof(FILTER, track_default) == 24, "FILTER layout");
static_assert(offsetof(FILTER, track_s) == 28, "FILTER layout");
static_assert(offsetof(FILTER, track_e) == 32, "FILTER layout");
static_assert(offsetof(FILTER, check_n) == 36, "FILTER layout");
static_assert(offsetof(FILTER, func_proc) == 48, "FILTER layout");
static_assert(offsetof(FILTER, func_exit) == 56, "FILTER layout");
static_assert(offsetof(FILTER, func_update) == 60, "FILTER layout");
static_assert(offsetof(FILTER, func_WndProc) == 64, "FILTER layout");
// 17 * 4 = 68. This is the first field after the five callbacks, so a callback added or lost shows
// up here.
static_assert(offsetof(FILTER, track) == 68, "FILTER layout");
static_assert(offsetof(FILTER, information) == 84, "FILTER layout");
static_assert(offsetof(FILTER, exfunc) == 96, "FILTER layout");
static_assert(offsetof(FILTER, hwnd) == 100, "FILTER layout");
#endif

// Every EXFUNC entry before reserve is one pointer: on any build the
// services the module calls sit at their slots of the host's table.
static_assert(offsetof(EXFUNC, is_saving) == 5 * sizeof(void*), "EXFUNC slot");
static_assert(offsetof(EXFUNC, filter_window_update) == 21 * sizeof(void*), "EXFUNC slot");
static_assert(offsetof(EXFUNC, get_sys_info) == 40 * sizeof(void*), "EXFUNC slot");
// Counted in pointers, the check also works where the byte offsets above are compiled out: slot 51
// is byte 204 with four-byte pointers and 408 with eight-byte ones. A lost entry therefore stops a
// 64-bit or non-Windows build too.
static_assert(offsetof(EXFUNC, exec_multi_thread_func) == 51 * sizeof(void*), "EXFUNC slot");
