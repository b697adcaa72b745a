/*
 * Plays the editor's part for the module under test: it loads the module, hands it a filter record
 * with host services, runs a settings window and tallies the check results. load_module,
 * request_table and attach_filter are called in that order; from then on the window procedure
 * passes messages to the module, while the service callbacks count their calls in g_host. A second
 * thread looks for dialog boxes, notes their text and closes them. It shares its lists with the
 * test thread under one lock, so start_box_watcher comes before the other box functions and
 * stop_box_watcher after them.
 */
#include "tests/e2e/winhost_support.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

host_state g_host;

namespace {

int g_passed = 0;
int g_failed = 0;

constexpr char SETTINGS_CLASS[] = "dotmag_e2e_settings";
constexpr char DIALOG_CLASS[] = "#32770";
// The message box's text control has this id on Windows and on Wine.
constexpr int MESSAGE_TEXT_ID = 0xFFFF;
constexpr int MAX_TRACKS = 64;

// While this is null, as during window creation, messages get only the default handling.
FILTER* g_attached = nullptr;
std::vector<HWND> g_labels;

CRITICAL_SECTION g_box_lock;
std::vector<seen_box> g_boxes;
// Handles already recorded. forget_boxes leaves them in place, so a box that is still closing is
// not recorded a second time.
std::vector<HWND> g_closed_boxes;
HANDLE g_watcher = nullptr;
volatile LONG g_stop_watching = 0;

BOOL host_is_saving(void* /*editp*/) {
    InterlockedIncrement(&g_host.saving_queries);
    return g_host.saving ? TRUE : FALSE;
}

// As the editor does: redraw the settings window with the current captions.
BOOL host_filter_window_update(FILTER* fp) {
    ++g_host.window_updates;
    g_host.last_updated = fp;
    show_track_captions(fp);
    return TRUE;
}

// Default handling follows whatever the module answers; a nonzero answer is only counted.
LRESULT CALLBACK settings_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (g_attached != nullptr && g_attached->func_WndProc != nullptr) {
        ++g_host.forwarded_messages;
        if (g_attached->func_WndProc(window, message, wparam, lparam, nullptr, g_attached) != 0)
            ++g_host.nonzero_answers;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

bool already_closed(HWND box) {
    for (HWND closed : g_closed_boxes)
        if (closed == box) return true;
    return false;
}

BOOL CALLBACK close_if_dialog(HWND window, LPARAM /*unused*/) {
    char class_name[64] = {};
    GetClassNameA(window, class_name, sizeof class_name);
    // TRUE keeps EnumWindows going to the next window, so one sweep can close several boxes.
    if (std::strcmp(class_name, DIALOG_CLASS) != 0 || !IsWindowVisible(window)) return TRUE;
    EnterCriticalSection(&g_box_lock);
    if (!already_closed(window)) {
        char text[8192] = {};
        GetDlgItemTextA(window, MESSAGE_TEXT_ID, text, sizeof text);
        g_boxes.push_back({window_text(window), text, GetWindow(window, GW_OWNER)});
        g_closed_boxes.push_back(window);
    }
    LeaveCriticalSection(&g_box_lock);
    // Posted on every sweep that still finds the box, even if it is already recorded. Posting does
    // not wait for the box to react.
    PostMessageA(window, WM_COMMAND, IDOK, 0);
    return TRUE;
}

DWORD WINAPI watch_boxes(void* /*unused*/) {
    // Comparing and exchanging 0 with 0 reads the flag atomically and leaves it unchanged.
    while (InterlockedCompareExchange(&g_stop_watching, 0, 0) == 0) {
        EnumWindows(close_if_dialog, 0);
        Sleep(20);
    }
    return 0;
}

}  // namespace

void check(bool ok, const char* format, ...) {
    ok ? ++g_passed : ++g_failed;
    std::printf("%s ", ok ? "PASS" : "FAIL");
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::printf("\n");
    // Flushed line by line, so the results printed so far survive a crash of the process.
    std::fflush(stdout);
}

int checks_passed() { return g_passed; }
int checks_failed() { return g_failed; }

std::string full_folder(const std::string& folder) {
    char full[MAX_PATH] = {};
    GetFullPathNameA(folder.c_str(), MAX_PATH, full, nullptr);
    // Trailing backslashes go, so load_module can append its own: "C:\plug\" and "C:\plug" give
    // the same path.
    std::string path = full;
    while (!path.empty() && path.back() == '\\') path.pop_back();
    return path;
}

bool load_module(const std::string& folder, loaded_filter* f) {
    f->module = LoadLibraryA((full_folder(folder) + "\\dotmag.auf").c_str());
    if (f->module == nullptr) return false;
    const FARPROC entry = GetProcAddress(f->module, "GetFilterTable");
    f->get_filter_table =
        reinterpret_cast<get_filter_table_fn>(reinterpret_cast<void (*)()>(entry));
    return f->get_filter_table != nullptr;
}

bool request_table(loaded_filter* f, HWND settings_window) {
    f->table = f->get_filter_table();
    // The counts are checked before they serve as an array length and a vector size below.
    if (f->table == nullptr || f->table->track_n < 0 || f->table->track_n > MAX_TRACKS ||
        f->table->check_n < 0 || f->table->check_n > MAX_TRACKS)
        return false;
    static_assert(sizeof(FILTER) == sizeof(FILTER_DLL), "the editor copies the table");
    // The callbacks get this copy, while f->table still points at the module's own record, so
    // tests can compare the two.
    std::memcpy(&f->filter, f->table, sizeof f->filter);
    f->track.assign(f->table->track_default, f->table->track_default + f->table->track_n);
    // One element more than needed, so data() points at real storage even with no check boxes.
    f->check.assign(f->table->check_n + 1, 0);
    set_services(f, service_offer{"a current host", 3, CURRENT_HOST_BUILD, true, false});
    // These pointers lead into *f itself, so f must stay where it is and its vectors must keep
    // their size while the module uses the record.
    f->filter.track = f->track.data();
    f->filter.check = f->check.data();
    f->filter.exfunc = &f->exfunc;
    f->filter.hwnd = settings_window;
    f->filter.dll_hinst = f->module;
    return true;
}

void set_services(loaded_filter* f, const service_offer& offer) {
    // Clearing first keeps slots of an earlier offer from lingering. The record's exfunc pointer
    // stays valid, because the table is refilled in place.
    f->exfunc = EXFUNC{};
    offer_services(&f->exfunc, offer);
    f->exfunc.is_saving = host_is_saving;
    f->exfunc.filter_window_update = host_filter_window_update;
}

void unload_module(loaded_filter* f) {
    if (f->module != nullptr) FreeLibrary(f->module);
    f->module = nullptr;
    f->get_filter_table = nullptr;
    f->table = nullptr;
}

HWND create_settings_window(int track_labels) {
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = settings_procedure;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.lpszClassName = SETTINGS_CLASS;
    RegisterClassA(&window_class);
    HWND window = CreateWindowA(SETTINGS_CLASS, "dotmag", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                CW_USEDEFAULT, CW_USEDEFAULT, 320, 200, nullptr, nullptr,
                                window_class.hInstance, nullptr);
    for (int i = 0; i < track_labels && window != nullptr; ++i)
        g_labels.push_back(CreateWindowA("STATIC", "", WS_CHILD | WS_VISIBLE, 8, 8 + 24 * i, 200,
                                         20, window, nullptr, window_class.hInstance, nullptr));
    return window;
}

// Pass null before unloading the module; otherwise the window procedure would call into code that
// is gone.
void attach_filter(FILTER* fp) { g_attached = fp; }

void show_track_captions(const FILTER* fp) {
    // Stops at the shorter of the two lists, so extra tracks or extra labels are left alone.
    for (int i = 0; i < fp->track_n && i < static_cast<int>(g_labels.size()); ++i)
        SetWindowTextA(g_labels[i], fp->track_name[i]);
}

HWND track_label(int index) {
    return index < static_cast<int>(g_labels.size()) ? g_labels[index] : nullptr;
}

std::string window_text(HWND window) {
    char text[1024] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::wstring window_text_wide(HWND window) {
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, sizeof text / sizeof text[0]);
    return text;
}

std::string process_path() {
    // This size counts the terminating null and the second call's result does not: "C:\a" gives 5,
    // then 4, and the resize drops the null.
    const DWORD size = GetEnvironmentVariableA("PATH", nullptr, 0);
    if (size == 0) return "";
    std::string text(size, '\0');
    const DWORD length = GetEnvironmentVariableA("PATH", text.data(), size);
    text.resize(length);
    return text;
}

bool crt_has_path() { return std::getenv("PATH") != nullptr; }

// Reads the run-time library's own copy of the environment, which can differ from what
// process_path gets from Windows.
std::string crt_path() {
    const char* value = std::getenv("PATH");
    return value == nullptr ? "" : value;
}

void start_box_watcher() {
    InitializeCriticalSection(&g_box_lock);
    g_watcher = CreateThread(nullptr, 0, watch_boxes, nullptr, 0, nullptr);
}

void stop_box_watcher() {
    InterlockedExchange(&g_stop_watching, 1);
    // The lock may be deleted only once the thread has ended, since a last sweep can still enter
    // it.
    WaitForSingleObject(g_watcher, INFINITE);
    CloseHandle(g_watcher);
    DeleteCriticalSection(&g_box_lock);
}

std::vector<seen_box> boxes_seen() {
    EnterCriticalSection(&g_box_lock);
    // Copied under the lock, so the caller can read the result while the watcher goes on adding
    // boxes.
    std::vector<seen_box> copy = g_boxes;
    LeaveCriticalSection(&g_box_lock);
    return copy;
}

void forget_boxes() {
    EnterCriticalSection(&g_box_lock);
    g_boxes.clear();
    LeaveCriticalSection(&g_box_lock);
}
