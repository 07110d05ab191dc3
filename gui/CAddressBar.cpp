/*
 * Lets the user type an address or pick one from the history, shows the active page's own, and
 * hands an accepted address on to be opened. Create builds the controls and loads the history, so
 * it comes first. The history is held twice, as m_typedUrls and as the combo box rows; both change
 * together, so one index serves for both. Enter, the go button and the menu meet in OnCommand,
 * which runs AcceptText and then OpenUrl, with m_url and m_kind carrying the address between them.
 * Page addresses arrive through OnPanelMessage; typed and reported ones both pass through Record
 * and Show.
 */
#include "gui/CAddressBar.h"

#include "controls/CAutoComboBoxCtrl.h"
#include "controls/CDropListBox.h"
#include "controls/CDropWnd.h"
#include "controls/ControlIcons.h"
#include "controls/CTalEditCtrl.h"
#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "controls/RepaintHold.h"
#include "core/messages/BarMessages.h"
#include "core/messages/CommandIds.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/RecordPost.h"
#include "core/messages/WebWindowMessages.h"
#include "core/net/AddressRecord.h"
#include "core/net/CTalSession.h"
#include "core/program/CRegistry.h"
#include "core/program/ProgramEnd.h"
#include "core/records/ListEx.h"
#include "core/records/ObjectEx.h"
#include "core/storage/CDatabaseManager.h"
#include "core/stores/typed/StoredAddressList.h"
#include "core/text/TalUtil.h"
#include "core/text/TextHelpers.h"
#include "core/text/TextIds.h"
#include "core/threads/SiteIcon.h"
#include "core/windows/IWebWindows.h"
#include "core/windows/MainFrameState.h"
#include "gui/ComboBand.h"
#include "gui/CTalMenu.h"
#include "gui/GUIStyle.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>

#include <list>

