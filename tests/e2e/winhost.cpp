// End-to-end run of the real module in a 32-bit Windows process, as the
// editor runs it: loaded from a folder, its FILTER record built from the
// registration table, a real settings window, the callbacks called.
// Usage: winhost PLUGIN_FOLDER SECOND_FOLDER REFERENCE_FILE GOLDEN_PICTURES
// Both folders hold a copy of dotmag.auf; the reference file holds the
// portable build's output for the sample frames, the golden pictures file
// the pictures of the golden frames.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/e2e/frame_cases.h"
#include "tests/e2e/winhost_support.h"
#include "tests/golden/golden_frames.h"
#include "tests/host_cells.h"

namespace {

constexpr char MODE[] = "\x83\x82\x81\x5b\x83\x68";         // モード
constexpr char TOLERANCE_Y[] = "\x8b\x96\x97\x65Y";        // 許容Y
constexpr char TOLERANCE_CB[] = "\x8b\x96\x97\x65" "Cb";   // 許容Cb
constexpr char TOLERANCE_CR[] = "\x8b\x96\x97\x65" "Cr";   // 許容Cr
constexpr char ERROR_TITLE[] = "\x83\x47\x83\x89\x81\x5b";  // エラー
constexpr char TITLE_PREFIX[] = "dotmag time:";
constexpr const char* MODE_NAMES[] = {"2x",   "scale2x", "hq2x",    "3x",  "scale3x",
                                      "hq3x", "4x",      "scale4x", "hq4x"};

bool same_text(const char* a, const char* b) {
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

// A small frame in buffers owned by the caller, for the checks that are
// about the callback rather than the picture.
struct small_frame {
    std::vector<PIXEL_YC> edit, temp;
    FILTER_PROC_INFO info{};
    small_frame(int w, int h, int max_w, int max_h)
        : edit(static_cast<std::size_t>(max_w) * max_h, PIXEL_YC{2048, 100, -100}),
          temp(edit.size(), PIXEL_YC{0, 0, 0}) {
        info.ycp_edit = edit.data();
        info.ycp_temp = temp.data();
        info.w = w;
        info.h = h;
        info.max_w = max_w;
        info.max_h = max_h;
    }
};

BOOL process(loaded_filter* f, int mode, FILTER_PROC_INFO* info) {
    f->track[0] = mode;
    return f->filter.func_proc(&f->filter, info);
}

bool exchanged(const small_frame& frame) {
    return frame.info.ycp_edit == frame.temp.data() && frame.info.ycp_temp == frame.edit.data();
}

bool is_time_title(const std::string& title) {
    const std::size_t prefix = std::strlen(TITLE_PREFIX);
    if (title.compare(0, prefix, TITLE_PREFIX) != 0 || title.size() == prefix) return false;
    for (std::size_t i = prefix; i < title.size(); ++i)
        if (title[i] < '0' || title[i] > '9') return false;
    return true;
}

void check_table(const FILTER_DLL* t) {
    check(t->flag == 0x40040000, "table flag is 0x%08x", static_cast<unsigned>(t->flag));
    check(same_text(t->name, "dotmag"), "table name is dotmag");
    check(t->track_n == 4, "table has %d tracks", t->track_n);
    if (t->track_n != 4) return;
    const char* captions[] = {MODE, TOLERANCE_Y, TOLERANCE_CB, TOLERANCE_CR};
    const int defaults[] = {1, 256, 256, 256}, lows[] = {1, 0, 0, 0},
              highs[] = {9, 4096, 4096, 4096};
    for (int i = 0; i < 4; ++i) {
        check(same_text(t->track_name[i], captions[i]), "track %d caption", i);
        check(t->track_default[i] == defaults[i] && t->track_s[i] == lows[i] &&
                  t->track_e[i] == highs[i],
              "track %d default %d, range %d..%d", i, t->track_default[i], t->track_s[i],
              t->track_e[i]);
    }
    check(t->check_n == 0, "table has no check boxes");
    check(t->func_proc != nullptr && t->func_exit != nullptr && t->func_update != nullptr &&
              t->func_WndProc != nullptr,
          "table names func_proc, func_exit, func_update and func_WndProc");
    check(same_text(t->information, "dotmagver0.01"), "table information is dotmagver0.01");

    check(other_fields_are_zero(*t), "every other table field is zero");
}

// The captions as the user reads them: in the Japanese code page the
// Shift_JIS bytes are these characters.
void check_captions_on_screen(const FILTER* fp) {
    const wchar_t* shown[] = {L"\u30e2\u30fc\u30c9", L"\u8a31\u5bb9Y", L"\u8a31\u5bb9" L"Cb",
                              L"\u8a31\u5bb9" L"Cr"};
    show_track_captions(fp);
    for (int i = 0; i < 4; ++i)
        check(window_text_wide(track_label(i)) == shown[i], "track %d label reads as Japanese", i);
}

// Loads of the two copies: each appends ";" and its folder to PATH, a
// reload appends again, and a process without PATH still loads.
void check_path_on_loads(const std::string& first_folder, const std::string& second_folder,
                         const std::string& path_before_first_load) {
    const std::string first = full_folder(first_folder), second = full_folder(second_folder);
    const std::string after_first = path_before_first_load + ";" + first;
    check(process_path() == after_first, "PATH after the first load is the old PATH;%s (got %s)",
          first.c_str(), process_path().c_str());
    check(crt_path() == after_first, "the run-time library's PATH agrees");

    loaded_filter copy;
    check(load_module(second_folder, &copy), "a copy loads from a second folder");
    const std::string after_copy = after_first + ";" + second;
    check(process_path() == after_copy, "the copy appends its own folder (got %s)",
          process_path().c_str());
    unload_module(&copy);
    check(load_module(second_folder, &copy), "the copy loads again");
    check(process_path() == after_copy + ";" + second, "a second load appends the folder again");
    unload_module(&copy);

    _putenv("PATH=");  // removes the variable
    check(!crt_has_path(), "PATH removed");
    check(load_module(second_folder, &copy), "a process without PATH loads the module");
    check(process_path() == ";" + second, "without PATH the module sets ;%s (got %s)",
          second.c_str(), process_path().c_str());
    unload_module(&copy);
    _putenv(("PATH=" + after_first).c_str());
}

void check_frames_against_reference(loaded_filter* f, const char* reference_file,
                                    const char* host) {
    std::vector<std::vector<unsigned char>> expected;
    const bool read = read_outputs(reference_file, &expected);
    const std::vector<frame_case> cases = frame_cases();
    check(read && expected.size() == cases.size(), "reference file %s holds %d cases",
          reference_file, static_cast<int>(cases.size()));
    if (!read || expected.size() != cases.size()) return;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string difference =
            output_difference(cases[i], expected[i], run_frame_case(&f->filter, nullptr, cases[i]));
        check(difference.empty(), "%s, %s: identical to the portable build%s%s", host,
              describe(cases[i]).c_str(), difference.empty() ? "" : ": ", difference.c_str());
    }
    for (int i = 0; i < 4; ++i) f->track[i] = f->table->track_default[i];
}

// Current hosts with several worker counts, and hosts that must never be
// asked for workers: too old, or without get_sys_info.
constexpr service_offer OFFERS[] = {
    {"1 worker", 1, CURRENT_HOST_BUILD, true, false},
    {"2 workers", 2, CURRENT_HOST_BUILD, true, false},
    {"3 workers", 3, CURRENT_HOST_BUILD, true, false},
    {"8 workers", 8, CURRENT_HOST_BUILD, true, false},
    {"build 9000", 8, 9000, true, true},
    {"build 10000 (1.00)", 8, 10000, true, true},
    {"no get_sys_info", 8, CURRENT_HOST_BUILD, false, true},
};

// The module's calls of exec_multi_thread_func: one a frame for its
// pieces, and before the first frame after func_exit one that counts the
// workers.
void check_frames_on_every_host(loaded_filter* f, const char* reference_file) {
    const LONG frames = static_cast<LONG>(frame_cases().size());
    const LONG runs = frames + 1;
    for (const service_offer& offer : OFFERS) {
        set_services(f, offer);
        check(f->filter.func_exit(&f->filter) == 1, "%s: func_exit returns 1", offer.name);
        forget_service_calls();
        const LONG saving_queries = g_host.saving_queries;
        check_frames_against_reference(f, reference_file, offer.name);
        const service_calls calls = service_calls_seen();
        const bool served = offer.has_sys_info && !offer.threads_forbidden;
        check(calls.get_sys_info == (offer.has_sys_info ? frames : 0),
              "%s: get_sys_info %s (%ld calls)", offer.name,
              offer.has_sys_info ? "once a frame" : "not offered", calls.get_sys_info);
        check(calls.exec_multi_thread_func == (served ? runs : 0) && calls.forbidden == 0,
              "%s: exec_multi_thread_func %s (%ld calls, %ld where forbidden)", offer.name,
              served ? "once a frame and once to count the workers" : "never called",
              calls.exec_multi_thread_func, calls.forbidden);
        if (served)
            check(calls.fewest_threads == offer.workers,
                  "%s: every call's shares ran on %d distinct threads (fewest %ld)", offer.name,
                  offer.workers, calls.fewest_threads);
        check(g_host.saving_queries - saving_queries == frames && calls.other == 0,
              "%s: is_saving once a frame and no other service (%ld others, last slot %ld)",
              offer.name, calls.other, calls.other_slot);
    }
    set_services(f, OFFERS[2]);
}

// With the shares of each call run one after another, each on its own
// thread, the first share of a frame's last call, on a host's thread,
// claims every piece of the frame and writes all of the picture, and the
// shares after it find nothing left: the pieces run on the host's threads.
void check_pieces_on_threads(loaded_filter* f) {
    constexpr int workers = 8;
    set_services(f, service_offer{"8 workers in turn", workers, CURRENT_HOST_BUILD, true, false});
    for (int mode = 1; mode <= 9; ++mode) {
        small_frame frame(37, 29, 150, 120);
        for (std::size_t i = 0; i < frame.edit.size(); ++i)
            frame.edit[i] = PIXEL_YC{static_cast<short>(i * 37 % 4096 / 512 * 512), 0, 0};
        for (PIXEL_YC& cell : frame.temp) cell = SENTINEL;
        watch_shares(frame.temp.data(), frame.temp.size());
        const BOOL result = process(f, mode, &frame.info);
        const std::vector<share_writes> writes = last_share_writes();
        watch_shares(nullptr, 0);
        std::size_t later = 0;
        std::vector<DWORD> threads;
        for (const share_writes& w : writes) {
            if (&w != &writes.front()) later += w.cells_changed;
            bool seen = false;
            for (DWORD t : threads) seen = seen || t == w.thread_id;
            if (!seen) threads.push_back(w.thread_id);
        }
        const std::size_t picture = static_cast<std::size_t>(frame.info.w) * frame.info.h;
        const std::size_t first = writes.empty() ? 0 : writes.front().cells_changed;
        check(result == 1 && writes.size() == workers && threads.size() == workers &&
                  first == picture && later == 0,
              "mode %d at %d workers on %d threads: the first share wrote the picture (%d of %d "
              "cells), the later ones %d cells",
              mode, workers, static_cast<int>(threads.size()), static_cast<int>(first),
              static_cast<int>(picture), static_cast<int>(later));
    }
}

// Every golden case whose picture the file holds gives the recorded hash;
// the portable build leaves the game frames out only when they are not
// installed and test.sh did not ask for them.
void check_golden_frames(loaded_filter* f, const char* pictures_file) {
    std::vector<golden_picture> pictures;
    const bool read = read_golden_pictures(pictures_file, &pictures);
    check(read && !pictures.empty(), "golden pictures file %s holds %d pictures", pictures_file,
          static_cast<int>(pictures.size()));
    int ran = 0, skipped = 0;
    for (const golden_case& c : golden_cases()) {
        const golden_picture* picture = nullptr;
        for (const golden_picture& p : pictures)
            if (p.name == c.picture) picture = &p;
        if (picture == nullptr) {
            ++skipped;
            continue;
        }
        const golden_result r = run_golden_case(&f->filter, nullptr, c, *picture);
        check(r.result == 1 && r.hash == c.hash,
              "golden frame %s, mode %d, tolerances %d/%d/%d, in %dx%d: hash %016llx", c.picture,
              c.mode, c.tolerance_y, c.tolerance_cb, c.tolerance_cr, c.max_w, c.max_h,
              static_cast<unsigned long long>(r.hash));
        ++ran;
    }
    check(ran > 0, "%d golden frames checked", ran);
    if (skipped > 0) std::printf("SKIPPED %d golden frames whose pictures the file lacks\n", skipped);
    for (int i = 0; i < 4; ++i) f->track[i] = f->table->track_default[i];
}

void check_title(loaded_filter* f, HWND window) {
    SetWindowTextA(window, "dotmag");
    small_frame frame(8, 6, 32, 24);
    check(process(f, 1, &frame.info) == 1 && exchanged(frame), "a frame is processed");
    const std::string title = window_text(window);
    check(is_time_title(title), "the title reads back as dotmag time:N (%s)", title.c_str());

    SetWindowTextA(window, "before saving");
    g_host.saving = true;
    small_frame saved(8, 6, 32, 24);
    check(process(f, 7, &saved.info) == 1 && exchanged(saved) && saved.info.w == 32,
          "a frame while saving is processed");
    check(window_text(window) == "before saving", "the title is unchanged while saving");
    g_host.saving = false;
}

// A mode track whose range the host widened past the modes: that frame
// shows the picture unchanged.
void check_unknown_mode(loaded_filter* f) {
    small_frame frame(5, 4, 16, 16);
    for (int i = 0; i < 16 * 16; ++i) frame.edit[i] = PIXEL_YC{short(i), short(-i), short(3 * i)};
    int* const table_e = f->filter.track_e;
    int widened[4] = {table_e[0] + 1, table_e[1], table_e[2], table_e[3]};
    f->filter.track_e = widened;
    const BOOL result = process(f, widened[0], &frame.info);
    f->filter.track_e = table_e;
    bool unchanged = true;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const PIXEL_YC want = x < 5 && y < 4 ? frame.edit[y * 16 + x] : PIXEL_YC{0, 0, 0};
            const PIXEL_YC got = frame.temp[y * 16 + x];
            unchanged = unchanged && got.y == want.y && got.cb == want.cb && got.cr == want.cr;
        }
    check(result == 1 && exchanged(frame) && frame.info.w == 5 && frame.info.h == 4 && unchanged,
          "a mode past the modes shows the picture unchanged");
}

