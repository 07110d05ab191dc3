#include "webview/CHtmlAnimateBar.h"

#include "core/messages/BarMessages.h"
#include "core/messages/RecordPost.h"
#include "core/program/CRegistry.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/XmlLine.h"
#include "core/windows/TargetWindows.h"
#include "platform/AtomicFile.h"
#include "webview/CBrowserWnd.h"
#include "webview/CTalWebPage.h"
#include "webview/CWebDlgView.h"
#include "webview/CWebViewDlgThread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QUrl>

#include <utility>

using ObjectWrapperEx::CStringEx;
using Platform::LResult;

namespace {

const QString kId = QStringLiteral("id");
const QString kLabel = QStringLiteral("label");
const QString kUrl = QStringLiteral("url");
const QString kOption = QStringLiteral("option");
const QString kChoice = QStringLiteral("choice");
const QString kSize = QStringLiteral("size");
const QString kSmall = QStringLiteral("small");
const QString kLarge = QStringLiteral("large");
const QString kHide = QStringLiteral("hide");
const QString kFolder = QStringLiteral("res\\talicon\\");
// Pictures the program ships into the bar's folder when they are missing.
const QStringList kShippedPictures = {QStringLiteral("spinner.gif"), QStringLiteral("dots.gif")};
// The picture's side in the small and in the large page.
constexpr int kSmallSide = 16;
constexpr int kLargeSide = 32;
// The small and the large page, made from one template by the picture's side.
const QList<QPair<QString, int>> kPages = {{QStringLiteral("talicon_s.html"), kSmallSide},
                                           {QStringLiteral("talicon_l.html"), kLargeSide}};

QString expanded(const QString &path)
{
    return CRegistry::ExpandAppDir(path);
}

bool isFullPath(const QString &url)
{
    // Web addresses, drive-letter paths, absolute paths and placeholder paths stand as they are.
    return url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://"))
        || (url.size() > 1 && url.at(1) == QLatin1Char(':')) || url.startsWith(QLatin1Char('/'))
        || url.startsWith(CRegistry::AppDirPlaceholder);
}

// Copies through a temporary file, so a failed copy leaves the old picture.
bool replaceFile(const QString &source, const QString &target)
{
    const QString temporary = target + QStringLiteral(".new");
    QFile::remove(temporary);
    if (!QFile::copy(source, temporary))
        return false;
    QFile::remove(target);
    if (QFile::rename(temporary, target))
        return true;
    QFile::remove(temporary);
    return false;
}

bool samePath(const QString &a, const QString &b)
{
    const QString first = QFileInfo(a).canonicalFilePath();
    return !first.isEmpty() && first == QFileInfo(b).canonicalFilePath();
}

} // namespace

QList<CHtmlAnimateBar::IconUrl> CHtmlAnimateBar::s_icons;
int CHtmlAnimateBar::s_choice = 0;
int CHtmlAnimateBar::s_sizeMode = CHtmlAnimateBar::SizeHidden;
int CHtmlAnimateBar::s_previousSizeMode = CHtmlAnimateBar::SizeHidden;
Platform::Hwnd CHtmlAnimateBar::s_barHwnd = 0;

// --- IconUrl -------------------------------------------------------------------

CHtmlAnimateBar::IconUrl::IconUrl(bool autoDelete) : ObjectEx(autoDelete)
{
    IconUrl::Reset();
}

CHtmlAnimateBar::IconUrl::IconUrl(const IconUrl &other) : ObjectEx(false)
{
    IconUrl::Copy(other);
}

CHtmlAnimateBar::IconUrl &CHtmlAnimateBar::IconUrl::operator=(const IconUrl &other)
{
    Copy(other);
    return *this;
}

void CHtmlAnimateBar::IconUrl::Copy(const IconUrl &other)
{
    m_id = other.m_id;
    m_label = other.m_label;
    m_url = other.m_url;
}

bool CHtmlAnimateBar::IconUrl::Read(const QString &line)
{
    m_id = XmlObj::ToInt(XmlObj::GetAttribute(line, kId));
    m_label = XmlObj::GetAttribute(line, kLabel);
    SetUrl(XmlObj::GetAttribute(line, kUrl));
    return true;
}