namespace {

using Platform::LParam;
using Platform::LResult;
using Platform::WParam;

QPixmap Canvas(int width = 16, int height = 16)
{
    QPixmap pixmap(width, height);
    // A new pixmap's contents are undefined, so it is cleared before anything is drawn on it.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A padlock, closed for a secured page and open for any other.
QPixmap DrawLock(bool closed)
{
    QPixmap pixmap = Canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor metal = closed ? QColor(120, 90, 20) : QColor(110, 110, 110);
    p.setPen(QPen(metal, 2));
    const qreal shift = closed ? 0 : 4;
    // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is the upper half circle.
    // Closed, it spans x 4 to 12; open, the shift of 4 moves it to 8 to 16, and the left leg is
    // left out.
    p.drawArc(QRectF(4 + shift, 1, 8, 9), 0, 180 * 16);
    p.drawLine(QPointF(12 + shift, 5.5), QPointF(12 + shift, 8));
    if (closed)
        p.drawLine(QPointF(4, 5.5), QPointF(4, 8));
    p.setPen(metal);
    p.setBrush(closed ? QColor(235, 190, 40) : QColor(200, 200, 200));
    // The body is drawn last so that it covers the lower ends of the shackle's legs, which reach y
    // 8 while the body begins at 7.5.
    p.drawRoundedRect(QRectF(1.5, 7.5, 11, 7.5), 1.5, 1.5);
    return pixmap;
}

// The arrow of the open-commands button: a small triangle pointing down.
QPixmap DrawDropArrow(bool hot)
{
    QPixmap pixmap = Canvas(9, 16);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(hot ? QColor(30, 30, 30) : QColor(90, 90, 90));
    p.drawPolygon(QPolygonF({QPointF(1.5, 6.5), QPointF(7.5, 6.5), QPointF(4.5, 10)}));
    return pixmap;
}

// Image 0 is the black-and-white go arrow, image 1 the coloured one; the
// classic styles draw it green, the others blue.
QPixmap GoImage(int style, int image)
{
    const bool classic = style == 10 || style == 11;
    const QColor colour = image == 0 ? QColor(120, 120, 120) : classic ? QColor(40, 150, 60) : QColor(40, 90, 170);
    return ControlIcons::Draw(ControlIcons::Arrow, 16, colour);
}

} // namespace

CAddressBar::CAddressBar(QWidget *parent)
    : CRDialog(parent)
{
    // A band inside the toolbar panel, never a window of its own.
    setWindowFlags(Qt::Widget);
}

CAddressBar::~CAddressBar() = default;

bool CAddressBar::Create(QWidget *parent, int style, int color)
{
    // Stored before the controls exist, because OnInitDialog passes both values to SetIconStyle
    // once there is a go button to draw them on.
    m_style = style;
    m_color = color;
    ComboBand::Place(this, parent, ControlId);
    BuildControls();
    if (!OnInitDialog())
        return false;
    show();
    return true;
}

void CAddressBar::BuildControls()
{
    DialogTemplate dialog(this);
    // The units are the dialog template's. In the width of 119 the combo box takes 12 to 74, the
    // go button 75 to 91, the menu button 92 to 102 and the state button 104 to 119.
    dialog.resizeDialog(119, 12);
    m_iconStatic = ComboBand::AddPicture(dialog, IconStaticId);
    m_combo = ComboBand::AddCombo(dialog, ComboId, QRect(12, 0, 62, 12));
    m_goButton = dialog.add(GoButtonId, new CXPStyleButtonST, QRect(75, 0, 16, 12));
    m_menuButton = dialog.add(MenuButtonId, new CXPStyleButtonST, QRect(92, 0, 10, 12));
    m_stateButton = dialog.add(StateButtonId, new CXPStyleButtonST, QRect(104, 0, 15, 12));
    ComboBand::WireButtons({m_goButton, m_menuButton, m_stateButton}, this, [this](int id) { OnCommand(id); });
    // Focus given to the band (Alt+A) reaches the edit, which selects its
    // text for a shortcut.
    ComboBand::WatchEdit(this, m_combo);
}

bool CAddressBar::OnInitDialog()
{
    CRDialog::OnInitDialog();
    SetIconStyle(m_style, m_color);
    const QFont font = DialogHelpers::DefaultFont();
    m_iconStatic->setFont(font);
    SetupButtons(font);
    // The combo box is tied to both sides and takes up a change of width; the buttons are tied to
    // the right edge and move with it.
    AddAnchor(ComboId, ANCHOR_TOP_LEFT, ANCHOR_TOP_RIGHT);
    AddAnchor(GoButtonId, ANCHOR_TOP_RIGHT);
    AddAnchor(MenuButtonId, ANCHOR_TOP_RIGHT);
    AddAnchor(StateButtonId, ANCHOR_TOP_RIGHT);
    m_iconStatic->move(m_iconStatic->x(), m_iconStatic->y() + 2);
    SetupCombo(font);
    // Both calls are needed: NoWebWindow sets no picture, so NotSecured first gives the button its
    // open padlock, and the second call then disables it and empties the tip.
    SetSecurityState(NotSecured);
    SetSecurityState(NoWebWindow);

    // The answer is not looked at: without a stored section the bar simply starts with an empty
    // history.
    LoadUrls();
    ShowSizeGrip(false);
    update();
    FocusEdit();
    return true;
}

void CAddressBar::SetupButtons(const QFont &font)
{
    m_menuButton->SetIcon(DrawDropArrow(true), DrawDropArrow(false));
    const QString goTip = GetLangString(Text::Go);
    DialogHelpers::SetupButton(m_goButton, nullptr, &goTip, &font, true);
    DialogHelpers::SetupButton(m_menuButton, nullptr, nullptr, &font, true);
    DialogHelpers::SetupButton(m_stateButton, nullptr, nullptr, &font, true);
    for (CXPStyleButtonST *button : {m_goButton, m_menuButton, m_stateButton})
        button->SetDrawBorder(false);
}

void CAddressBar::SetupCombo(const QFont &font)
{
    m_combo->SetFont(&font);
    m_combo->LimitText(0);
    m_combo->SetMaxVisibleItems(DropDownRows);
    // Completing these would only repeat the scheme.
    m_combo->SetNoCompleteList({QStringLiteral("http://"), QStringLiteral("https://"), QStringLiteral("ftp://"),
                                QStringLiteral("file://"), QStringLiteral("www.")});
    // The first argument names the styles to take away, the second those to add. Both cases are
    // written out so that the setting decides, whatever style the combo box had before.
    if (CRegistry::IsWebAddressAutoComplete())
        m_combo->ModifyCtrlStyle(0, CAutoComboBoxCtrl::ACBS_SUGGEST);
    else
        m_combo->ModifyCtrlStyle(CAutoComboBoxCtrl::ACBS_SUGGEST, 0);
}

QSize CAddressBar::sizeHint() const
{
    // A minimum width of 300 gives a hint of 400, one of 500 stays 500.
    return QSize(qMax(minimumWidth(), 400), minimumHeight());
}

void CAddressBar::SetIconStyle(int style, int color)
{
    m_style = style;
    m_color = color;
    if (m_goButton) {
        // Image 0 is grey, image 1 coloured. Colour 14 gives 0 and 0, grey throughout; 15 gives
        // hot 1 and normal 0, coloured only while hot; 16 gives 1 and 1, coloured throughout.
        const int hot = color == 14 ? 0 : 1;
        const int normal = color == 16 ? 1 : 0;
        m_goButton->SetIcon(GoImage(style, hot), GoImage(style, normal));
    }
    // A site icon already shown must survive a change of style, so the default picture is set only
    // as long as none has been.
    if (!m_siteIconShown)
        ShowIcon(DefaultSiteIcon());
}

void CAddressBar::SetSecurityState(int state)
{
    // m_lastState starts at 999, which is no real state, so the first call always gets past this
    // test once the button exists.
    if (state == m_lastState || !m_stateButton)
        return;
    switch (state) {
    case NotSecured:
        m_stateButton->setEnabled(true);
        m_stateTip = GetLangString(Text::NotSecure);
        m_stateButton->SetIcon(DrawLock(false), DrawLock(false));
        break;
    case Secured:
        m_stateButton->setEnabled(true);
        m_stateTip = GetLangString(Text::Secure);
        m_stateButton->SetIcon(DrawLock(true), DrawLock(true));
        break;
    case NoWebWindow:
        // The picture of the previous state stays on the button, which is merely disabled.
        m_stateTip = QLatin1String("");
        m_stateButton->setEnabled(false);
        break;
    default:
        break;
    }
    m_lastState = state;
    m_stateButton->SetTooltipText(m_stateTip);
    m_stateButton->setToolTip(m_stateTip);
}

void CAddressBar::SetSiteIcon(const QImage &icon)
{
    if (icon.isNull()) {
        ShowIcon(DefaultSiteIcon());
        return;
    }
    m_siteIcon = icon;
    m_siteIconShown = true;
    ShowIcon(icon);
}

void CAddressBar::ShowIcon(const QImage &icon)
{
    // The proportions are kept, so a 32 by 16 icon becomes 16 by 8 and not a stretched square.
    if (m_iconStatic)
        m_iconStatic->setPixmap(QPixmap::fromImage(icon.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

QImage CAddressBar::ShownSiteIcon() const
{
    return m_iconStatic ? m_iconStatic->pixmap().toImage() : QImage();
}

QImage CAddressBar::DefaultSiteIcon()
{
    return ControlIcons::Draw(ControlIcons::Page).toImage();
}

QString CAddressBar::NormalizeUrl(const QString &address)
{
    // The record type does the trimming itself, so a looked-up address gets the form that TrimHref
    // gives.
    WinMsgCom::TalUrl url;
    url.SetHref(address);
    url.TrimHref();
    return url.GetHref();
}

int CAddressBar::FindUrl(const QString &address) const
{
    return IndexOfNormalized(NormalizeUrl(address));
}

// Expects href in the history's form already; the comparison is exact and case-sensitive. FindUrl
// is the entry for an address in any other form.
int CAddressBar::IndexOfNormalized(const QString &href) const
{
    for (int i = 0; i < m_typedUrls.size(); ++i) {
        if (m_typedUrls.at(i).GetHref() == href)
            return i;
    }
    return -1;
}

void CAddressBar::AddUrl(WinMsgCom::TalUrl *url, bool select, bool atFront)
{
    if (!url || !m_combo)
        return;
    // Record rewrites the caller's url to the history's form, so the address shown next is that
    // form and not the one passed in.
    const int index = Record(url, atFront);
    if (select)
        Show(url->GetHref(), index, true);
}

// A page's address reported while the person's own text stands in the edit,
// focused or not, is recorded and kept for Escape without replacing that
// text, which goes on until Enter, Escape or another web window. The text
// typed for one window gives way to the address of the next one made
// active, as that window's own.
void CAddressBar::AddReportedUrl(WinMsgCom::TalUrl *url)
{
    if (!url || !m_combo)
        return;
    const int index = Record(url, true);
    const quint32 window = IWebWindows::active();
    // Both ids must be known for a change of window to count. From 7 to 9 is one and overrides
    // typed text; from 0 to 9, the first report, or from 7 to 0, with no active window, is not.
    const bool otherWindow = m_addressWindow && window && window != m_addressWindow;
    m_addressWindow = window;
    Show(url->GetHref(), index, otherWindow);
}

int CAddressBar::Record(WinMsgCom::TalUrl *url, bool atFront)
{
    // Room is made before the address is looked at, so a full list is cut even when the address
    // turns out to be listed already or not recordable. The index is looked up afterwards and
    // therefore fits the shortened list.
    if (const int keep = StoredAddressList::EntriesBeforeAdding(m_combo->GetCount()); keep < m_combo->GetCount())
        CutHistory(keep);
    std::list<QString> made;
    url->SetHref(StoredAddressList::RecordedForm(url->GetHref(), made).toString());
    const QString href = url->GetHref();
    // By now url has its new form, and the caller can still show it; -1 only says that there is no
    // row to select.
    if (StoredAddressList::IsUnrecorded(href))
        return -1;
    // The record is already in the history's form: looked up as it is, so
    // an address ending in two slashes finds itself.
    int index = IndexOfNormalized(href);
    // A listed address keeps its row: it is not entered twice, and atFront does not move it up.
    if (index >= 0)
        return index;
    // The row and the record must go in at the same end. At the front each older entry moves down
    // by one in both lists; -1 stands for the end.
    index = m_combo->InsertString(atFront ? 0 : -1, href);
    WinMsgCom::TalUrl copy;
    // The history keeps its own copy, since the caller goes on owning url.
    copy.Copy(*url);
    if (atFront)
        m_typedUrls.prepend(copy);
    else
        m_typedUrls.append(copy);
    m_listChanged = true;
    return index;
}

void CAddressBar::Show(const QString &href, int index, bool overTyping)
{
    // The internal start page shows no text; another unrecorded address (a
    // blank page, a very long address) shows as it is.
    const QString text = href.contains(StartPageName) ? QString() : href;
    // OfferWindowText may decline in favour of the person's typing. The row is then left
    // unselected too, so that the selection does not disturb that text.
    if (overTyping)
        m_combo->SetWindowText(text);
    else if (!m_combo->OfferWindowText(text))
        return;
    if (index != -1)
        m_combo->SetCurSel(index);
}

void CAddressBar::CutHistory(int keep)
{
    // Entries leave from the end in both lists, so those at the front keep their index. With five
    // entries and keep 2, rows 4, 3 and 2 go, and going backwards means no deletion shifts a row
    // still to be deleted.
    while (m_typedUrls.size() > keep)
        m_typedUrls.removeLast();
    for (int i = m_combo->GetCount() - 1; i >= keep; --i)
        m_combo->DeleteString(i);
    m_listChanged = true;
}

void CAddressBar::ClearHistory()
{
    m_typedUrls.clear();
    m_combo->ResetContent();
    // Set even when the list was already empty, so a save that clears first gets past its test for
    // changes and writes the empty section.
    m_listChanged = true;
}

// The section is read where it stands in the document: an old or foreign
// file may hold 100,000 addresses, of which the list keeps a few hundred.
// Loaded on first use, the worker that read the file found those already.
bool CAddressBar::LoadUrls()
{
    const XmlObj::Lines *document = GetDatabase(CDatabaseManager::Address);
    if (!document)
        return false;
    const std::optional<QStringList> staying = Databases().TakeTypedAddressesThatStay();
    // The prepared lines are used only for an empty history. With entries present, or without
    // prepared lines, the section itself is read below.
    if (staying && m_typedUrls.isEmpty()) {
        AddLines(*staying);
        return true;
    }
    const std::optional<LineIterator> items = StoredAddressList::SectionItems(document->GetList());
    if (!items)
        return false;
    LoadLines(*items, document->GetList().end());
    return true;
}

bool CAddressBar::SaveUrls(bool clearFirst)
{
    if (clearFirst || (IsAppExiting() && CRegistry::IsAutoClearWhenExit()))
        ClearHistory();
    // False here means that there was nothing to write, so a caller can't take false for a failure
    // alone.
    if (!m_listChanged)
        return false;
    if (!Save(nullptr, GetDatabase(CDatabaseManager::Address), GetBeginTag(), GetEndTag(), GetItemPrefix()))
        return false;
    // Cleared only once written, so a failed save is tried again.
    m_listChanged = false;
    return SaveDatabase(CDatabaseManager::Address, false);
}

bool CAddressBar::ParseItems(XmlObj::Lines &section)
{
    const std::list<QString> &lines = std::as_const(section).GetList();
    LoadLines(lines.begin(), lines.end());
    return true;
}

void CAddressBar::LoadLines(LineIterator begin, LineIterator end)
{
    // With entries already listed, the items are passed on and Record sorts out duplicates and
    // cuts the list as they come in.
    const QList<QStringView> lines =
        m_typedUrls.isEmpty() ? StoredAddressList::LinesThatStay(begin, end) : StoredAddressList::ItemLines(begin, end);
    QStringList texts;
    texts.reserve(lines.size());
    // The views own no characters, so each is turned into a string before it is handed on.
    for (const QStringView line : lines)
        texts.append(line.toString());
    AddLines(texts);
}

void CAddressBar::AddLines(const QStringList &lines)
{
    for (const QString &line : lines) {
        WinMsgCom::TalUrl url;
        if (url.Read(line))
            AddUrl(&url, false, false);
    }
}

bool CAddressBar::WriteItems(XmlObj::Lines *output, XmlObj::Lines *)
{
    if (!output)
        return false;
    // Written from front to back, the order in which AddLines appends them again, so the history
    // keeps its order from one run to the next.
    for (const WinMsgCom::TalUrl &url : std::as_const(m_typedUrls)) {
        QString line;
        url.Write(line, QStringLiteral("url"));
        output->Insert(line, -1);
    }
    return true;
}

QString CAddressBar::GetBeginTag() const
{
    return StoredAddressList::BeginTag();
}

QString CAddressBar::GetEndTag() const
{
    return StoredAddressList::EndTag();
}

QString CAddressBar::GetItemPrefix() const
{
    return StoredAddressList::ItemPrefix();
}

void CAddressBar::FocusEdit()
{
    setFocus();
    if (m_combo)
        m_combo->FocusAndSelectAll();
}

QString CAddressBar::GetText() const
{
    return m_combo ? m_combo->GetWindowText() : QString();
}

// Answers 1 for a message the bar has dealt with, and 0 for an unknown one or one whose record is
// missing.
LResult CAddressBar::OnPanelMessage(quint32 msg, WParam wParam, LParam lParam)
{
    switch (msg) {
    case Message::Bars::AddUrl: {
        const WinMsgCom::TakenRecord url(Message::Bars::AddUrl, lParam);
        if (!url)
            return 0;
        AddReportedUrl(url.get());
        return 1;
    }
    case Message::Bars::UrlList: {
        // The list belongs to the sender and is only appended to here; lParam must point to
        // exactly this type, as the cast checks nothing.
        auto *list = reinterpret_cast<STLContainerEx::ListEx<QString> *>(lParam);
        if (!list)
            return 0;
        for (const WinMsgCom::TalUrl &url : std::as_const(m_typedUrls))
            list->Insert(url.GetHref(), -1);
        return 1;
    }
    case Message::Bars::BandState:
        if (wParam == Message::WParamOf(Message::Bars::BandReport::Security)) {
            SetSecurityState(int(lParam));
            return 1;
        }
        if (wParam == Message::WParamOf(Message::Bars::BandReport::SiteIcon)) {
            const WinMsgCom::TakenRecord icon(Message::Bars::BandState.With<Message::Bars::BandReport::SiteIcon>(),
                                              lParam);
            // A missing record becomes a null image, which brings back the default icon, and still
            // counts as handled.
            SetSiteIcon(icon ? icon->GetIcon() : QImage());
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

// True means that the id is one of the bar's, not that something was opened: an empty address or a
// missing web window also answers true.
bool CAddressBar::OnCommand(int id)
{
    if (!m_combo)
        return false;
    switch (id) {
    case GoButtonId:
        OnOK(TalUtil::IsShiftDown());
        return true;
    case Command::OpenTypedAddress:
    case Command::OpenTypedAddressInNewWindow:
        if (!AcceptText())
            return true;
        // The window that takes the address ends the hold with its page's title or its load's end.
        RepaintHold::Hold(this, OpenPaintHoldMs);
        OpenUrl(id == Command::OpenTypedAddressInNewWindow);
        return true;
    case MenuButtonId:
        ShowOpenCommandsMenu();
        return true;
    case StateButtonId:
        SendToActiveWindow(Message::WebFrame::RouteCommand, Command::PageProperties);
        return true;
    case Command::OpenPageInNewWindow:
        SendToActiveWindow(Message::WebFrame::OpenAgain, 0);
        return true;
    default:
        return false;
    }
}

void CAddressBar::OnOK(bool shift)
{
    // Goes through OnCommand so that Enter and the go button take the same path as the two menu
    // items.
    OnCommand(shift ? Command::OpenTypedAddressInNewWindow : Command::OpenTypedAddress);
}

bool CAddressBar::AcceptText()
{
    m_url = LeftTrimmed(m_combo->GetWindowText());
    // Reset first, so that text refused below does not keep the kind of the address before it.
    m_kind = AddressKind::Unclassified;
    m_combo->OnCloseDropDown();
    // An empty field opens nothing.
    if (m_url.isEmpty())
        return false;
    // Decided once here; the kind goes with the address to the window that opens it.
    m_kind = CTalSession::ClassifyAndReport(m_url);
    if (!CTalSession::IsOpenable(m_kind))
        return false;
    // A record of its own, because AddUrl rewrites what it is given; m_url stays free of that
    // shortening for OpenUrl.
    WinMsgCom::TalUrl url;
    url.SetHref(m_url);
    AddUrl(&url, true, true);
    return true;
}

void CAddressBar::OpenUrl(bool newWindow)
{
    if (m_navigate && m_navigate(m_url, newWindow))
        return;
    IWebWindows::request({m_url, m_kind, OpenAddressRequest::TargetOf(newWindow)});
}

bool CAddressBar::ResolveActiveWindow()
{
    // The handle ends up either naming a window that was just found or reset, so nothing is sent
    // to one left over from an earlier call. An active id that find does not know counts as no
    // window.
    GetWebHandle()->Reset();
    const quint32 active = IWebWindows::active();
    if (!active)
        return false;
    GetWebHandle()->SetId(active);
    if (IWebWindows::find(*GetWebHandle()))
        return true;
    GetWebHandle()->Reset();
    return false;
}

bool CAddressBar::SendToActiveWindow(quint32 msg, LParam lParam)
{
    if (!ResolveActiveWindow())
        return false;
    // Only -1 counts as a failure; a window that answers 0 has still been reached.
    return Send(WinMsgCom::TargetFrame, msg, 0, lParam, WinMsgCom::ModeSend, WinMsgCom::DefaultTimeoutMs) != -1;
}

CTalMenu *CAddressBar::OpenCommandsMenu()
{
    if (!m_openMenu) {
        GUIStyle style;
        style.SetStyle(m_style);
        m_openMenu = new CTalMenu(false, this);
        m_openMenu->Create(GetGuiIconSize(style).ToSize(), QSize(16, 16), QSize(16, 16));
        m_openMenu->InsertItem(-1, GetLangString(Text::Open), Command::OpenTypedAddress);
        m_openMenu->InsertItem(-1, GetLangString(Text::OpenInNewWindow), Command::OpenTypedAddressInNewWindow);
        m_openMenu->AddSeparator();
        m_openMenu->InsertItem(-1, GetLangString(Command::OpenPageInNewWindow), Command::OpenPageInNewWindow);
        // Enter's command is drawn as the default one.
        m_openMenu->MarkItemChecked(Command::OpenTypedAddress);
    }
    // The menu is built once and reused, but the active window changes, so this item is set afresh
    // on every call.
    m_openMenu->EnableItem(Command::OpenPageInNewWindow, IWebWindows::active() != 0);
    return m_openMenu;
}

void CAddressBar::ShowOpenCommandsMenu()
{
    CTalMenu *menu = OpenCommandsMenu();
    // Events run while the menu is open and the button may be destroyed meanwhile; the guarded
    // pointer is then null and the button is left alone.
    QPointer<CXPStyleButtonST> button = m_menuButton;
    button->setDown(true);
    // The menu's right edge meets the button's, one pixel below it: for a button of 15 by 20 the
    // corner is (15, 21) in its own coordinates.
    const QPoint corner = button->mapToGlobal(QPoint(button->width(), button->height() + 1));
    const int command = menu->TrackPopupMenu(CTalMenu::AlignRight, corner, this);
    if (button)
        button->setDown(false);
    if (command)
        OnCommand(command);
}

bool CAddressBar::eventFilter(QObject *watched, QEvent *event)
{
    const bool press = event->type() == QEvent::KeyPress;
    if (!m_combo || watched != m_combo->Edit() || (!press && event->type() != QEvent::KeyRelease))
        return CRDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // When OnEscape answers false the key goes on to the edit, and so does its release.
    if (key->key() == Qt::Key_Escape)
        return press && OnEscape();
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // Enter is the bar's own: the edit sees its release no more than its
    // press, so it does not repaint its caret while the page starts.
    if (!press)
        return true;
    // A row chosen in the open suggestion list is taken first.
    if (CDropWnd *drop = m_combo->DropWindow()) {
        const int row = drop->List()->currentRow();
        // Without a chosen row currentRow is -1 and the typed text stands. This comes before OnOK,
        // because AcceptText reads the edit.
        if (row >= 0)
            m_combo->OnSelectItem(row);
        m_combo->OnCloseDropDown();
    }
    OnOK(key->modifiers().testFlag(Qt::ShiftModifier));
    return true;
}

// Escape closes an open suggestion list first (the combo box's own), then
// gives the person's text up for the page's address.
bool CAddressBar::OnEscape()
{
    if (m_combo->DropWindow())
        return false;
    m_combo->RestoreWindowText();
    return true;
}

std::unique_ptr<CAddressBar> CAddressBar::Make(QWidget *parent, int style, int color)
{
    // The bar is also a child of parent, which deletes its children, so the holder must let go of
    // it before parent is destroyed.
    auto bar = std::make_unique<CAddressBar>(parent);
    if (!bar->Create(parent, style, color))
        return nullptr;
    return bar;
}