void check_mode_caption(loaded_filter* f) {
    const int statuses[] = {0, 1, 0x10000, 0x20003, -1};
    for (int mode = 1; mode <= 9; ++mode) {
        f->track[0] = mode;
        const int updates = g_host.window_updates;
        const BOOL result = f->filter.func_update(&f->filter, statuses[mode % 5]);
        check(result == 1 && g_host.window_updates == updates + 1 &&
                  g_host.last_updated == &f->filter,
              "func_update for mode %d returns 1 and asks for one redraw", mode);
        check(same_text(f->filter.track_name[0], MODE_NAMES[mode - 1]) &&
                  window_text(track_label(0)) == MODE_NAMES[mode - 1],
              "the mode caption shows %s (%s)", MODE_NAMES[mode - 1],
              window_text(track_label(0)).c_str());
    }
    check(f->filter.track_name[0] == f->table->track_name[0],
          "the caption is rewritten in the module's own buffer");
    f->track[0] = 12;
    f->filter.func_update(&f->filter, 0);
    check(same_text(f->filter.track_name[0], "hq4x"), "mode 12 is read as hq4x");
}

void check_window_messages(HWND window) {
    const int forwarded = g_host.forwarded_messages;
    SendMessageA(window, WM_USER + 7, 1, 2);
    SendMessageA(window, WM_COMMAND, 0x1234, 0);
    SendMessageA(window, WM_KEYDOWN, VK_SPACE, 0);
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    check(g_host.forwarded_messages >= forwarded + 3, "messages reach func_WndProc (%d so far)",
          g_host.forwarded_messages);
    check(g_host.nonzero_answers == 0, "func_WndProc answers 0 to every message");
}

