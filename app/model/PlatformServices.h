#pragma once

#include <QString>

#include <functional>

namespace reelyard {

// Desktop services the views call directly and the model uses for the user
// name. The real implementation (QDesktopServices, D-Bus file manager,
// QClipboard) lives with the widgets; the model needs QtCore only.
class PlatformServices {
public:
    virtual ~PlatformServices() = default;

    // Returns false when the desktop could not hand the file to an application.
    virtual bool openFile(const QString& path) = 0;
    // Selects the file in the file manager, or opens its folder. The request may finish after
    // the call returns: `failed` then runs later on the calling thread if neither worked.
    virtual void revealInFileManager(const QString& path, std::function<void()> failed = {}) = 0;
    virtual void copyToClipboard(const QString& text) = 0;
    // The account's full name; may be empty.
    virtual QString userFullName() const = 0;
    // Hands a web or mail address (http, https, mailto) to the desktop's handler; false when
    // none took it. Files go by openFile, after the studio's one rule.
    virtual bool openLink(const QString& url) = 0;
    // A desktop notification (the freedesktop notification service); shown when it can be,
    // never waited for.
    virtual void showNotification(const QString& title, const QString& body) = 0;
};

// Does nothing; reports the account's full name from the password database.
class HeadlessPlatformServices : public PlatformServices {
public:
    bool openFile(const QString&) override { return true; }
    void revealInFileManager(const QString&, std::function<void()>) override {}
    void copyToClipboard(const QString&) override {}
    QString userFullName() const override;
    bool openLink(const QString&) override { return true; }
    void showNotification(const QString&, const QString&) override {}
};

} // namespace reelyard
