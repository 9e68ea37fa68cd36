#pragma once

// Holds the one page of the current section. Replacing the page cross-fades: the old page's
// last picture fades out over the new page (ease-out 0.18 s).

#include "theme/StudioMotion.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <future>

class StudioPageStack : public QWidget {
    Q_OBJECT
public:
    explicit StudioPageStack(QWidget* parent = nullptr);

    QWidget* page() const { return m_page; }
    // Takes ownership of `page` (may be null: an empty page area); the old page is deleted.
    void setPage(QWidget* page, bool animated);
    bool isFading() const { return m_fade.isRunning(); }
    // The old page's picture the fade shows, null when no fade runs.
    QImage fadingPicture() const;
    // Whether the fade's frames draw from the new page's first picture instead of painting
    // the page again under the cover.
    bool fadeHoldsNewPicture() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class FadeCover;
    // Starts making the fade's buffers for the current size, or takes those made.
    void prepareBuffers();

    QPointer<QWidget> m_page;
    FadeCover* m_cover;
    std::future<std::array<QImage, 2>> m_buffers; // being made off the GUI thread
    std::array<QImage, 2> m_spare;                // made, waiting for the fade to end
    AnimatedValue m_fade; // 1 while the old picture shows fully, 0 when gone
};