// Repeated table requests: the same table, track 0 still found by its
// original caption after the caption was rewritten, no tables leaked.
void check_repeated_requests(loaded_filter* f) {
    f->track[0] = 2;
    f->filter.func_update(&f->filter, 0);
    check(f->get_filter_table() == f->table, "GetFilterTable returns the same table again");
    small_frame frame(5, 4, 40, 40);
    check(process(f, 4, &frame.info) == 1 && frame.info.w == 15 && frame.info.h == 12,
          "after a repeated request with the caption rewritten, mode 4 still enlarges 3x");

    // Each request rebuilds the name maps: 6000 of them must leave the
    // address space of a 32-bit process as it was.
    for (int i = 0; i < 6000; ++i) f->get_filter_table();
    const SIZE_T probe_bytes = SIZE_T{256} << 20;
    void* probe = VirtualAlloc(nullptr, probe_bytes, MEM_RESERVE, PAGE_NOACCESS);
    check(probe != nullptr, "after 6000 table requests 256 MB of address space is still free");
    if (probe != nullptr) VirtualFree(probe, 0, MEM_RELEASE);
    small_frame hq(6, 5, 24, 20);
    check(process(f, 3, &hq.info) == 1 && exchanged(hq),
          "after 6000 table requests the hq modes still work");
}

