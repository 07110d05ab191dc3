#pragma once

#include "core/messages/BarMessages.h"
#include "core/messages/CTalMenuBarItemState.h"
#include "core/records/ObjectEx.h"
#include "platform/MessageReceiver.h"

#include <QList>
#include <QMenuBar>

class CTalMenu;

// The main menu as a band of the bar container: one button per top-level
// menu, each opening its CTalMenu under the button. Arrow keys and the mouse
// move between the top-level menus while one is open, Alt gives keyboard
// access, and a chosen item is posted to the main frame as a command.
// Derived bars build the menus (BuildMenus).
class CTalMenuBar : public QMenuBar, public Platform::MessageReceiver
{
    Q_OBJECT
public:
    using ItemState = CTalMenuBarItemState;

    enum SystemCommand : int {
        AlwaysOnTopCommand = 16,
        ToTrayCommand = 19,
    };
    static constexpr int ControlId = 59393;

    // One top-level menu: its button's command id, the virtual-key code
    // that opens it (0 for none), its label with "&" and the menu.
    class MenuObj : public ObjectWrapperEx::ObjectEx
    {
    public:
        explicit MenuObj(bool autoDelete = false) : ObjectEx(autoDelete) {}
        ~MenuObj() override;

        int id = 0;
        int accessKey = 0;
        QString label;
        CTalMenu *menu = nullptr;
    };

    explicit CTalMenuBar(QWidget *parent = nullptr);
    ~CTalMenuBar() override;

    // Keeps both (extra is only kept) and makes the bar's message handle.
    virtual bool Create(QWidget *parent, CTalMenu *extra = nullptr);
    // Clear, BuildMenus, then one button per menu. False when the build fails.
    virtual bool Rebuild();
    virtual bool BuildMenus();
    virtual void Clear();
    // Serves waiting events; false while the application is quitting.
    virtual bool PumpPending();
    // Opens the menu at that position under its button.
    virtual void TrackPopup(int index, const QRect &rect);
    void OpenPopup(int index);

    int MenuCount() const { return int(m_menus.size()); }
    MenuObj *MenuAt(int index) const;
    int IndexOfId(int id) const;
    int GetOpenIndex() const { return m_openIndex; }
    bool IsTracking() const { return m_tracking; }
    CTalMenu *GetExtraMenu() const { return m_extraMenu; }
    // The label of the menu with that button id; empty for an unknown id.
    QString ButtonText(int id) const;

    static bool IsSystemCommand(int command) { return command == AlwaysOnTopCommand || command == ToTrayCommand; }

    // Applies an ItemState to the first menu that holds its command; false
    // when none does.
    bool ApplyItemState(quint32 msg, const ItemState &state);

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

signals:
    // A command was chosen in one of the bar's menus (and posted to the main frame).
    void commandChosen(int command);

protected:
    // Appends a top-level menu; the bar owns the record.
    void AppendMenu(MenuObj *record);
    // Posts the chosen command to the main frame; the main window's own
    // commands go as system commands.
    void PostCommand(int command);
    void ConnectMenu(CTalMenu *menu);

    QList<MenuObj *> m_menus;
    CTalMenu *m_outsideMenu = nullptr;

private:
    QWidget *m_parentWnd = nullptr;
    CTalMenu *m_extraMenu = nullptr;
    bool m_tracking = false;
    int m_openIndex = -1;
    bool m_clearing = false;
};
