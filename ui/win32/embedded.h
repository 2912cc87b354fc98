// Data the build puts inside the native Windows program (cmake/embed_data.cpp makes the
// definitions from our .xpm pictures and help texts).
#pragma once

#include <cstdint>
#include <string_view>

namespace mesh::embedded {

struct Picture {
    int width;
    int height;
    const std::uint32_t* argb; // width × height pixels, rows from the top, 0xAARRGGBB; alpha 0 or 255
};

// The pictures both tools share.
extern const Picture kKeyInPicture; // 16 × 16
extern const Picture kClearPicture; // 16 × 16
extern const Picture kHelpPicture;  // 20 × 20
extern const Picture kQuitPicture;  // 20 × 20
extern const Picture kWindowIcon;   // 32 × 32, the islands

} // namespace mesh::embedded