bool CHtmlAnimateBar::IconUrl::Write(QString &line)
{
    m_url = CRegistry::CollapseAppDir(m_url);
    line += XmlObj::Attribute(kId, qint64(m_id)) + XmlObj::Attribute(kLabel, m_label) + XmlObj::Attribute(kUrl, m_url);
    return true;
}

void CHtmlAnimateBar::IconUrl::Reset()
{
    m_id = 0;
    m_label.clear();
    m_url.clear();
}

void CHtmlAnimateBar::IconUrl::SetUrl(const QString &url)
{
    m_url = expanded(url);
}

// --- the bar -------------------------------------------------------------------

CHtmlAnimateBar::CHtmlAnimateBar(bool madeStill)
    : CWebViewDlg(false, nullptr), m_madeStill(madeStill), m_still(new QLabel(this))
{
    s_sizeMode = SizeHidden;
    setSizeGripEnabled(false);
    m_still->setAlignment(Qt::AlignCenter);
    // On the same backdrop as the page.
    m_still->setAutoFillBackground(true);
    m_still->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_still, &QWidget::customContextMenuRequested, this, &CHtmlAnimateBar::OpenBandMenu);
    m_still->hide();
    m_rest.setSingleShot(true);
    connect(&m_rest, &QTimer::timeout, this, &CHtmlAnimateBar::ReleasePage);
    m_start.setSingleShot(true);
    connect(&m_start, &QTimer::timeout, this, &CHtmlAnimateBar::Run);
}

CHtmlAnimateBar::~CHtmlAnimateBar()
{
    if (s_barHwnd == handle())
        s_barHwnd = 0;
}

IAnimatedIconBar *CHtmlAnimateBar::Make()
{
    return new CHtmlAnimateBar;
}

IAnimatedIconBar *CHtmlAnimateBar::MakeStill()
{
    return new CHtmlAnimateBar(true);
}

bool CHtmlAnimateBar::Create(QWidget *parent, int)
{
    if (!Load())
        return false;
    m_firstPage = GetIconPath(s_choice);
    InstallFiles();
    setParent(parent, Qt::Widget);
    // The engine shows a lone picture at its natural size on a dark backdrop,
    // so the bar opens blank and shows the chosen icon in its sized page. The
    // bar made still opens no page at all: even a blank one starts a renderer.
    if (!ShowPage(m_madeStill ? QString() : QString::fromLatin1(CIconView::BlankPage), nullptr, false, true))
        return false;
    s_barHwnd = handle();
    setObjectName(QString::number(ControlId));
    SetSizeMode(s_sizeMode);
    ConnectView();
    if (m_firstPage.isEmpty())
        return true;
    if (m_madeStill)
        StandStill(m_firstPage);
    else
        ShowIconFile(m_firstPage);
    return true;
}

int CHtmlAnimateBar::SetSizeMode(int mode)
{
    if (mode < SizeHidden || mode > SizeKeep)
        return 0;
    const int previous = s_sizeMode;
    if (mode == SizeHidden)
        return previous;
    s_previousSizeMode = previous;
    if (mode == SizeKeep)
        s_sizeMode = previous == SizeKeep ? SizeHidden : previous;
    else
        s_sizeMode = mode;
    return previous;
}

bool CHtmlAnimateBar::Load()
{
    s_icons.clear();
    return Parse(GetDatabase(CDatabaseManager::Components), GetBeginTag(), GetEndTag());
}

bool CHtmlAnimateBar::Save()
{
    if (!IXmlParser::Save(nullptr, GetDatabase(CDatabaseManager::Components), GetBeginTag(), GetEndTag(),
                          GetItemPrefix()))
        return false;
    return SaveDatabase(CDatabaseManager::Components, false);
}

int CHtmlAnimateBar::PositionOf(int choice)
{
    if (choice >= 0 && choice < s_icons.size())
        return choice;
    for (qsizetype i = 0; i < s_icons.size(); ++i) {
        if (s_icons.at(i).GetId() == choice)
            return int(i);
    }
    return -1;
}

QString CHtmlAnimateBar::GetIconPath(int choice)
{
    const int position = PositionOf(choice);
    if (position < 0)
        return {};
    const QString url = s_icons.at(position).GetUrl();
    return isFullPath(url) ? url : CRegistry::AppDirPlaceholder + url;
}

