// A window with one terminal, for trying the view by hand and for screenshots.
//   shellglass_demo [--size WxH] [--resize-after MS WxH] [COMMAND]
#include "shellglass/TerminalModel.h"
#include "shellglass/TerminalView.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QStringList>
#include <QTimer>

namespace {

// Splits on 'x', so "960x600" gives 960 by 600. Any other number of parts gives an invalid QSize,
// and a part that is not a number becomes 0.
QSize parseSize(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('x'));
    return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QSize size(960, 600);
    int resizeAfter = -1;
    QSize resizeTo;
    // Options are read only while the front argument starts with "--". An unknown option, or one
    // short of its values, is dropped, parsing stops, and the remaining words become the command.
    while (!args.isEmpty() && args.front().startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        if (option == QLatin1String("--size") && !args.isEmpty()) {
            size = parseSize(args.takeFirst());
        } else if (option == QLatin1String("--resize-after") && args.size() >= 2) {
            resizeAfter = args.takeFirst().toInt();
            resizeTo = parseSize(args.takeFirst());
        } else {
            break;
        }
    }
    // The words are joined with single spaces, so any quoting the caller's shell removed is lost
    // before the line reaches /bin/sh -c.
    QString command = args.join(QLatin1Char(' '));
    // With no command, the user's SHELL is exec'd interactively; when SHELL is unset or empty,
    // /bin/sh -i is used instead.
    if (command.isEmpty()) {
        const QByteArray shell = qgetenv("SHELL");
        command = shell.isEmpty() ? QStringLiteral("exec /bin/sh -i")
                                  : QStringLiteral("exec ") + QString::fromLocal8Bit(shell) +
                                        QStringLiteral(" -i");
    }

    shellglass::TerminalModel model;
    QMainWindow window;
    auto* view = new shellglass::TerminalView(command, QDir::homePath(), {}, &model, &window);
    window.setCentralWidget(view);
    window.resize(size);
    window.setWindowTitle(QStringLiteral("shellglass"));
    QObject::connect(&model, &shellglass::TerminalModel::titleChanged, &window,
                     [&window](const QString& title) { window.setWindowTitle(title); });
    window.show();
    window.activateWindow();
    view->setFocus();
    // The delayed resize is set up only when the delay is non-negative and the size parsed as
    // valid, so "--resize-after 500 foo" changes nothing.
    if (resizeAfter >= 0 && resizeTo.isValid())
        QTimer::singleShot(resizeAfter, &window, [&window, resizeTo] { window.resize(resizeTo); });
    return app.exec();
}
