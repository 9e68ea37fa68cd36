/*
 * Holds a terminal's title, process-exited flag and renderer health; each setter stores its value
 * and emits the change signal only when the value differs from the stored one.
 */
#include "shellglass/TerminalModel.h"

namespace shellglass {

TerminalModel::TerminalModel(QObject* parent) : QObject(parent) {}

void TerminalModel::setTitle(const QString& title) {
    if (title_ == title)
        return;
    title_ = title;
    emit titleChanged(title_);
}

void TerminalModel::setProcessExited(bool exited) {
    if (processExited_ == exited)
        return;
    processExited_ = exited;
    emit processExitedChanged(processExited_);
}

void TerminalModel::setRendererHealthy(bool healthy) {
    if (rendererHealthy_ == healthy)
        return;
    rendererHealthy_ = healthy;
    emit rendererHealthyChanged(rendererHealthy_);
}

} // namespace shellglass
