/*
 * Loads a picture file into a widget that shows its frames, and shares one decoder and one frame
 * timer among all widgets showing the same unchanged file. PictureAnimation::open reads the whole
 * file into memory. It checks the picture's size from the GIF header and from QImageReader before
 * decoding anything, and it returns an animation from a per-path cache of weak pointers while the
 * file's stamp matches. Each widget whose animation is on counts as a player. The first player
 * starts a single-shot timer, and each timeout moves the QMovie one frame and emits frameChanged.
 * Widgets copy the new pixmap and frame number only while their own animation is on.
 */
#include "animatedpicture.h"

#include "diskfile.h"
#include "gifoutline.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMovie>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <limits>

// One file's frames and the timer that steps through them while any picture showing them
// is animated. The movie is only stepped, never run: it would give up after the file's
// loop count and redraw without a pause on frames of no delay.
class PictureAnimation : public QObject {
    Q_OBJECT
public:
    static std::shared_ptr<PictureAnimation> open(const QString& path, QString* error);
    ~PictureAnimation() override = default;

    QSize size() const { return m_size; }
    QPixmap frame() const { return m_movie.currentPixmap(); }
    int frameNumber() const { return m_movie.currentFrameNumber(); }
    int frameCount() const { return m_frames; }

    void addPlayer();
    void removePlayer();

signals:
    void frameChanged();

private:
    PictureAnimation() = default;
    void step();
    void scheduleNext() { m_timer.start(PlayedFrameDelay(m_movie.nextFrameDelay())); }

    // Members are destroyed in reverse order, so the movie goes before the buffer it reads and the
    // buffer before the bytes it wraps.
    QByteArray m_bytes;
    QBuffer m_buffer;
    QMovie m_movie;
    QTimer m_timer;
    QSize m_size;
    int m_frames = 0;
    // The number of widgets whose animation is on; the timer runs only while this is above zero.
    int m_players = 0;
    FileStamp m_stamp;
};

namespace {

// Frames of at most this many pixels in all are kept decoded; a longer or larger animation
// is decoded afresh on every round.
constexpr qint64 CachedPixels = 4'000'000;

// Holds the animation weakly, so the cache never keeps a decoder alive after the last widget drops
// it.
struct CacheEntry {
    FileStamp stamp;
    std::weak_ptr<PictureAnimation> animation;
};

// The animations in use, by file, while the file stays as it was read.
QHash<QString, CacheEntry>& cache() {
    static QHash<QString, CacheEntry> entries;
    return entries;
}

QString readerProblem(QImageReader::ImageReaderError error) {
    switch (error) {
    case QImageReader::UnsupportedFormatError:
        return QStringLiteral("不是 GIF 图片，或图片格式不受支持");
    case QImageReader::DeviceError:
        return QStringLiteral("无法读取文件");
    default:
        return QStringLiteral("文件已损坏");
    }
}

} // namespace

// Returns a shared animation, or null with the reason stored in error when error is not null.
std::shared_ptr<PictureAnimation> PictureAnimation::open(const QString& path, QString* error) {
    auto fail = [&](const QString& message) {
        if (error) *error = message;
        return std::shared_ptr<PictureAnimation>();
    };
    const QString name = QFileInfo(path).absoluteFilePath();
    QHash<QString, CacheEntry>& entries = cache();
    // Expired entries are dropped on every open, so the hash holds only paths still in use.
    for (auto it = entries.begin(); it != entries.end();)
        it = it->animation.expired() ? entries.erase(it) : std::next(it);
    FileStamp now;
    // If the file cannot be stat'ed, the cache is bypassed and ReadInputFile below reports why.
    if (StatInputFile(name, &now) == InputFileStatus::Ok) {
        const auto it = entries.constFind(name);
        if (it != entries.constEnd() && it->stamp == now)
            if (auto shared = it->animation.lock()) return shared;
    }

    // The constructor is private, so make_shared cannot reach it.
    std::shared_ptr<PictureAnimation> a(new PictureAnimation);
    const InputFileStatus status =
        ReadInputFile(name, MaxAnimationFileBytes, &a->m_bytes, &a->m_stamp);
    switch (status) {
    case InputFileStatus::Ok:
        break;
    case InputFileStatus::Missing:
        return fail(QStringLiteral("Gif文件“%1”不存在。").arg(path));
    case InputFileStatus::NotRegular:
        return fail(QStringLiteral("“%1”不是普通文件。").arg(path));
    default:
        return fail(
            QStringLiteral("无法打开Gif文件“%1”：%2。").arg(path, InputFileProblem(status)));
    }
    const QString unreadable = QStringLiteral("无法读取Gif文件“%1”：%2。");

    const QString tooLarge = QStringLiteral("Gif文件“%1”太大：最多 %2 × %2 像素，共 %3 万像素。")
                                 .arg(path)
                                 .arg(MaxPictureSide)
                                 .arg(MaxPicturePixels / 10000);
    // The header first: a few bytes can claim a picture of gigabytes.
    const GifOutline outline = OutlineGif(a->m_bytes);
    // A file that is not a GIF skips this check and relies on the reader's size below.
    if (outline.isGif && !PictureSizeAllowed(outline.width, outline.height)) return fail(tooLarge);
    QBuffer probe(&a->m_bytes);
    probe.open(QIODevice::ReadOnly);
    QImageReader reader(&probe);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) return fail(unreadable.arg(path, readerProblem(reader.error())));
    const QSize size = reader.size();
    // An invalid size passes here; the decoded frame is checked at the size test further down.
    if (size.isValid() && !PictureSizeAllowed(size.width(), size.height())) return fail(tooLarge);
    qint64 frames = 0;
    if (outline.isGif) {
        // Non-GIF files leave frames at 0 and take the movie's own count below.
        if (!outline.complete || outline.frames() == 0)
            return fail(unreadable.arg(path, QStringLiteral("文件不完整或已损坏")));
        frames = outline.frames();
    }

    a->m_buffer.setBuffer(&a->m_bytes);
    a->m_buffer.open(QIODevice::ReadOnly);
    a->m_movie.setDevice(&a->m_buffer);
    // A reader that reports 0 or -1 frames is treated as a single still frame.
    if (frames == 0) frames = std::max(1, a->m_movie.frameCount());
    const qint64 pixels = size.isValid() ? qint64(size.width()) * size.height() : CachedPixels;
    // For example, 2 frames of 24×16 make 768 pixels, which are cached, while 5 frames of
    // 1000×1000 make 5,000,000 pixels, which are not. An unknown size counts 4,000,000 pixels per
    // frame, so only a single frame is cached then.
    a->m_movie.setCacheMode(frames * pixels <= CachedPixels ? QMovie::CacheAll : QMovie::CacheNone);
    // Decoding frame 0 here proves the data actually decodes, and gives the real size.
    if (!a->m_movie.jumpToFrame(0) || a->m_movie.currentPixmap().isNull())
        return fail(unreadable.arg(path, readerProblem(reader.error())));
    a->m_frames = int(std::min<qint64>(frames, std::numeric_limits<int>::max()));
    a->m_size = a->m_movie.currentPixmap().size();
    if (!PictureSizeAllowed(a->m_size.width(), a->m_size.height()))
        return fail(unreadable.arg(path, readerProblem(QImageReader::InvalidDataError)));
    a->m_timer.setSingleShot(true);
    connect(&a->m_timer, &QTimer::timeout, a.get(), &PictureAnimation::step);
    // The file is stat'ed again, so the cache records it only if it did not change while being
    // read.
    if (StatInputFile(name, &now) == InputFileStatus::Ok && now == a->m_stamp)
        entries.insert(name, {a->m_stamp, a});
    return a;
}