QString CHtmlAnimateBar::PictureFile()
{
    return expanded(CRegistry::AppDirPlaceholder + kFolder + QStringLiteral("talicon.gif"));
}

QString CHtmlAnimateBar::PageFile(int sizeMode)
{
    const QString name = sizeMode == SizeSmall ? QStringLiteral("talicon_s.html") : QStringLiteral("talicon_l.html");
    return expanded(CRegistry::AppDirPlaceholder + kFolder + name);
}

void CHtmlAnimateBar::ShowIconFile(const QString &path)
{
    PlacePicture(path);
    // A freshly opened page runs its picture.
    m_start.stop();
    m_running = true;
    m_haltPending = false;
    m_sittingOut = false;
    OpenPage(PageFile(s_sizeMode));
}

// On failure the previous picture stays; the page opens anyway.
void CHtmlAnimateBar::PlacePicture(const QString &path)
{
    const QString source = expanded(path);
    const QString target = PictureFile();
    if (!samePath(source, target))
        replaceFile(source, target);
    LoadStillPicture(s_sizeMode == SizeSmall ? kSmallSide : kLargeSide);
}

void CHtmlAnimateBar::OpenPage(const QString &page)
{
    m_openingPage = page;
    m_unopenedPage.clear();
    Navigate(m_openingPage, false);
    m_pacer.Start(View());
}

// The bar made still shows the picture's first frame; its page waits for the
// first run. The panel reports the load underway right after the making.
void CHtmlAnimateBar::StandStill(const QString &path)
{
    PlacePicture(path);
    m_unopenedPage = PageFile(s_sizeMode);
    m_justMade = true;
    QMetaObject::invokeMethod(this, [this] { m_justMade = false; }, Qt::QueuedConnection);
    ShowStill();
    m_rest.start(m_restMs);
}

void CHtmlAnimateBar::SelectIcon(int choice)
{
    const QString path = GetIconPath(choice);
    if (path.isEmpty())
        return;
    ShowIconFile(path);
    s_choice = choice;
}

// Busy reports come often while pages load; only a change restarts or halts the picture.
void CHtmlAnimateBar::ShowBusy(bool busy)
{
    if (busy == m_running)
        return;
    m_running = busy;
    m_haltPending = false;
    if (busy) {
        m_rest.stop();
        // The load underway when the bar was made still is sat out.
        m_sittingOut = m_justMade;
        if (!m_sittingOut)
            m_start.start(m_startDelayMs);
        return;
    }
    if (std::exchange(m_sittingOut, false)) {
        m_rest.start(m_restMs);
        return;
    }
    // A load over before the picture started leaves it standing still.
    if (m_start.isActive()) {
        m_start.stop();
        m_rest.start(m_restMs);
        return;
    }
    // Stopping the picture's own page while it opens would leave the band blank.
    if (IsPageOpening()) {
        m_haltPending = true;
        return;
    }
    Halt();
}

// A page still resting keeps its renderer; a released one comes back with the reload.
void CHtmlAnimateBar::Run()
{
    if (!m_running)
        return;
    if (IsPageUnopened()) {
        OpenPage(m_unopenedPage);
        return;
    }
    PostThreadCommand(Message::WebDialog::Reload);
    m_pacer.Start(View());
}

void CHtmlAnimateBar::Halt()
{
    m_pacer.Stop();
    PostThreadCommand(Message::WebDialog::Stop);
    // After the page has taken the stop.
    QMetaObject::invokeMethod(this, &CHtmlAnimateBar::ShowStill, Qt::QueuedConnection);
    m_rest.start(m_restMs);
}

// The halted page is hidden behind the picture's first frame at once, as the
// halted page shows it; its renderer stays for the next load until the rest ends.
void CHtmlAnimateBar::ShowStill()
{
    CWebDlgView *view = View();
    // A view that showed itself again (a page opening late) is hidden again.
    if ((m_running && !m_sittingOut) || !view || (m_stillShown && view->isHidden()))
        return;
    m_still->setPixmap(m_stillPicture);
    m_still->setGeometry(rect());
    m_still->show();
    m_still->raise();
    view->hide();
    m_stillShown = true;
}

