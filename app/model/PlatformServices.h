#pragma once

#include <QString>

namespace reelyard {

// Desktop services the views call directly and the model uses for the user
// name. The real implementation (QDesktopServices, D-Bus file manager,
// QClipboard) lives with the widgets; the model needs QtCore only.
class PlatformServices {
public:
    virtual ~PlatformServices() = default;

    virtual void openFile(const QString& path) = 0;
    // Selects the file in the file manager, or opens its folder.
    virtual void revealInFileManager(const QString& path) = 0;
    virtual void copyToClipboard(const QString& text) = 0;
    // The account's full name; may be empty.
    virtual QString userFullName() const = 0;
};

// Does nothing; reports the account's full name from the password database.
class HeadlessPlatformServices : public PlatformServices {
public:
    void openFile(const QString&) override {}
    void revealInFileManager(const QString&) override {}
    void copyToClipboard(const QString&) override {}
    QString userFullName() const override;
};

} // namespace reelyard
