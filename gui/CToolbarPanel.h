#pragma once

#include "core/messages/BarMessages.h"
#include "gui/ClosedWindowList.h"
#include "gui/ToolbarPanelSettings.h"
#include "platform/MessageReceiver.h"

#include <QMap>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class CAddressBar;
class CustomizeToolbarParameter;
class CQSearchBar;
class QToolBar;
class IAnimatedIconBar;
class CTalMenuBar2;
class CTalToolbar;
class QMainWindow;
class CTalMenu;

// The bar container of the main window. Its bands live in the main
// window's own top toolbar area: the menu row (menu bar, maximize-all
// buttons, animated busy icon), then the toolbar, then the address bar with
// the quick-search bar beside it; the user can move the last three unless
// the bars are locked. The container itself is an invisible window: it
// keeps the bands' visibility, the bars' look (icon style 10-13, colour
// 14-16, text labels 20-22, locked), the background picture and the list of
// recently closed windows, stores them in the GUI database's toolbar section
// 107, and takes the frame's calls and the messages addressed to target 5.
class CToolbarPanel : public QWidget, public Platform::MessageReceiver
{
    Q_OBJECT
public:
    enum Band {
        MenuBand = 2,
        ToolbarBand = 3,
        AddressBand = 4,
        QuickSearchBand = 5,
        MaximizeAllBand = 6,
        AnimatedBand = 7,
    };
    // Icon styles, colour modes and text-label modes of the bars.
    enum Style { StyleClassic = 10, StyleClassicLarge = 11, StyleModern = 12, StyleModernLarge = 13 };
    enum Color { ColorFull = 14, ColorHot = 15, ColorGrey = 16 };
    enum TextLabel { TextRight = 20, TextBelow = 21, TextNone = 22 };
    // Side of the animated band in its small and large size.
    static constexpr int SmallAnimatedSide = 26;
    static constexpr int LargeAnimatedSide = 40;
    using AnimatedBarMaker = IAnimatedIconBar *(*)();
    // Whether the user may change the bars (the browser lock's item 15005).
    using AccessCheck = std::function<bool()>;
    static constexpr int ControlId = 124;
    // How long the old picture takes to fade when bands show or hide.
    static constexpr int BandFadeMs = 500;

    explicit CToolbarPanel(QWidget *parent = nullptr);
    ~CToolbarPanel() override;

    // Builds the container at the top of the frame, creates the bands and
    // publishes it as target 5.
    bool Create(QMainWindow *frame);
    void ShowBand(int band, bool show, bool animate);
    bool IsBandVisible(int band) const;
    // Whether the menu bar band is shown: the global shortcuts work only then.
    bool IsMenuBarShown() const { return m_menuBarShown; }
    // Band 4 (address bar) or 5 (quick-search bar) takes the keyboard focus.
    void FocusBand(int band);
    void ShowMaximizeAllButtons(bool show);
    bool IsMaximizeAllButtonsShown() const { return IsBandVisible(MaximizeAllBand); }
    int GetFocusedBand() const { return m_focusedBand; }
    // The widget of a band; null while the band has none.
    QWidget *GetBand(int band) const;
    CAddressBar *GetAddressBar() const;
    CTalMenuBar2 *GetMenuBar() const;
    CTalToolbar *GetToolbar() const;
    IAnimatedIconBar *GetAnimatedBar() const;
    // The animated band is made by this maker when bands are created; none
    // is made without one.
    static void SetAnimatedBarMaker(AnimatedBarMaker maker);
    // Makes the animated band now when there is a maker and no band yet (the
    // start-up makes it after the first pages are asked for); it shows the
    // busy state the panel was last told, if any.
    void CreateAnimatedBar();
    // Sizes and shows the animated band by the bar's size mode.
    void ApplyAnimatedSize();
    // Places a bar as the band (the panel takes it over); null removes it.
    void SetBand(int band, QWidget *bar);
    CQSearchBar *GetSearchBar() const;
    // The main window's toolbar that holds the band; null without one.
    QToolBar *HostOf(int band) const;
    static void SetAccessCheck(AccessCheck check);

    // The bars' look, changed by the style commands.
    int GetToolbarStyle() const { return m_style; }
    int GetToolbarColor() const { return m_color; }
    int GetTextLabel() const { return m_textLabel; }
    bool IsLocked() const { return m_locked; }
    // A bar command from a menu (2028-2042, 3872): when the user may change
    // the bars it goes to the frame as message 2061 (3872 the lock is
    // toggled here); false for other ids.
    bool RequestBarCommand(int id);
    // What the frame does for 2061 with the look and customise commands
    // (2028-2034, 2039-2042); false when nothing changed.
    bool ExecuteBarCommand(int command);
    void ApplyGuiStyle(int style, int colour, bool notifyMenuBar);
    void ToggleLock();
    // The busy icon's size from the toolbar's labels: large below them.
    void SetAnimatedBarSize(int size);
    // Commands 6000-6100 choose an animated icon; false for other ids.
    bool OnAnimatedIconCommand(int id);

