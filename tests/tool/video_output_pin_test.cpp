// The video command's output bytes for every colour space it read before
// its conversions were made fast, pinned by hashes recorded with the
// straightforward conversions: speed work must not move a bit.
#include <cstdint>
#include <random>

#include "tests/tool/tool_runner.h"

namespace {

// Feeds small generated streams to the video command and compares a 64-bit hash of the whole
// output, header included, with a recorded value. The test writes one stream per colour space and
// runs it in nine modes with one and three threads. Both thread counts share one hash, so a result
// that depends on threading fails too.
std::uint64_t fnv1a(const std::string& bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        // Where char is signed, level 235 would sign-extend and flip the hash's upper 56 bits, so
        // the byte is made unsigned first.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// Two frames of 7x5 samples, odd edges in every subsampling, of four
// levels so that the Scale and hq rules meet equal and unequal neighbours;
// 16-bit samples with random low bytes.
std::string pinned_stream(const char* colour_tag, std::size_t frame_size, int depth) {
    constexpr unsigned char LEVELS[] = {16, 80, 150, 235};
    // Seeded afresh on each call, and mt19937's sequence is fixed by the standard, so equal
    // arguments give equal bytes on every platform.
    std::mt19937 random(29);
    std::string bytes = std::string("YUV4MPEG2 W7 H5 F25:1 ") + colour_tag + "\n";
    for (int frame = 0; frame < 2; ++frame) {
        bytes += "FRAME\n";
        for (std::size_t i = 0; i < frame_size; ++i) {
            // Samples are little-endian: even offsets hold the random low byte, odd ones the
            // level. Bytes 90 and 80 make 80 * 256 + 90 = 20570.
            const bool low_byte = depth == 16 && i % 2 == 0;
            bytes += static_cast<char>(low_byte ? random() & 0xff : LEVELS[random() % 4]);
        }
    }
    return bytes;
}

class video_output_pin : public tool_test {};

// The order must match the columns of `hashes`, which the same index reads.
constexpr const char* MODES[9] = {"2x",     "scale2x", "hq2x",    "3x",  "scale3x",
                                 "hq3x",   "4x",      "scale4x", "hq4x"};

TEST_F(video_output_pin, every_colour_space_in_every_mode) {
    struct row {
        const char* colour_tag;
        // Bytes, not samples, in one frame: 4:2:0 has 35 luma and two 4x3 chroma planes, 35 + 24 =
        // 59; C444p16 has 3 * 35 * 2 = 210.
        std::size_t frame_size;
        int depth;
        std::uint64_t hashes[9];  // by mode
    };
    // Any change to the seed, levels, header or order of draws in pinned_stream invalidates these
    // hashes.
    const row rows[] = {
        {"C420jpeg", 59, 8, {
             0x6ab9155ba3033e20, 0x2ad918a9999be007, 0xa3371e89bbbdaa2e,
             0xe8aa38375dee7dda, 0x579ea3a3ebf0186a, 0x68f8e1eb931da011,
             0x618ba401e94b058a, 0xf20dedfb31d6dbec, 0xc161ef492f6207c3}},
        {"C420paldv", 59, 8, {
             0x979b6c95ce1a6af, 0xd3cd370099163bd4, 0xfccc90c1f9fc88cd,
             0x708f46d072b4ddf7, 0x2e120f0ab98761b, 0xc4c2ddda17b63774,
             0xc57b2b25ea5d66a5, 0x51b850877b4a577f, 0x71e0abf981b8eec0}},
        {"C420mpeg2", 59, 8, {
             0xca59615967e0b28d, 0xfec8cd37c65ed1f6, 0xf3f654a3a3056a57,
             0xad16374926c6ba21, 0x4103333e6823caa1, 0x7968400aa7f34f66,
             0x932df05a2b360f17, 0xe2c9b42924842c75, 0x5bd42956712b5c5e}},
        {"C420", 59, 8, {
             0x77fff934dce1b2ee, 0x96ddabdb38570529, 0xc1e9f38a474fa808,
             0xcae72a86f2c2888, 0x46a116b55eb2929c, 0x553b58b2f70c508f,
             0x4f8525b9401fa7dc, 0x2801a484e96b80ea, 0x5733667792633bb9}},
        {"C422", 75, 8, {
             0x611bbceeada4db00, 0xeda0d684aa426f69, 0x871b87d87290f26c,
             0xa00cfb6251f83372, 0x59bc5b5952de7a92, 0xe65ca4f54c259448,
             0xf9ada5690e7a43ee, 0x159b066236769fcc, 0x3d9114fdb65ebcf}},
        {"C444", 105, 8, {
             0x6630190e14c14e72, 0xd4b5518c6b839cf8, 0x989dc18d226a8d66,
             0x2343bcbfd02e09c6, 0xa5863735648822be, 0xf5f48c38f357dd80,
             0xdc2e5b97b6e2edca, 0x302014edde7f5f04, 0x70fe1305a82bb4f6}},
        {"C444p16", 210, 16, {
             0xba0c0378974c651f, 0x232c71939a8132fc, 0xe40b1f37a9c6c3e8,
             0xa2fc30014ffff1f0, 0x56e4e4f6e152b136, 0xa43586d251a32f25,
             0xa08ea4f8f92dc143, 0x72018377777c4ee5, 0xda9f4b4e929d65c5}},
    };
    for (const row& r : rows) {
        write_file(path("in.y4m"), pinned_stream(r.colour_tag, r.frame_size, r.depth));
        for (int mode = 0; mode < 9; ++mode)
            for (const char* threads : {"1", "3"}) {
                const tool_run result =
                    run({"video", "--threads", threads, "--mode", MODES[mode]}, "in.y4m");
                // A failed run ends the test here, while a differing hash below lets the remaining
                // combinations report.
                ASSERT_EQ(result.status, 0) << result.err;
                EXPECT_EQ(fnv1a(result.out), r.hashes[mode])
                    << r.colour_tag << " " << MODES[mode] << " threads " << threads;
            }
    }
}

}  // namespace
