#pragma once

#include "platform/MessageTypes.h"

#include <QList>
#include <QStringList>

class QWidget;

// What the toolbar panel asks of its animated busy-icon band. The band is a
// web dialog, so it is made by the web view's side and handed to the panel
// through a maker function (CToolbarPanel::SetAnimatedBarMaker).
class IAnimatedIconBar
{
public:
    enum SizeMode { SizeHidden = 0, SizeSmall = 1, SizeLarge = 2, SizeKeep = 3 };

    virtual ~IAnimatedIconBar() = default;

    // Loads the icons and shows the chosen one inside parent; false leaves
    // the panel without the band.
    virtual bool Create(QWidget *parent, int unused) = 0;
    virtual QWidget *Widget() = 0;
    // Returns the mode before the call; see the implementation for 0 and 3.
    virtual int SetSizeMode(int mode) = 0;
    virtual int GetSizeMode() const = 0;
    // Shows an icon (a position in the list, or an icon id) and keeps it as the choice.
    virtual void SelectIcon(int choice) = 0;
    // Runs the picture while a page is busy and stops it when not.
    virtual void ShowBusy(bool busy) = 0;
    // The labels in list order and the position of the chosen icon (-1 when none).
    virtual QStringList IconLabels() const = 0;
    virtual int ChosenPosition() const = 0;
    virtual bool Save() = 0;

    // One icon of the list: ids 1-99 are the user's, 100 and above built in.
    struct IconEntry
    {
        int id = 0;
        QString label;
        // With the program folder in place of its placeholder.
        QString path;
    };
    virtual QList<IconEntry> IconEntries() const = 0;
    // Replaces the list; the chosen icon is chosen again by position.
    virtual void SetIconEntries(const QList<IconEntry> &entries) = 0;
    // The window that takes the bar's requests (Message::AnimateBar::Bar).
    virtual Platform::Hwnd BarWindow() const = 0;
};
