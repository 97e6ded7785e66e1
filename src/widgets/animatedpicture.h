#pragma once

#include <QPixmap>
#include <QWidget>
#include <memory>

class PictureAnimation;

// A picture from an animated GIF file (or a still one from any picture file Qt reads),
// sized to the picture, its transparent parts showing the parent's background. While its
// animation is on it plays the frames in a loop for as long as it stays on, whatever loop
// count the file gives; while it is off it stands still on the frame it shows. It is off
// when made. Pictures of the same file share one decoder and one frame timer, so a row of
// them costs hardly more than one; a picture whose animation is off keeps its own frame.
// Mouse presses are left to the parent.
class AnimatedPicture : public QWidget {
    Q_OBJECT
public:
    explicit AnimatedPicture(QWidget* parent = nullptr);
    ~AnimatedPicture() override;

    // Reads the file and sizes the picture to it. A file that cannot be shown leaves the
    // picture as it was and returns false with the reason in Chinese.
    bool load(const QString& path, QString* error = nullptr);
    bool isLoaded() const { return bool(m_animation); }

    void setAnimated(bool on);
    bool isAnimated() const { return m_animated; }

    void setTag(int tag) { m_tag = tag; }
    int tag() const { return m_tag; }

    int frameCount() const;
    int currentFrame() const { return m_frameNumber; } // the frame shown, from 0
    bool sharesFramesWith(const AnimatedPicture& other) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void takeFrame();

    std::shared_ptr<PictureAnimation> m_animation;
    QPixmap m_frame;
    int m_frameNumber = 0;
    bool m_animated = false;
    int m_tag = 0;
};

// Animated picture files are read up to this size.
constexpr qint64 MaxAnimationFileBytes = 64LL * 1024 * 1024;
