#include "pages/shots/ShotBoardRules.h"

#include <QCoreApplication>

namespace pages {

QString shotNumberText(int index) {
    return QStringLiteral("SHOT %1").arg(qint64(index) + 1, 2, 10, QLatin1Char('0'));
}

QString takeText(std::int64_t take) {
    return QStringLiteral("Take ") + QString::number(take);
}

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

} // namespace pages
