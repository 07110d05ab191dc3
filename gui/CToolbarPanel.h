#pragma once

#include "core/messages/BarMessages.h"
#include "platform/MessageReceiver.h"

#include <QMap>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <array>
#include <optional>

class CAddressBar;
class IAnimatedIconBar;
class CTalMenuBar2;
class CTalToolbar;
class QHBoxLayout;
class QMainWindow;
class CTalMenu;
class QVBoxLayout;

// The bar container at the top of the main window. It holds the bands in
// three rows (menu bar; toolbar, maximize-all buttons and animated bar;
// address bar and quick-search bar), keeps their visibility and the bars'
// look (icon style 10-13, colour 14-16, text labels 20-22, locked), and
// takes the frame's calls and the messages addressed to target 5, which it
// hands to the band they concern.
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
    // What 2117 carries in wParam: a site-icon record or the security state.
    enum StateReport : int { SiteIconReport = 4, SecurityReport = 8 };
    // The favourites change (2126) that carries a site icon.
    static constexpr int SiteIconChange = 13;
    // Side of the animated band in its small and large size.
    static constexpr int SmallAnimatedSide = 26;
    static constexpr int LargeAnimatedSide = 40;
    using AnimatedBarMaker = IAnimatedIconBar *(*)();

    explicit CToolbarPanel(QWidget *parent = nullptr);
    ~CToolbarPanel() override;

    // Builds the container at the top of the frame, creates the bands and
    // publishes it as target 5.
    bool Create(QMainWindow *frame);
    void ShowBand(int band, bool show, bool animate);
    bool IsBandVisible(int band) const;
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

    // The bars' look, changed by the style commands.
    int GetToolbarStyle() const { return m_style; }
    int GetToolbarColor() const { return m_color; }
    int GetTextLabel() const { return m_textLabel; }
    bool IsLocked() const { return m_locked; }
    // The bar style commands (Classic Icons ... Lock the Toolbars); false for other ids.
    bool OnStyleCommand(int id);
    // Commands 6000-6100 choose an animated icon; false for other ids.
    bool OnAnimatedIconCommand(int id);

    // The menu bar opens the menu of an Alt letter; false when it has none.
    bool OpenMenuOfKey(int key);
    // A GUI-database menu by id under a toolbar button's screen rectangle;
    // the chosen command, 0 when none.
    int ShowDropDownMenu(int menuId, const QRect &buttonRect);
    // The favourites menu under a toolbar button's screen rectangle.
    bool ShowFavouritesMenu(const QRect &buttonRect);
    // The file of a favourites-menu item (2260-2560) and the address of a
    // favourites-menu command (7000-9000); empty when unknown.
    QString GetFavouritesFile(int id) const;
    QString GetFavouritesUrl(int id) const;
    // The address of a recently closed window's entry (5800-5899); empty when none.
    QString GetLinkUrl(int id) const;

    // The states the frame reports for the toolbar's buttons; a command
    // never reported is enabled and unchecked.
    bool IsCommandEnabled(int id) const { return !m_disabled.contains(id); }
    // The toolbar button of a menu command (Back's is BackButton); the id itself when it has none.
    static int ButtonOfCommand(int id);
    // Enables or disables the command and its button.
    bool EnableCommandButton(int id, bool enable);
    void CheckButton(int id, bool check);
    bool IsButtonChecked(int id) const { return m_checked.contains(id); }

    // Writes the toolbar, address history, menu style and animated icons.
    void SaveSettings();

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

signals:
    // A band was shown or hidden.
    void bandsChanged();
    // A toolbar button's drop-down arrow was pressed; the rectangle lies
    // under the button, in screen coordinates.
    void dropDownRequested(int button, const QRect &rect);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    static bool IsBand(int band) { return band >= MenuBand && band <= AnimatedBand; }
    QHBoxLayout *RowOf(int band) const;
    void ApplyVisibility(int band);
    void ShowBandsMenu(const QPoint &globalPos);
    Platform::LResult ToAddressBar(quint32 msg, Platform::WParam wParam, Platform::LParam lParam);
    Platform::LResult OnFavouritesChanged(int code, Platform::LParam lParam);
    Platform::LResult OnClosedWindow(Platform::WParam id, Platform::LParam lParam);
    void CreateBands();
    void AddIconMenu(CTalMenu &menu);
    static void FillCheckImages();

    std::array<bool, AnimatedBand + 1> m_visible{};
    std::array<QPointer<QWidget>, AnimatedBand + 1> m_bands{};
    QVBoxLayout *m_rows = nullptr;
    QHBoxLayout *m_menuRow = nullptr;
    QHBoxLayout *m_toolRow = nullptr;
    QHBoxLayout *m_addressRow = nullptr;
    int m_focusedBand = 0;
    // The last busy report; none yet while nothing has loaded.
    std::optional<bool> m_busy;
    int m_style = StyleModern;
    int m_color = ColorFull;
    int m_textLabel = TextNone;
    bool m_locked = false;
    QMap<int, QString> m_links;
    QSet<int> m_disabled;
    QSet<int> m_checked;
};
