#pragma once

// A department's round glyph: a symbol chosen from the role's wording, tinted by the task's
// status, pulsing while the task runs.

#include "components/SymbolTransition.h"
#include "theme/StudioTheme.h"

#include <QString>
#include <QWidget>

#include <string>

class DepartmentGlyph : public QWidget {
    Q_OBJECT
public:
    explicit DepartmentGlyph(QWidget* parent = nullptr);

    // "accepted"/"succeeded" pass, "running"/"ready" accent, "failed" fail, anything else
    // secondary; exact comparisons.
    static Studio::Role colorRole(const std::string& status);
    // The first of sound, camera, cinemat, writer, story, continuity, critic, director that the
    // role contains (case-sensitive) picks the symbol; "person.fill" otherwise.
    static QString symbolFor(const std::string& role);
    static bool pulses(const std::string& status) { return status == "running"; }

    void setTask(const std::string& role, const std::string& status);
    QString symbol() const { return m_symbol.symbol(); }
    Studio::Role role() const { return m_role; }
    bool isPulsing() const { return m_symbol.isPulsing(); }
    qreal pulseLevel() const { return m_symbol.pulseLevel(); }

    QSize sizeHint() const override { return {32, 32}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SymbolTransition m_symbol;
    Studio::Role m_role = Studio::Role::Secondary;
};
