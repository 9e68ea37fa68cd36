#pragma once

// The shade along the bottom of a shot card's picture and the label row on it: the shot
// number, a play mark when the shot has a clip, and the duration. It lies over the keyframe
// and the hover preview and lets the pointer through to the card.

#include <QString>
#include <QWidget>

class ShotSlateShade : public QWidget {
    Q_OBJECT
public:
    explicit ShotSlateShade(QWidget* parent = nullptr);

    void setLabels(const QString& number, const QString& duration, bool hasClip);
    QString number() const { return m_number; }
    QString duration() const { return m_duration; }
    bool showsPlayMark() const { return m_hasClip; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_number;
    QString m_duration;
    bool m_hasClip = false;
};