// Reserves a host buffer of `cells` pixels, zeroed (black).
PIXEL_YC* reserve_frame(std::size_t cells) {
    return static_cast<PIXEL_YC*>(
        VirtualAlloc(nullptr, cells * sizeof(PIXEL_YC), MEM_COMMIT, PAGE_READWRITE));
}

// hq4x on 8200x8200: whole-frame images of that size would not fit 32 bits;
// the kernel walks the picture row by row and fills the capacity.
void check_large_hq4x(loaded_filter* f) {
    constexpr int side = 8200;
    const std::size_t cells = static_cast<std::size_t>(side) * side;
    PIXEL_YC* edit = reserve_frame(cells);
    PIXEL_YC* temp = reserve_frame(cells);
    check(edit != nullptr && temp != nullptr, "host buffers of %dx%d", side, side);
    if (edit != nullptr && temp != nullptr) {
        FILTER_PROC_INFO info{};
        info.ycp_edit = edit;
        info.ycp_temp = temp;
        info.w = info.max_w = side;
        info.h = info.max_h = side;
        const BOOL result = process(f, 9, &info);
        const PIXEL_YC first = temp[0], last = temp[cells - 1];
        check(result == 1 && info.ycp_edit == temp && info.w == side && info.h == side,
              "mode 9 on %dx%d (whole-frame images beyond 32 bits) is processed row by row", side,
              side);
        check(first.y == 45 && first.cb == 10 && first.cr == 13 && last.y == 45 &&
                  last.cb == 10 && last.cr == 13,
              "the large hq4x frame is filled to its last cell (black gives 45, 10, 13)");
    }
    if (edit != nullptr) VirtualFree(edit, 0, MEM_RELEASE);
    if (temp != nullptr) VirtualFree(temp, 0, MEM_RELEASE);
}

