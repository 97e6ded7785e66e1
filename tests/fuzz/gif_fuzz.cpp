// The outline of a GIF file from any bytes: never a read outside them, and an outline that
// agrees with the bytes (a file too short for its frames cannot be complete).
#include "gifoutline.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the input, so that a read past its end is caught.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const GifOutline o = OutlineGif(bytes);
    if (!o.isGif && (o.complete || o.frames() != 0)) std::abort();
    // Signature and screen descriptor, then per frame a descriptor, a code size and a
    // terminator at the least.
    if (o.frames() > 0 && 13 + qsizetype(o.frames()) * 12 > bytes.size()) std::abort();
    for (int d : o.delaysMs)
        if (d < 0 || d > 655350 || PlayedFrameDelay(d) < 20) std::abort();
    return 0;
}
