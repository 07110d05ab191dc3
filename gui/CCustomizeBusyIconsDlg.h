#pragma once

#include "core/messages/HtmlViewMessages.h"
#include "gui/IAnimatedIconBar.h"

#include <QWidget>

class QPushButton;
class QTreeWidget;

// The busy-icons page of the customisation sheet: the user's own animated
// pictures (ids 1-99 of the busy icon's list), added, removed and one of
// them marked as the icon to use; each choice is previewed in the bar at
// once, Apply keeps it and Cancel puts the bar back as it was.
class CCustomizeBusyIconsDlg : public QWidget
{
    Q_OBJECT

public:
    enum ControlIds : int {
        IconList = 1184,
        AddButton = 674,
        RemoveButton = 681,
        SelectButton = 1097,
        Explanation = 1187,
        ModifyButton = 675,
    };
    static constexpr int FirstBuiltInId = 100;

    explicit CCustomizeBusyIconsDlg(IAnimatedIconBar *bar, QWidget *parent = nullptr);

    void Add();
    // Adds a picture file without asking (Add's second half).
    void AddPath(const QString &path);
    void Remove();
    void SelectIcon();
    void Apply();
    void Cancel();

    int MarkedRow() const { return m_markedRow; }
    QStringList Paths() const;
    QTreeWidget *List() const { return m_list; }

signals:
    void modified();

private:
    void Mark(int row);
    void Preview(const QString &path);
    void Request(Message::AnimateBar::Request kind, Platform::LParam value);
    void Info(int textId);
    int PositionInUse(const QList<IAnimatedIconBar::IconEntry> &icons) const;

    IAnimatedIconBar *m_bar;
    QTreeWidget *m_list = nullptr;
    int m_markedRow = -1;
    int m_savedSize = 0;
    int m_savedSelection = -1;
    QList<IAnimatedIconBar::IconEntry> m_savedIcons;
};
