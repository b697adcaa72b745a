// What the test host does in the editor's place: it loads a filter module
// from a folder and builds the filter's FILTER record from its table, owns
// the settings window with one label per track, supplies the two host
// services, and closes every message box that appears.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "host/filter_api.h"
#include "tests/e2e/winhost_threads.h"

// Prints PASS or FAIL with the text and counts the outcome.
void check(bool ok, const char* format, ...) __attribute__((format(printf, 2, 3)));
int checks_passed();
int checks_failed();

// The host's side of EXFUNC: what is_saving answers, and what
// filter_window_update has been asked.
struct host_state {
    bool saving = false;
    LONG saving_queries = 0;
    int window_updates = 0;
    FILTER* last_updated = nullptr;
    int forwarded_messages = 0;
    int nonzero_answers = 0;
};
extern host_state g_host;

typedef FILTER_DLL*(__stdcall* get_filter_table_fn)();

// A module loaded from a folder, with the FILTER record that the editor
// builds from its table: the table's fields taken over (track_name, track_s
// and track_e among them), track values at their defaults, EXFUNC, settings
// window and module handle filled in.
struct loaded_filter {
    HMODULE module = nullptr;
    get_filter_table_fn get_filter_table = nullptr;
    FILTER_DLL* table = nullptr;
    FILTER filter{};
    EXFUNC exfunc{};
    std::vector<int> track;
    std::vector<int> check;
};

// The folder's full path, without a trailing backslash.
std::string full_folder(const std::string& folder);
// LoadLibrary of folder\dotmag.auf and GetProcAddress of GetFilterTable.
bool load_module(const std::string& folder, loaded_filter* f);
// GetFilterTable, and the FILTER record built from the table it returns,
// its services those of a current host with three workers.
bool request_table(loaded_filter* f, HWND settings_window);
// The filter's service table as the offer has it, with is_saving and
// filter_window_update.
void set_services(loaded_filter* f, const service_offer& offer);
void unload_module(loaded_filter* f);

// The settings window; its procedure hands every message to the filter's
// func_WndProc once a filter is attached.
HWND create_settings_window(int track_labels);
void attach_filter(FILTER* fp);
// Writes each track's caption into its label, as the editor draws them.
void show_track_captions(const FILTER* fp);
HWND track_label(int index);
std::string window_text(HWND window);
std::wstring window_text_wide(HWND window);

// The environment as the process and the C run-time see it.
std::string process_path();
bool crt_has_path();
std::string crt_path();

// A second thread that finds every dialog box, notes its title, text and
// owner, and closes it with OK.
struct seen_box {
    std::string title;
    std::string text;
    HWND owner;
};
void start_box_watcher();
void stop_box_watcher();
std::vector<seen_box> boxes_seen();
void forget_boxes();