void PictureAnimation::addPlayer() {
    // Only the first player starts the timer, and a single-frame picture never ticks.
    if (++m_players == 1 && m_frames > 1) scheduleNext();
}

void PictureAnimation::removePlayer() {
    // Callers pair this with addPlayer, and AnimatedPicture calls it only while its animation is
    // on.
    if (--m_players == 0) m_timer.stop();
}

void PictureAnimation::step() {
    const int next = m_movie.currentFrameNumber() + 1;
    const bool moved = next < m_frames && m_movie.jumpToFrame(next);
    // At the end, and where a later frame turns out unreadable, the loop starts again.
    if (!moved && !m_movie.jumpToFrame(0)) return;
    emit frameChanged();
    // Rescheduling is skipped when no player remains, so a step never restarts a timer that
    // removePlayer stopped.
    if (m_players > 0) scheduleNext();
}

// Not opaque: the parent paints its background first, and transparent pixels show it.
AnimatedPicture::AnimatedPicture(QWidget* parent) : QWidget(parent) {}

AnimatedPicture::~AnimatedPicture() {
    // Only a picture that added itself as a player removes itself.
    if (m_animated && m_animation) m_animation->removePlayer();
}

// The new file is opened before anything is touched, so a failure leaves the old animation in
// place.
bool AnimatedPicture::load(const QString& path, QString* error) {
    std::shared_ptr<PictureAnimation> animation = PictureAnimation::open(path, error);
    if (!animation) return false;
    if (m_animation) {
        // Disconnecting first stops the old movie's frames from overwriting the new one's.
        disconnect(m_animation.get(), nullptr, this, nullptr);
        if (m_animated) m_animation->removePlayer();
    }
    m_animation = std::move(animation);
    connect(m_animation.get(), &PictureAnimation::frameChanged, this, [this] {
        // A still picture ignores the shared ticks and keeps the frame it took last.
        if (m_animated) takeFrame();
    });
    if (m_animated) m_animation->addPlayer();
    // The picture takes a frame even when still, because a movie shared with playing pictures may
    // already be past frame 0.
    takeFrame();
    resize(m_animation->size());
    updateGeometry();
    return true;
}

void AnimatedPicture::takeFrame() {
    m_frame = m_animation->frame();
    m_frameNumber = m_animation->frameNumber();
    update();
}

void AnimatedPicture::setAnimated(bool on) {
    if (on == m_animated) return;
    m_animated = on;
    if (!m_animation) return;
    if (on) {
        m_animation->addPlayer();
        // The picture catches up to the shared movie's current frame at once instead of waiting
        // for the next tick.
        takeFrame();
    } else {
        m_animation->removePlayer();
    }
}

int AnimatedPicture::frameCount() const {
    return m_animation ? m_animation->frameCount() : 0;
}

bool AnimatedPicture::sharesFramesWith(const AnimatedPicture& other) const {
    // Two pictures that have loaded nothing do not count as sharing.
    return m_animation && m_animation == other.m_animation;
}

QSize AnimatedPicture::sizeHint() const {
    return m_animation ? m_animation->size() : QSize();
}

void AnimatedPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The frame is drawn unscaled at the origin, because load sized the widget to it.
    p.drawPixmap(0, 0, m_frame);
}

#include "animatedpicture.moc"