// Mode 8 with a capacity of 20000x20000, whose whole intermediate frame of
// 2.4 GB could not be had in a 32-bit process: the module doubles twice
// through a few rows of the first pass. The 1x1 picture's buffers cover
// only the cells a 4x4 enlargement touches.
void check_scale4x_in_a_huge_capacity(loaded_filter* f) {
    constexpr int side = 20000;
    const std::size_t cells = static_cast<std::size_t>(side) * 4;
    PIXEL_YC* edit = reserve_frame(cells);
    PIXEL_YC* temp = reserve_frame(cells);
    check(edit != nullptr && temp != nullptr, "host buffers of four rows of %d", side);
    if (edit != nullptr && temp != nullptr) {
        edit[0] = {1000, -200, 300};
        FILTER_PROC_INFO info{};
        info.ycp_edit = edit;
        info.ycp_temp = temp;
        info.w = info.h = 1;
        info.max_w = info.max_h = side;
        const BOOL result = process(f, 8, &info);
        bool block = true;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                const PIXEL_YC c = temp[static_cast<std::size_t>(y) * side + x];
                const bool inside = x < 4;
                block = block && c.y == (inside ? 1000 : 0) && c.cb == (inside ? -200 : 0) &&
                        c.cr == (inside ? 300 : 0);
            }
        check(result == 1 && info.ycp_edit == temp && info.w == 4 && info.h == 4 && block,
              "mode 8 on a 1x1 picture in a capacity of %dx%d gives its 4x4 block", side, side);
    }
    if (edit != nullptr) VirtualFree(edit, 0, MEM_RELEASE);
    if (temp != nullptr) VirtualFree(temp, 0, MEM_RELEASE);
}

