#pragma once

// A small GIF89a writer for the tests, the benchmarks and the documentation's pictures: Qt
// reads GIF files but cannot write them. Every frame covers the whole picture; pixels with
// an alpha below 128 become the transparent colour. Up to 255 distinct colours are kept
// exactly; more are reduced to a 6×6×6 colour cube.
#include <QByteArray>
#include <QImage>
#include <QList>

struct GifFrame {
    QImage image;
    int delayMs = 100; // stored in hundredths of a second
};

struct GifOptions {
    // -1: no looping extension (Qt then plays the file once); 0: loop for ever; n: n times.
    int loops = 0;
};

QByteArray WriteGif(const QList<GifFrame>& frames, const GifOptions& options = {});

// Frames of solid colours, one colour a frame, each w × h and shown for delayMs.
QByteArray SolidColorGif(int w, int h, const QList<QColor>& colors, int delayMs = 100,
                         const GifOptions& options = {});
