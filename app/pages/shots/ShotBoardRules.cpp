/*
 * Holds the shot board's plain rules: the shot number and take labels, the context menu's items
 * and their translated texts, and where an arrow key moves within the grid.
 */
#include "pages/shots/ShotBoardRules.h"

#include <QCoreApplication>

#include <algorithm>

namespace pages {

QString shotNumberText(int index) {
    // The index is widened before adding one, and width 2 with a '0' fill pads it; e.g. index 4
    // gives "SHOT 05".
    return QStringLiteral("SHOT %1").arg(qint64(index) + 1, 2, 10, QLatin1Char('0'));
}

QString takeText(std::int64_t take) {
    return QStringLiteral("Take ") + QString::number(take);
}

// Clip and keyframe entries appear only when present; copy, a divider and reroll always follow, in
// that order.
std::vector<ShotMenuItem> shotMenuItems(bool hasClip, bool hasKeyframe) {
    std::vector<ShotMenuItem> items;
    if (hasClip) {
        items.push_back(ShotMenuItem::openClip);
    }
    if (hasKeyframe) {
        items.push_back(ShotMenuItem::showKeyframe);
    }
    for (const ShotMenuItem item :
         {ShotMenuItem::copyPrompt, ShotMenuItem::divider, ShotMenuItem::reroll}) {
        items.push_back(item);
    }
    return items;
}

QString shotMenuText(ShotMenuItem item) {
    const auto tr = [](const char* text) {
        // Translates under the ShotBoardView context, so these strings sit with that view's
        // translations.
        return QCoreApplication::translate("ShotBoardView", text);
    };
    switch (item) {
    case ShotMenuItem::openClip:
        return tr("Open clip");
    case ShotMenuItem::showKeyframe:
        return tr("Show keyframe in file manager");
    case ShotMenuItem::copyPrompt:
        return tr("Copy motion prompt");
    case ShotMenuItem::divider:
        return {};
    case ShotMenuItem::reroll:
        return tr("Reroll\u2026");
    }
    return {};
}

int boardStepTarget(int index, BoardStep step, int columns, int count) {
    switch (step) {
    case BoardStep::left:
        return std::max(0, index - 1);
    case BoardStep::right:
        return std::min(count - 1, index + 1);
    case BoardStep::up:
        return index >= columns ? index - columns : index;
    case BoardStep::down:
        if (index + columns < count) {
            return index + columns;
        }
        // e.g. 7 cards in 3 columns: from 4 or 5 (row 1) nothing lies below, and since row 1 is
        // before the last row 2, Down ends on card 6; from 6 it stays.
        return index / columns < (count - 1) / columns ? count - 1 : index;
    }
    return index;
}

} // namespace pages
