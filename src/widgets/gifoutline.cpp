#include "gifoutline.h"

namespace {

constexpr quint8 Trailer = 0x3B, Extension = 0x21, ImageBlock = 0x2C, GraphicControl = 0xF9;

int le16(const QByteArray& b, qsizetype at) {
    return quint8(b[at]) | (quint8(b[at + 1]) << 8);
}

// Bytes of a colour table announced by a packed field.
qsizetype colorTableBytes(quint8 packed) {
    return (packed & 0x80) ? 3 * (qsizetype(2) << (packed & 7)) : 0;
}

// Skips a chain of data sub-blocks from pos; false when the file ends inside it.
bool skipSubBlocks(const QByteArray& b, qsizetype& pos) {
    for (;;) {
        if (pos >= b.size()) return false;
        const int n = quint8(b[pos++]);
        if (n == 0) return true;
        pos += n;
    }
}

} // namespace

GifOutline OutlineGif(const QByteArray& b) {
    GifOutline g;
    if (b.size() < 13 || !(b.startsWith("GIF87a") || b.startsWith("GIF89a"))) return g;
    g.isGif = true;
    g.width = le16(b, 6);
    g.height = le16(b, 8);
    qsizetype pos = 13 + colorTableBytes(quint8(b[10]));
    int pendingDelay = 0;
    while (pos <= b.size()) {
        if (pos == b.size()) {
            g.complete = true; // no trailer, but nothing cut either
            return g;
        }
        const quint8 block = quint8(b[pos]);
        if (block == Trailer) {
            g.complete = true;
            return g;
        }
        if (block == Extension) {
            if (pos + 2 > b.size()) return g;
            const quint8 label = quint8(b[pos + 1]);
            pos += 2;
            // The graphic control's one sub-block: packed field, delay in 1/100 s, index.
            if (label == GraphicControl && pos + 5 <= b.size() && quint8(b[pos]) >= 4)
                pendingDelay = le16(b, pos + 2) * 10;
            if (!skipSubBlocks(b, pos)) return g;
        } else if (block == ImageBlock) {
            if (pos + 10 > b.size()) return g;
            pos += 10 + colorTableBytes(quint8(b[pos + 9]));
            ++pos; // the LZW code size
            if (pos > b.size() || !skipSubBlocks(b, pos)) return g;
            g.delaysMs.append(pendingDelay);
            pendingDelay = 0;
        } else {
            return g; // not a block of a GIF file: damaged from here on
        }
    }
    return g;
}

int PlayedFrameDelay(int fileDelayMs) {
    return fileDelayMs <= 10 ? 100 : fileDelayMs;
}
