#include "host2/settings.h"

#include <cmath>

#include "engine/modes.h"
#include "engine/tolerance_range.h"
#include "host2/plugin_api.h"
#include "host2/texts.h"

namespace {

// Room for the mode table's modes and their names.
constexpr int MODE_LIST_CAPACITY = 32;
constexpr int MODE_NAME_SIZE = 32;

wchar_t mode_names[MODE_LIST_CAPACITY][MODE_NAME_SIZE];
select_entry mode_list[MODE_LIST_CAPACITY + 1];

// The modes in the table's order, each entry's value its number; the
// names are ASCII, widened. The table's modes are constant-initialized,
// so they can be read during the module's dynamic initialization.
const select_entry* build_mode_list() {
    int count = 0;
    for (const mode_entry& mode : modes()) {
        if (count == MODE_LIST_CAPACITY) break;
        wchar_t* name = mode_names[count];
        int i = 0;
        for (; mode.name[i] != '\0' && i < MODE_NAME_SIZE - 1; ++i)
            name[i] = static_cast<wchar_t>(static_cast<unsigned char>(mode.name[i]));
        name[i] = L'\0';
        mode_list[count] = {name, count + 1};
        ++count;
    }
    mode_list[count] = {nullptr, 0};
    return mode_list;
}

select_item mode_item = {TEXT2_SELECT, TEXT2_MODE, 1, build_mode_list()};

constexpr track_item tolerance_track(const wchar_t* name) {
    return {TEXT2_TRACK, name, TOLERANCE_DEFAULT, TOLERANCE_MIN, TOLERANCE_MAX, 1.0};
}

track_item tolerance_y_item = tolerance_track(TEXT2_TOLERANCE_Y);
track_item tolerance_cb_item = tolerance_track(TEXT2_TOLERANCE_CB);
track_item tolerance_cr_item = tolerance_track(TEXT2_TOLERANCE_CR);

// A track's value as a whole number of the tolerances' range: rounded,
// clamped, and the default when the host wrote no number (NaN).
int tolerance_value(const track_item& item) {
    const double v = item.value;
    if (std::isnan(v)) return TOLERANCE_DEFAULT;
    if (v <= TOLERANCE_MIN) return TOLERANCE_MIN;
    if (v >= TOLERANCE_MAX) return TOLERANCE_MAX;
    return static_cast<int>(std::lround(v));
}

}  // namespace

void* setting_items[] = {&mode_item, &tolerance_y_item, &tolerance_cb_item, &tolerance_cr_item,
                         nullptr};

frame_settings read_settings() {
    return {mode_item.value,
            {tolerance_value(tolerance_y_item), tolerance_value(tolerance_cb_item),
             tolerance_value(tolerance_cr_item)}};
}
