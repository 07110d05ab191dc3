#pragma once

class QString;
class QWidget;

// What opens a finished transfer's file for the notices and dialogs that
// offer it. The transfer panel is the one; the notices find it among the
// application's widgets, so it serves them exactly while it exists.
class IFileOpener
{
public:
    virtual ~IFileOpener();
    // False when the file is gone, the user said no or the desktop could
    // not open it.
    virtual bool OpenTransferredFile(const QString &path, QWidget *parent) = 0;

    // The application's opener, or null. GUI thread only.
    static IFileOpener *Find();
};
