#pragma once

#include "controls/CRDialog.h"
#include "core/messages/BarMessages.h"
#include "core/messages/CTalMsg.h"
#include "core/net/AddressRecord.h"
#include "core/records/TalUrl.h"
#include "core/storage/IXmlParser.h"
#include "core/stores/typed/StoredAddressList.h"
#include "platform/MessageTypes.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>
#include <list>

#include <memory>

class CAutoComboBoxCtrl;
class CXPStyleButtonST;
class QLabel;
class CTalMenu;

// The address band of the toolbar panel: the edit where the user types an
// address, with the history of typed and shown addresses (newest first) in
// its drop-down, the active page's site icon, a go button, a small menu of
// open commands and a button that tells whether the page came over a secured
// connection. The history is the typed-address section of the address
// database.
//
// The toolbar panel forwards its messages 2053, 2075 and 2117 to
// OnPanelMessage, calls SaveUrls when it saves its settings and FocusEdit
// for FocusBand(4).
class CAddressBar : public CRDialog, public WinMsgCom::CTalMsg, public XmlObj::XmlInterface::IXmlParser
{
    Q_OBJECT

public:
    enum ControlIds : int {
        ControlId = 99,
        IconStaticId = 704,
        ComboId = 631,
        GoButtonId = 632,
        MenuButtonId = 634,
        StateButtonId = 633,
    };
    enum SecurityState : int { NotSecured = 0, Secured = 1, NoWebWindow = 2 };
    // The list is cut back to KeptEntries when it holds more than MaxEntries.
    static constexpr int MaxEntries = StoredAddressList::MaxEntries;
    static constexpr int KeptEntries = StoredAddressList::KeptEntries;
    static constexpr int DropDownRows = 10;
    // Longer addresses are shown but not kept in the history.
    static constexpr int MaxKeptLength = StoredAddressList::MaxKeptLength;
    // How long at most the window's painting waits for the opened page's
    // title, so that the address, the load's state and the title are painted
    // together. The engine's first title (the address, as the page is taken)
    // comes 40-100 ms after Return on a busy machine: a drawing of the whole
    // window before it would hold that title back by the drawing's length.
    static constexpr int OpenPaintHoldMs = 150;

    // Given the accepted address and whether a new window was asked for;
    // true when it took the address. Without a hook, or when it declines,
    // the address goes to the active web window or the main frame by message.
    using NavigateHook = std::function<bool(const QString &url, bool newWindow)>;

    explicit CAddressBar(QWidget *parent = nullptr);
    ~CAddressBar() override;

    // Style 10-13 and colour 14-16 are the GUI style's; builds the controls,
    // loads the history and shows the bar as a child of parent.
    bool Create(QWidget *parent, int style = 10, int color = 14);
    // A bar made and created as a child of parent; null when it cannot be.
    static std::unique_ptr<CAddressBar> Make(QWidget *parent, int style, int color);
    bool OnInitDialog() override;

    void SetIconStyle(int style, int color);
    void SetSecurityState(int state);
    // A null icon shows the default page icon and keeps the last site icon.
    void SetSiteIcon(const QImage &icon);
    // Records an address (not taken over) and, with select, shows it.
    void AddUrl(WinMsgCom::TalUrl *url, bool select, bool atFront);
    // Records the address of the active window's page and shows it, unless
    // the person's own text stands in the edit for the same window.
    void AddReportedUrl(WinMsgCom::TalUrl *url);
    bool LoadUrls();
    // Writes the history into the address database when it changed; the
    // file is written when the databases are flushed. clearFirst empties the
    // history before (automatic clean-up); so does the clear-on-exit option
    // once the program exits.
    bool SaveUrls(bool clearFirst = false);
    void FocusEdit();
    const QList<WinMsgCom::TalUrl> &GetUrlList() const { return m_typedUrls; }

