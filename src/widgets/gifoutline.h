#pragma once

#include <QByteArray>
#include <QList>

// What the blocks of a GIF file say before any pixel is decoded. Qt's GIF reader shows a
// file cut off in the middle of a frame as if it were whole (the missing rows transparent),
// so a damaged file is recognised here instead.
struct GifOutline {
    bool isGif = false;        // starts with "GIF87a" or "GIF89a" and a screen descriptor
    int width = 0, height = 0; // the logical screen, the size of every frame as shown
    QList<int> delaysMs;       // one entry a complete frame: its delay as the file gives it
    // Every block ends inside the file. A file without its trailer byte still counts, as
    // long as it stops between two blocks.
    bool complete = false;

    int frames() const { return int(delaysMs.size()); }
};

GifOutline OutlineGif(const QByteArray& bytes);

// How long a frame is shown: as the file says, except that a delay of 0 or 10 ms, which
// many files carry and web browsers show for 100 ms, is shown for 100 ms too (it would
// otherwise keep a core busy redrawing).
int PlayedFrameDelay(int fileDelayMs);
