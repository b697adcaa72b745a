#include "hqx/hq2x_table.h"
#include "hqx/kernel_walk.h"
#include "hqx/kernels.h"

namespace hqx {

struct hq2x_kernel {
    static constexpr int N = 2;
    static constexpr pattern_table<2> table = expand_groups(hq2x::groups);
};

}  // namespace hqx

void hq2x_32(const std::uint16_t* src, std::uint32_t* dst, int width, int height, int BpL) {
    hqx::walk_frame<hqx::hq2x_kernel>(src, dst, width, height, BpL);
}
