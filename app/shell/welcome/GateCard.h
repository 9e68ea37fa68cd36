#pragma once

#include <QStringList>
#include <QWidget>

#include <vector>

// The welcome screen's illustration: the aperture mark, the human gates as a
// numbered rail (the first one highlighted) and the caption. Names only; no
// project state.
class GateCard : public QWidget {
    Q_OBJECT
public:
    struct Row {
        int number = 0;
        QString name;
        bool isFirst = false;
        bool isLast = false;
        bool operator==(const Row&) const = default;
    };
    static std::vector<Row> rows(const QStringList& gates);

    explicit GateCard(QStringList gates, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int railHeight() const;

    QStringList m_gates;
};