    // The menu bar opens the menu of an Alt letter; false when it has none.
    bool OpenMenuOfKey(int key);
    // A GUI-database menu by id under a toolbar button's screen rectangle;
    // the chosen command, 0 when none.
    int ShowDropDownMenu(int menuId, const QRect &buttonRect);
    // The favourites menu under a toolbar button's screen rectangle.
    bool ShowFavouritesMenu(const QRect &buttonRect);
    // The strip under a toolbar button where its drop-down menu opens, in
    // screen coordinates; false when the toolbar has no such button.
    bool GetToolbarButtonRect(int id, QRect *rect) const;
    // The file of a favourites-menu item (2260-2560) and the address of a
    // favourites-menu command (7000-9000); empty when unknown.
    QString GetFavouritesFile(int id) const;
    QString GetFavouritesUrl(int id) const;
    // The address of a recently closed window's entry (5800-5900); empty when none.
    QString GetLinkUrl(int id) const;
    // A web window that closes lists its address here; false when the
    // panel does not exist or refused it.
    static bool RegisterClosedUrl(const WinMsgCom::TalUrl *url);
    static ClosedWindowList &ClosedWindows();

    // The states the frame reports for the toolbar's buttons; a command
    // never reported is enabled and unchecked.
    bool IsCommandEnabled(int id) const { return !m_disabled.contains(id); }
    // The toolbar button of a menu command (Back's is BackButton); the id itself when it has none.
    static int ButtonOfCommand(int id);
    // Enables or disables the command and its button.
    bool EnableCommandButton(int id, bool enable);
    void CheckButton(int id, bool check);
    bool IsButtonChecked(int id) const { return m_checked.contains(id); }

    // Writes the toolbar, address history, query history, menu style,
    // animated icons and the panel's own section. With automatic clean-up
    // on, the typed addresses, the background pictures and the query history
    // are emptied first, but only when the program exits.
    void SaveBars();
    void SaveSettings() { SaveBars(); }
    const ToolbarPanelSettings &Settings() const { return m_settings; }
    // The band layout as the toolbar stores it, and back.
    QString BandStateText() const;
    void RestoreBandState(const QString &state);

    // The customisation sheet's hand-over: 2145 fills, 2146 applies.
    void FillCustomiseParameter(CustomizeToolbarParameter &parameter) const;
    void ApplyCustomiseParameter(const CustomizeToolbarParameter &parameter);
    void ApplyBackground();
    // Handles the toolbar page's requests (5-11) and code 9 (default buttons).
    int Invoke(int code, void *data);
    // The toolbar editor dialog (a double click on the toolbar); true after OK.
    bool ShowCustomiseDialog();

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

signals:
    // A band was shown or hidden.
    void bandsChanged();
    // A toolbar button's drop-down arrow was pressed; the rectangle lies
    // under the button, in screen coordinates.
    void dropDownRequested(int button, const QRect &rect);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static bool IsBand(int band) { return band >= MenuBand && band <= AnimatedBand; }
    void ApplyVisibility(int band);
    QToolBar *MakeHost(const QString &name, int breakBefore);
    void AddToMenuRow(int band, QWidget *bar);
    void ApplyLock();
    bool IsInBandArea(QEvent *event) const;
    void CommitLook();
    void RestoreButtonStates();
    // The customisation sheet's record: filled (FillCustomise), or applied
    // or put back (ApplyCustomise, by wParam).
    Platform::LResult OnFillCustomise(Platform::WParam wParam, Platform::LParam lParam);
    Platform::LResult OnCustomiseChoice(Platform::WParam wParam, Platform::LParam lParam);
    void OnApplyCustomise(Message::Bars::CustomiseChoice choice, CustomizeToolbarParameter *parameter);
    bool OnEnableCommand(int id, bool enable);
    void ShowBandsMenu(const QPoint &globalPos);
    Platform::LResult ToAddressBar(quint32 msg, Platform::WParam wParam, Platform::LParam lParam);
    Platform::LResult OnFavouritesChanged(int code, Platform::LParam lParam);
    Platform::LResult OnClosedWindow(Platform::WParam id, Platform::LParam lParam);
    void ClearTypedAddresses();
    static void ListClosedWindow(CTalMenu *menu, const WinMsgCom::TalUrl &url, int id);
    void CreateBands();
    void AddIconMenu(CTalMenu &menu);
    static void FillCheckImages();

    std::array<bool, AnimatedBand + 1> m_visible{};
    bool m_menuBarShown = false;
    std::array<QPointer<QWidget>, AnimatedBand + 1> m_bands{};
    std::array<QPointer<QToolBar>, AnimatedBand + 1> m_hosts{};
    // The menu row's actions of the bands it holds.
    std::array<QPointer<QAction>, AnimatedBand + 1> m_rowActions{};
    QPointer<QMainWindow> m_frame;
    QPointer<QToolBar> m_menuRow;
    ToolbarPanelSettings m_settings;
    bool m_menuOpen = false;
    // The busy icon's own flag; it shows only together with the menu bar.
    bool m_animatedWanted = true;
    int m_focusedBand = 0;
    // The last busy report; none yet while nothing has loaded.
    std::optional<bool> m_busy;
    int m_style = StyleModern;
    int m_color = ColorFull;
    int m_textLabel = TextNone;
    bool m_locked = false;
    QSet<int> m_disabled;
    QSet<int> m_checked;
};