    // 2053 (lParam a TalUrl, released here): shows and records the address.
    // 2075 (lParam a ListEx of QString): filled with the history; answers 1.
    // 2117: wParam 4 with a site-icon record (released here), 8 with the state.
    Platform::LResult OnPanelMessage(quint32 msg, Platform::WParam wParam, Platform::LParam lParam);

    // The commands of the bar: 632, 634, 633, 4630, 4631 and 3442.
    bool OnCommand(int id);
    // Enter: a new window while Shift is held.
    void OnOK(bool shift);
    bool AcceptText();
    void OpenUrl(bool newWindow);
    void SetNavigateHook(NavigateHook hook) { m_navigate = std::move(hook); }

    // The history's form of an address: no leading "http://", one trailing
    // "/" less.
    static QString NormalizeUrl(const QString &address);
    // Index of the entry with the normalised address; -1 when none.
    int FindUrl(const QString &address) const;

    CAutoComboBoxCtrl *Combo() const { return m_combo; }
    QString GetText() const;
    QString AcceptedUrl() const { return m_url; }
    bool IsListChanged() const { return m_listChanged; }
    int GetSecurityState() const { return m_lastState; }
    QString GetStateTip() const { return m_stateTip; }
    CXPStyleButtonST *StateButton() const { return m_stateButton; }
    // The picture the icon static shows.
    QImage ShownSiteIcon() const;
    QImage LastSiteIcon() const { return m_siteIcon; }
    static QImage DefaultSiteIcon();
    // The open-commands menu, with the new-window-again item enabled only
    // while a web window is active.
    CTalMenu *OpenCommandsMenu();

    // The history section of the address database.
    bool ParseItems(XmlObj::Lines &section) override;
    bool WriteItems(XmlObj::Lines *output, XmlObj::Lines *document) override;
    QString GetBeginTag() const override;
    QString GetEndTag() const override;
    QString GetItemPrefix() const override;

public slots:
    // Escape leaves the bar alone.
    void reject() override {}
    void accept() override {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    QSize sizeHint() const override;

private:
    void BuildControls();
    void SetupButtons(const QFont &font);
    void SetupCombo(const QFont &font);
    int IndexOfNormalized(const QString &href) const;
    // Adds the address in the history's form (made so in place) when it is
    // recordable and not listed yet; its row, or -1 when it is not recorded.
    int Record(WinMsgCom::TalUrl *url, bool atFront);
    // Shows the recorded address with its row; not over the person's own
    // text unless overTyping.
    void Show(const QString &href, int index, bool overTyping);
    bool OnEscape();
    using LineIterator = std::list<QString>::const_iterator;

    void CutHistory(int keep);
    void ClearHistory();
    // Adds the addresses of the item lines from begin up to the section's
    // end line.
    void LoadLines(LineIterator begin, LineIterator end);
    // Reads each line as an address and adds it in turn.
    void AddLines(const QStringList &lines);
    void ShowOpenCommandsMenu();
    bool ResolveActiveWindow();
    bool SendToActiveWindow(quint32 msg, Platform::LParam lParam);
    void ShowIcon(const QImage &icon);

    CAutoComboBoxCtrl *m_combo = nullptr;
    QLabel *m_iconStatic = nullptr;
    bool m_listChanged = false;
    QList<WinMsgCom::TalUrl> m_typedUrls;
    CXPStyleButtonST *m_goButton = nullptr;
    CXPStyleButtonST *m_menuButton = nullptr;
    CXPStyleButtonST *m_stateButton = nullptr;
    QImage m_siteIcon;
    bool m_siteIconShown = false;
    QString m_url;
    AddressKind m_kind = AddressKind::Unclassified;
    int m_style = 10;
    int m_color = 14;
    int m_lastState = 999;
    QString m_stateTip;
    CTalMenu *m_openMenu = nullptr;
    NavigateHook m_navigate;
    // The web window active when the last page's address was reported.
    quint32 m_addressWindow = 0;
};