void check_large_frames(loaded_filter* f) {
    check_large_hq4x(f);
    check_scale4x_in_a_huge_capacity(f);
    small_frame after(10, 10, 40, 40);
    check(process(f, 9, &after.info) == 1 && after.info.w == 40, "a small hq4x frame works after");
}

void check_exit(loaded_filter* f) {
    check(f->filter.func_exit(&f->filter) == 1, "func_exit returns 1");
    small_frame hq(6, 5, 24, 20);
    check(process(f, 3, &hq.info) == 1 && exchanged(hq) && hq.info.w == 12,
          "after func_exit, which releases the frames' working memory, an hq frame still works");
    small_frame plain(6, 5, 24, 20);
    check(process(f, 1, &plain.info) == 1 && exchanged(plain),
          "after func_exit a replication frame still works");
    f->get_filter_table();
    check(f->filter.func_exit(&f->filter) == 1, "the final func_exit returns 1");
}

// The watcher closes a box like the module's error box, so that a box from
// the module could not go unnoticed (or hang the run).
void check_box_watcher(HWND window) {
    MessageBoxA(window, "track X \x82\xcd\x91\xb6\x8d\xdd\x82\xb5\x82\xdc\x82\xb9\x82\xf1",
                ERROR_TITLE, MB_OK);
    const std::vector<seen_box> boxes = boxes_seen();
    check(boxes.size() == 1 && boxes[0].title == ERROR_TITLE && boxes[0].owner == window &&
              boxes[0].text.find("track X") == 0,
          "the test host sees and closes an error box (%d seen)", static_cast<int>(boxes.size()));
    forget_boxes();
}

// A crash ends the run at once with a clear failure instead of a debugger
// waiting for a user.
LONG WINAPI report_crash(EXCEPTION_POINTERS* exception) {
    check(false, "the process crashed: exception 0x%08lx at %p",
          static_cast<unsigned long>(exception->ExceptionRecord->ExceptionCode),
          exception->ExceptionRecord->ExceptionAddress);
    std::printf("winhost: %d passed, %d failed\n", checks_passed(), checks_failed());
    std::fflush(stdout);
    ExitProcess(3);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s PLUGIN_FOLDER SECOND_FOLDER REFERENCE_FILE GOLDEN_PICTURES\n",
                     argv[0]);
        return 2;
    }
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(report_crash);
    start_box_watcher();
    HWND window = create_settings_window(4);
    check(window != nullptr, "settings window created");
    check_box_watcher(window);

    const std::string path_before = process_path();
    static loaded_filter filter;
    const bool loaded = load_module(argv[1], &filter) && request_table(&filter, window);
    check(loaded, "dotmag.auf loads from %s and gives its table", argv[1]);
    if (loaded) {
        attach_filter(&filter.filter);
        check_path_on_loads(argv[1], argv[2], path_before);
        check_table(filter.table);
        check_captions_on_screen(&filter.filter);
        check(filter.get_filter_table() == filter.table, "GetFilterTable returns the same table");
        check_frames_on_every_host(&filter, argv[3]);
        check_pieces_on_threads(&filter);
        set_services(&filter, OFFERS[2]);
        check_golden_frames(&filter, argv[4]);
        check_title(&filter, window);
        check_unknown_mode(&filter);
        check_mode_caption(&filter);
        check_window_messages(window);
        check_repeated_requests(&filter);
        check_large_frames(&filter);
        check_exit(&filter);
        const service_calls calls = service_calls_seen();
        check(calls.other == 0 && calls.forbidden == 0,
              "after the frame cases the module called only is_saving, filter_window_update, "
              "get_sys_info and exec_multi_thread_func (%ld others, last slot %ld)",
              calls.other, calls.other_slot);
        attach_filter(nullptr);
        const std::vector<seen_box> boxes = boxes_seen();
        check(boxes.empty(), "the module showed no message box (%d, first titled %s)",
              static_cast<int>(boxes.size()), boxes.empty() ? "-" : boxes[0].title.c_str());
        unload_module(&filter);
    }
    DestroyWindow(window);
    stop_box_watcher();
    std::printf("winhost: %d passed, %d failed\n", checks_passed(), checks_failed());
    return checks_failed() == 0 ? 0 : 1;
}