// A still picture needs no renderer process: once the bar has rested, the
// page is discarded (its address kept).
void CHtmlAnimateBar::ReleasePage()
{
    CWebDlgView *view = View();
    if (m_running || !view || !view->Page())
        return;
    ShowStill();
    m_released = true;
    // A reload that was stopped before it finished woke the released page too.
    if (view->Page()->lifecycleState() != QWebEnginePage::LifecycleState::Discarded)
        view->Page()->setLifecycleState(QWebEnginePage::LifecycleState::Discarded);
}

void CHtmlAnimateBar::RestorePage()
{
    m_released = false;
    m_stillShown = false;
    if (CWebDlgView *view = View())
        view->setVisible(view->IsShown());
    m_still->hide();
}

void CHtmlAnimateBar::LoadStillPicture(int side)
{
    QImageReader reader(PictureFile());
    const QImage frame = reader.read();
    if (frame.isNull()) {
        m_stillPicture = QPixmap();
        return;
    }
    // The page stretches the picture to a square of its side.
    const qreal ratio = devicePixelRatioF();
    m_stillPicture = QPixmap::fromImage(
        frame.scaled(QSize(side, side) * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    m_stillPicture.setDevicePixelRatio(ratio);
}

void CHtmlAnimateBar::resizeEvent(QResizeEvent *event)
{
    CWebViewDlg::resizeEvent(event);
    m_still->setGeometry(rect());
}

bool CHtmlAnimateBar::IsPageOpening() const
{
    return !m_openingPage.isEmpty();
}

// The blank page the dialog starts with also finishes loading; only the
// picture's own page ends the opening.
void CHtmlAnimateBar::OnLoadFinished()
{
    const CWebDlgView *view = View();
    if (!view)
        return;
    // The still picture stays until the page that takes its place has loaded.
    if (m_stillShown && m_running)
        RestorePage();
    if (m_openingPage.isEmpty())
        return;
    if (QDir::cleanPath(QUrl(view->GetLocationURL()).toLocalFile()) != QDir::cleanPath(m_openingPage))
        return;
    m_openingPage.clear();
    if (!m_haltPending)
        return;
    m_haltPending = false;
    Halt();
}

void CHtmlAnimateBar::ConnectView()
{
    CWebDlgView *view = View();
    if (!view || !view->Page() || !view->Browser())
        return;
    // The picture sits on the bars' own background.
    view->Page()->setBackgroundColor(palette().color(QPalette::Window));
    connect(view->Page(), &QWebEnginePage::loadFinished, this, &CHtmlAnimateBar::OnLoadFinished);
    // A right click on the picture opens the bands' menu, as anywhere on the bars.
    view->Browser()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view->Browser(), &QWidget::customContextMenuRequested, this, &CHtmlAnimateBar::OpenBandMenu);
}

void CHtmlAnimateBar::OpenBandMenu()
{
    Send(WinMsgCom::TargetToolbarPanel, Message::Bars::BandMenu, 0, 0, WinMsgCom::ModePost, 0);
}

QStringList CHtmlAnimateBar::IconLabels() const
{
    QStringList labels;
    for (const IconUrl &icon : std::as_const(s_icons))
        labels << icon.GetLabel();
    return labels;
}

int CHtmlAnimateBar::ChosenPosition() const
{
    return PositionOf(s_choice);
}

QList<IAnimatedIconBar::IconEntry> CHtmlAnimateBar::IconEntries() const
{
    QList<IconEntry> entries;
    for (const IconUrl &icon : std::as_const(s_icons))
        entries.append({icon.GetId(), icon.GetLabel(), CRegistry::ExpandAppDir(icon.GetUrl())});
    return entries;
}

void CHtmlAnimateBar::SetIconEntries(const QList<IconEntry> &entries)
{
    s_icons.clear();
    for (const IconEntry &entry : entries) {
        IconUrl icon;
        icon.SetId(entry.id);
        icon.SetLabel(entry.label);
        icon.SetUrl(entry.path);
        s_icons.append(icon);
    }
}

bool CHtmlAnimateBar::ParseItems(XmlObj::Lines &section)
{
    // The section comes trimmed.
    for (const QString &line : section.GetList()) {
        if (!line.startsWith(GetItemPrefix()))
            continue;
        const QString id = XmlObj::GetAttribute(line, kId);
        if (XmlObj::ToInt(id) != 0) {
            IconUrl icon;
            icon.Read(line);
            s_icons.append(icon);
        } else if (id == kOption) {
            s_choice = XmlObj::ToInt(XmlObj::GetAttribute(line, kChoice));
            const QString size = XmlObj::GetAttribute(line, kSize);
            s_sizeMode = size == kSmall ? SizeSmall : (size == kLarge ? SizeLarge : SizeHidden);
        }
    }
    return true;
}

bool CHtmlAnimateBar::WriteItems(XmlObj::Lines *output, XmlObj::Lines *)
{
    if (!output)
        return false;
    const QString size = s_sizeMode == SizeSmall ? kSmall : (s_sizeMode == SizeLarge ? kLarge : kHide);
    output->Insert(GetItemPrefix() + QStringLiteral(" id=\"option\" choice=\"") + QString::number(s_choice)
                       + QStringLiteral("\" size=\"") + size + QStringLiteral("\"/>"),
                   -1);
    for (IconUrl &icon : s_icons) {
        QString line = GetItemPrefix();
        icon.Write(line);
        XmlObj::CloseItem(line);
        output->Insert(line, -1);
    }
    return true;
}

QString CHtmlAnimateBar::GetBeginTag() const
{
    return QStringLiteral("<panel id=\"AnimateCtrl\">");
}

QString CHtmlAnimateBar::GetEndTag() const
{
    return QStringLiteral("</panel>");
}

QString CHtmlAnimateBar::GetItemPrefix() const
{
    return QStringLiteral("<obj ");
}

LResult CHtmlAnimateBar::messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam)
{
    if (msg != Message::AnimateBar::Bar)
        return CWebViewDlg::messageProc(msg, wParam, lParam);
    switch (Message::CodeOf<Message::AnimateBar::Request>(wParam)) {
    case Message::AnimateBar::Request::Preview: {
        const WinMsgCom::TakenRecord text(Message::AnimateBar::Bar.With<Message::AnimateBar::Request::Preview>(), lParam);
        if (text)
            ShowIconFile(text->String());
        return 1;
    }
    case Message::AnimateBar::Request::Select:
        SelectIcon(int(lParam));
        return 1;
    case Message::AnimateBar::Request::ShowBand:
        OnShowBandRequest(lParam != 0);
        return 1;
    default:
        return 0;
    }
}

