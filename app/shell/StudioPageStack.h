#pragma once

// Holds the one page of the current section. Replacing the page cross-fades: the old page's
// last picture fades out over the new page (ease-out 0.18 s).

#include "theme/StudioMotion.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class StudioPageStack : public QWidget {
    Q_OBJECT
public:
    explicit StudioPageStack(QWidget* parent = nullptr);

    QWidget* page() const { return m_page; }
    // Takes ownership of `page` (may be null: an empty page area); the old page is deleted.
    void setPage(QWidget* page, bool animated);
    bool isFading() const { return m_fade.isRunning(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class FadeCover;

    QPointer<QWidget> m_page;
    FadeCover* m_cover;
    AnimatedValue m_fade; // 1 while the old picture shows fully, 0 when gone
};
