#include "shell/keys/StudioKeys.h"

#include "model/StudioSection.h"

namespace StudioKeys {

QKeySequence section(int position) {
    return QKeySequence(Qt::CTRL | (Qt::Key_1 + position));
}
QKeySequence nextArea() {
    return QKeySequence(Qt::CTRL | Qt::Key_Tab);
}
QKeySequence previousArea() {
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab);
}
QKeySequence piRoom() {
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_J);
}
QKeySequence inspector() {
    return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I);
}
QKeySequence settings() {
    return QKeySequence(Qt::CTRL | Qt::Key_Comma);
}

QList<QKeySequence> takenFromTerminal() {
    QList<QKeySequence> keys = {nextArea(), previousArea(), piRoom(), inspector(), settings()};
    for (std::size_t i = 0; i < reelyard::allStudioSections.size(); ++i) {
        keys << section(int(i));
    }
    return keys;
}

} // namespace StudioKeys