void CHtmlAnimateBar::OnShowBandRequest(bool show)
{
    m_hidden = !show;
    Send(WinMsgCom::TargetToolbarPanel, Message::Bars::ShowBand, AnimatedBand, show ? 1 : 0, WinMsgCom::ModeSend,
         WinMsgCom::DefaultTimeoutMs);
    m_hidden = Send(WinMsgCom::TargetToolbarPanel, Message::Bars::QueryBand, 0, AnimatedBand, WinMsgCom::ModeSend,
                    WinMsgCom::DefaultTimeoutMs)
        != 1;
}

void CHtmlAnimateBar::accept()
{
    // Enter and Esc mean nothing to a band.
}

void CHtmlAnimateBar::reject() {}

void CHtmlAnimateBar::InstallFiles()
{
    const QString folder = expanded(CRegistry::AppDirPlaceholder + kFolder);
    QDir().mkpath(folder);
    for (const QString &name : kShippedPictures) {
        const QString target = folder + name;
        // A copy from the program's resources comes read-only; the user may replace it.
        if (!QFileInfo::exists(target) && QFile::copy(QStringLiteral(":/talicon/") + name, target))
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    QFile templateFile(QStringLiteral(":/talicon/talicon.html"));
    if (!templateFile.open(QIODevice::ReadOnly))
        return;
    const QByteArray page = templateFile.readAll();
    for (const auto &[name, side] : kPages) {
        if (QFileInfo::exists(folder + name))
            continue;
        Platform::AtomicFile::write(folder + name, QByteArray(page).replace("@SIDE@", QByteArray::number(side)));
    }
}
