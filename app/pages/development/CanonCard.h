#pragma once

// One member of the cast or one location: the master image across the top, then the category
// in capitals, the name, the look (three lines at most) and, when there is one, the wardrobe or
// ambience (two lines at most). The card lifts slightly under the pointer.

#include <QString>
#include <QWidget>

#include <filesystem>
#include <optional>

class ArtifactImage;
class WrappingLabel;
class HoverLift;
class QLabel;

class CanonCard : public QWidget {
    Q_OBJECT
public:
    struct Content {
        std::optional<std::filesystem::path> image;
        QString category;
        QString title;
        QString detail;
        QString footnote;
        bool operator==(const Content&) const = default;
    };

    explicit CanonCard(QWidget* parent = nullptr);

    // The footnote line shows unless the footnote has no characters at all.
    static bool showsFootnote(const QString& footnote) { return !footnote.isEmpty(); }

    void setContent(const Content& content);
    // Whether the card has been on screen, and so asked for its master image.
    bool hasBeenDrawn() const { return m_drawn; }
    ArtifactImage* image() const { return m_image; }
    QLabel* categoryLabel() const { return m_category; }
    WrappingLabel* titleLabel() const { return m_title; }
    WrappingLabel* detailLabel() const { return m_detail; }
    WrappingLabel* footnoteLabel() const { return m_footnote; }
    HoverLift* hoverLift() const { return m_lift; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ArtifactImage* m_image;
    QLabel* m_category;
    WrappingLabel* m_title;
    WrappingLabel* m_detail;
    WrappingLabel* m_footnote;
    HoverLift* m_lift;
    std::optional<std::filesystem::path> m_imagePath;
    bool m_drawn = false;
};
