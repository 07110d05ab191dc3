/*
 * Runs the dockable list of file transfers, with one record per file in m_rows, drawn either as a
 * tree node under its host or in a status window of its own. A transfer enters through
 * AddTransfer; StartInRow stores its row and hands it to m_registry, whose start hook makes the
 * panel its listener. The transfer's reports then change the record, and RefreshRow carries the
 * record on to the cells and the window. One FTP run can cover several files, so m_fileRows maps a
 * run's serial to the row its reports belong to at the moment. Menu commands pass IsCommandEnabled
 * before RunCommand acts on them.
 */
#include "transfer/CFileTransferPanel.h"

#include "controls/CReportCtrl.h"
#include "controls/MessageBoxes.h"
#include "core/messages/CommandIds.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/RecordPost.h"
#include "core/net/CTalSession.h"
#include "core/program/CRegistry.h"
#include "core/records/CTalProperties.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/windows/TargetWindows.h"
#include "gui/CIconManager.h"
#include "gui/CImageList.h"
#include "gui/CTalMenu.h"
#include "gui/GUIStyle.h"
#include "gui/LivePanel.h"
#include "platform/Messenger.h"
#include "transfer/CDownloadStatusDlg.h"
#include "transfer/CFtpOperation.h"
#include "transfer/CNewDownloadDlg.h"
#include "transfer/CTalOperation.h"
#include "transfer/OpenTransferredFile.h"
#include "transfer/TransferCells.h"
#include "transfer/TransferFolders.h"
#include "transfer/TransferMaker.h"
#include "transfer/TransferNotice.h"
#include "transfer/TransferOptions.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMainWindow>
#include <QMimeDatabase>
#include <QScopedValueRollback>
#include <QSet>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using Command::TransferMenu::CancelAll;
using Command::TransferMenu::CancelTransfer;
using Command::TransferMenu::Clear;
using Command::TransferMenu::ClearFinished;
using Command::TransferMenu::NewDownload;
using Command::TransferMenu::Open;
using Command::TransferMenu::OpenFolder;
using Command::TransferMenu::Properties;
using Command::TransferMenu::RestartDownload;
using Command::TransferMenu::RestartUpload;


// Both the panel and StoredTransferPanelState read with these tags, and SaveSettings writes with
// them, so a change here makes earlier stored states unreadable to both.
const QString kBeginTag = QStringLiteral("<panel id=\"FileTransferPanel\">");
const QString kEndTag = QStringLiteral("</panel>");
const QString kItemPrefix = QStringLiteral("<obj");

// The sizes an expand restores when none was recorded.
constexpr int kRestoreHeight = 120;
constexpr int kRestoreWidth = 200;
constexpr quintptr kAutoHideTimer = 121;

// The title's text id and the first width of a column; FitFigureColumn also takes the width as the
// base of its limit.
struct ColumnDef
{
    int text;
    int width;
};

// The position in this table is the column number that BuildList defines and FitFigureColumn looks
// up, so the order has to follow the column numbers of TransferCells.
constexpr ColumnDef kColumns[TransferCells::ColumnCount] = {
    {Text::NameColumn, 200},   {Text::StateColumn, 100}, {Text::TransferPercent, 80},
    {Text::TransferSpeed, 80},   {Text::TransferTimeLeft, 60}, {Text::Size, 100},
    {Text::TransferModified, 180}, {Text::TransferFrom, 300}, {Text::TransferTo, 300},
};

// The context menu, in its order; 0 is a separator.
constexpr int Pause = CFileTransferPanel::PauseCommand;
constexpr int Resume = CFileTransferPanel::ResumeCommand;

// ShowMenu uses each number twice, as the command and as the id of its label text, so a command
// added here needs a text under the same number.
constexpr int kMenu[] = {Open,  OpenFolder, 0,         NewDownload, RestartUpload, RestartDownload, 0,     Pause,
                         Resume, 0,        CancelTransfer, CancelAll, 0,           Clear,         ClearFinished, 0,
                         Properties};

// The status pictures at the indexes the rows use; file-type pictures follow.
QList<QIcon> statusImages(const QStyle *style)
{
    // The list is made long enough for WaitingImage before the assignments below, so that index
    // has to stay the highest of the status pictures. FileImage appends its pictures after it.
    QList<QIcon> images(TransferCells::WaitingImage + 1, style->standardIcon(QStyle::SP_FileIcon));
    images[TransferCells::FailedImage] = style->standardIcon(QStyle::SP_MessageBoxCritical);
    images[TransferCells::UploadingImage] = style->standardIcon(QStyle::SP_ArrowUp);
    images[TransferCells::DownloadingImage] = style->standardIcon(QStyle::SP_ArrowDown);
    images[TransferCells::SiteHttpImage] = style->standardIcon(QStyle::SP_DriveNetIcon);
    images[TransferCells::SiteFtpImage] = style->standardIcon(QStyle::SP_DirLinkIcon);
    images[TransferCells::DownloadDoneImage] = style->standardIcon(QStyle::SP_DialogApplyButton);
    images[TransferCells::UploadDoneImage] = style->standardIcon(QStyle::SP_DialogApplyButton);
    images[TransferCells::WaitingImage] = style->standardIcon(QStyle::SP_BrowserReload);
    return images;
}

// Made on the GUI thread, as LivePanel looks.
std::function<CFileTransferPanel *()> &transferPanelMaker()
{
    // Being local to the function, the maker is built at first use, so SetMaker works however
    // early it is called. It stays empty until then, which Instance tests.
    static std::function<CFileTransferPanel *()> maker;
    return maker;
}

// The panel's stored state, read without the panel.
class StoredTransferPanelState : public XmlObj::XmlInterface::IXmlParser
{
public:
    // Without a readable state line the answer is false, whatever m_state holds by default.
    bool Shown() const { return m_read && m_state.visible; }

    bool ParseItems(XmlObj::Lines &section) override
    {
        // The first line that Read accepts is the whole state; lines after it are not looked at.
        for (const QString &line : section.GetList()) {
            if (m_state.Read(line)) {
                m_read = true;
                break;
            }
        }
        // An empty or unreadable section is no parse error: m_read alone tells whether a state was
        // found.
        return true;
    }
    // This reader only looks; the panel itself writes the section through its own WriteItems.
    bool WriteItems(XmlObj::Lines *, XmlObj::Lines *) override { return false; }
    QString GetBeginTag() const override { return kBeginTag; }
    QString GetEndTag() const override { return kEndTag; }
    QString GetItemPrefix() const override { return kItemPrefix; }

private:
    TransferPanelState m_state;
    bool m_read = false;
};

CProgressObj::Stage stageOf(CTalOperation::State state)
{
    // A value outside the named states falls through the switch and shows as failed, an ended
    // stage, so such a row can still be cleared.
    switch (state) {
    case CTalOperation::Idle:
        return CProgressObj::Waiting;
    case CTalOperation::Running:
        return CProgressObj::Running;
    case CTalOperation::Paused:
        return CProgressObj::Paused;
    case CTalOperation::Complete:
        return CProgressObj::Done;
    case CTalOperation::Failed:
        return CProgressObj::Failed;
    case CTalOperation::Stopped:
        return CProgressObj::Cancelled;
    }
    return CProgressObj::Failed;
}

} // namespace

CFileTransferPanel::CFileTransferPanel(QWidget *parent) : CAutoHidePanel(parent)
{
    setObjectName(QStringLiteral("CFileTransferPanel"));
    SetDefaultSizes(kRestoreHeight, kRestoreWidth);
    SetAutoHide(false);
    setWindowTitle(GetLangString(Text::FileTransfers));
    BuildList();
    // Each transfer passed to this hook gets the panel as its listener. Without Listen its reports
    // would not reach its row, which would stay at Waiting.
    m_registry.SetStartHook([this](CTalOperation *operation) {
        m_questions.HandTo(operation);
        Listen(operation);
    });
    m_registry.SetSameHostQuestion([this](const QString &host) { return AskSameHost(host); });
}

CFileTransferPanel::~CFileTransferPanel()
{
    // The transfers stop first, while the rows, the list and the status windows still exist,
    // because a transfer that stops can still report to this panel.
    StopTransfers();
    // The status windows are made without a parent, so Qt does not delete them with the panel. A
    // pointer is null where the window has already deleted itself.
    for (auto &[serial, dialog] : m_statusDialogs) {
        if (dialog)
            dialog->deleteLater();
    }
    WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetFileTransferPanel, handle());
}

CFileTransferPanel *CFileTransferPanel::Instance()
{
    // A panel that exists is preferred; the maker runs only when there is none. With no maker set
    // the answer is null, and callers have to test for it, as HandTransferToPanel does.
    if (CFileTransferPanel *live = LivePanel<CFileTransferPanel>())
        return live;
    return transferPanelMaker() ? transferPanelMaker()() : nullptr;
}

void CFileTransferPanel::SetMaker(std::function<CFileTransferPanel *()> maker)
{
    transferPanelMaker() = std::move(maker);
}

bool CFileTransferPanel::ShownAtStart()
{
    // Reads the same section as Create but builds no panel, so the caller can find out whether one
    // is wanted before making it.
    StoredTransferPanelState stored;
    return stored.Parse(GetDatabase(CDatabaseManager::Components), kBeginTag, kEndTag) && stored.Shown();
}

void CFileTransferPanel::BuildList()
{
    // The list sits in a holder, so a collapsed panel hides the list as a
    // whole: hidden piece by piece, its header and scroll bars came back at
    // its next layout and showed in the strip.
    auto *holder = new QWidget(this);
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new CReportCtrl(holder, RCS_TREE | RCS_SHOWSELALWAYS | RCS_NOSORT);
    layout->addWidget(m_list);
    m_list->setObjectName(QStringLiteral("TransferList"));
    for (int column = 0; column < TransferCells::ColumnCount; ++column) {
        m_list->DefineSubItem(GetLangString(kColumns[column].text), column, kColumns[column].width);
        m_list->ActivateColumn(column, column);
    }
    m_images = statusImages(style());
    // The pictures are kept in m_images because FileImage later appends to them and hands the
    // whole list over again.
    m_list->SetImageList(m_images, QSize(16, 16));
    setWidget(holder);
}

bool CFileTransferPanel::Create(QMainWindow *frame)
{
    if (!frame)
        return false;
    // The flag has to be lowered on each way out from here, the failed handle included, or the
    // panel would stay in its creating state.
    SetCreating(true);
    // The order inside this line matters: Parse runs ParseItems, which sets m_stateRead, and only
    // then is m_stateRead read on the right. A section that is found but holds no readable line
    // gives true && false, so the defaults below apply.
    m_stateRead = Parse(GetDatabase(CDatabaseManager::Components), kBeginTag, kEndTag) && m_stateRead;
    const bool top = m_stateRead && m_state.DocksAtTop();
    frame->addDockWidget(top ? Qt::TopDockWidgetArea : Qt::BottomDockWidgetArea, this);
    // A stored size of 0 means none was recorded: a dockHeight of 0 gives 120, one of 150 gives
    // 150.
    const int height = m_stateRead && m_state.dockHeight > 0 ? m_state.dockHeight : kRestoreHeight;
    const int width = m_stateRead && m_state.dockWidth > 0 ? m_state.dockWidth : kRestoreWidth;
    InitAutoHide(true, kAutoHideTimer, QSize(height, height), QSize(width, width));
    SetAutoHide(m_stateRead && m_state.autoHide);
    frame->resizeDocks({this}, {height}, Qt::Vertical);
    // The panel floats at the size it had when it last floated.
    if (m_stateRead && m_state.floatWidth > 0 && m_state.floatHeight > 0) {
        const QSize floatSize(m_state.floatWidth, m_state.floatHeight);
        connect(this, &QDockWidget::topLevelChanged, this, [this, floatSize](bool floating) {
            if (floating)
                resize(floatSize);
        });
    }
    if (!createHandle()) {
        SetCreating(false);
        return false;
    }
    // The handle is announced only once it exists; from here on others can find the panel and send
    // it the messages that messageProc takes.
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetFileTransferPanel, handle());
    SetCreating(false);
    // A panel stored with auto-hide on starts collapsed to its strip. This waits until the sizes
    // and the auto-hide setup above are in place.
    if (IsAutoHide())
        AutoHide(true, false, 1);
    // With no stored state the panel stays hidden until it is asked for, for instance by
    // ShowForTransfer when a transfer begins.
    setVisible(m_stateRead && m_state.visible);
    return true;
}

bool CFileTransferPanel::ParseItems(XmlObj::Lines &section)
{
    // A section without a readable line still counts as parsed; m_stateRead is then left as it
    // was, and Create goes by that flag.
    for (const QString &line : section.GetList()) {
        if (m_state.Read(line)) {
            m_stateRead = true;
            return true;
        }
    }
    return true;
}

bool CFileTransferPanel::WriteItems(XmlObj::Lines *output, XmlObj::Lines *)
{
    if (!output)
        return false;
    // The whole state goes out as one line, the form in which ParseItems looks for it.
    output->GetList().push_back(m_state.Write());
    return true;
}

QString CFileTransferPanel::GetBeginTag() const
{
    return kBeginTag;
}

QString CFileTransferPanel::GetEndTag() const
{
    return kEndTag;
}

QString CFileTransferPanel::GetItemPrefix() const
{
    return kItemPrefix;
}

void CFileTransferPanel::SaveSettings()
{
    auto *frame = qobject_cast<QMainWindow *>(parentWidget());
    // Without a main window as parent there is no area to ask for, so the panel counts as docked
    // at the bottom, which is also where Create puts it by default.
    const Qt::DockWidgetArea area = frame ? frame->dockWidgetArea(this) : Qt::BottomDockWidgetArea;
    switch (area) {
    case Qt::TopDockWidgetArea:
        m_state.dock = QStringLiteral("top");
        break;
    case Qt::RightDockWidgetArea:
        m_state.dock = QStringLiteral("right");
        break;
    case Qt::BottomDockWidgetArea:
        m_state.dock = QStringLiteral("bottom");
        break;
    // Takes the left area and any other answer the frame gives, so dock never keeps an outdated
    // name.
    default:
        m_state.dock = QStringLiteral("left");
        break;
    }
    m_state.docked = !isFloating();
    const bool sideways = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
    // The closing hides the frame first: the panel's own flag says whether
    // it was open.
    if (!isFloating() && !isHidden() && !IsCollapsed()) {
        // Only the side the user can drag is recorded, as the other one follows the frame. A panel
        // docked at the bottom at 800 by 150 stores a dockHeight of 150 and leaves dockWidth as it
        // was.
        if (sideways)
            m_state.dockWidth = width();
        else
            m_state.dockHeight = height();
    }
    // The floating size has fields of its own, so a spell of floating does not overwrite the
    // docked size, nor docking the floating one.
    if (isFloating()) {
        m_state.floatWidth = width();
        m_state.floatHeight = height();
    }
    m_state.visible = IsShownByChoice();
    m_state.autoHide = IsAutoHide();
    // Storing comes last: WriteItems puts out m_state as the lines above have left it.
    IXmlParser::Save(nullptr, GetDatabase(CDatabaseManager::Components), kBeginTag, kEndTag, kItemPrefix);
}

bool CFileTransferPanel::AddTransfer(CTalOperation *operation)
{
    if (!operation)
        return false;
    // The row of a new transfer bears the transfer's own serial, so CurrentRow finds it without an
    // entry in m_fileRows.
    return StartInRow(operation, operation->GetSerial());
}

// The row of the serial shows the transfer from its start: a row of its own,
// or the row a restart begins again, which starts afresh, its notice not yet
// given.
bool CFileTransferPanel::StartInRow(CTalOperation *operation, quint32 serial)
{
    // Only serial is replaced here; transfer keeps the operation's own serial, which is the key
    // for the registry and for m_fileRows.
    CProgressObj fresh = NewRow(*operation);
    fresh.serial = serial;
    m_rows[serial] = fresh;
    // A restart joins two different serials. When row 7 is begun again by operation 12,
    // m_rows[7].transfer is 12 and m_fileRows[12].row is 7, so what operation 12 reports lands in
    // row 7.
    if (serial != operation->GetSerial())
        m_fileRows[operation->GetSerial()].row = serial;
    ShowForTransfer();
    TransferRegistry::Added added = TransferRegistry::NotStarted;
    {
        // The new row is drawn once, with what its start made of it: the start's
        // own reports would each draw it again.
        const QScopedValueRollback<quint32> adding(m_addingRow, serial);
        ShowRow(serial);
        added = m_registry.Add(operation);
    }
    // Read back from m_rows instead of from fresh, because reports made during the start can have
    // changed the stored record.
    CProgressObj &row = m_rows[serial];
    // No further reports are expected from a transfer that did not start, so its entry goes;
    // row.transfer is the operation's serial and thus the entry's key.
    if (added == TransferRegistry::NotStarted)
        m_fileRows.erase(row.transfer);
    // The row is ended by hand here, or it would wait for ever and could not be cleared. A stage
    // that a report has already ended, such as Cancelled, is kept.
    if (added == TransferRegistry::NotStarted && !row.IsEnded())
        row.stage = CProgressObj::Failed;
    // The guard on m_addingRow is gone by now, so this call is the one that fills the new row's
    // cells.
    RefreshRow(serial);
    if (added != TransferRegistry::NotStarted)
        return true;
    // A start the user called off (an existing file kept) needs no word; only a failure is said.
    if (row.stage == CProgressObj::Failed && !row.info.isEmpty())
        MainFrameMessageBox(row.info, MB_ICONINFORMATION, false);
    return false;
}

CProgressObj CFileTransferPanel::NewRow(const CTalOperation &operation) const
{
    CProgressObj row;
    row.serial = operation.GetSerial();
    // One number serves as row and transfer here; StartInRow and AddFileRow set the two apart
    // afterwards where they differ.
    row.transfer = row.serial;
    row.kind = operation.GetKind();
    row.direction = operation.IsDownload() ? CProgressObj::Download : CProgressObj::Upload;
    row.host = operation.GetHost();
    row.openWhenDone = operation.IsOpenWhenDone();
    // The time at which the row is made, in seconds since 1970, not a date read from the file.
    row.modified = QDateTime::currentSecsSinceEpoch();
    TakeFigures(operation, row);
    // Set whatever state the operation is in; the stage moves on only through the reports that
    // follow, or through StartInRow when the start fails.
    row.stage = CProgressObj::Waiting;
    return row;
}

bool CFileTransferPanel::TakeFigures(const CTalOperation &operation, CProgressObj &row) const
{
    bool changed = false;
    // Copies a value only when it differs and remembers that it did. The result lets
    // TransferProgressed skip the cells on a tick that brings the same figures again.
    const auto take = [&changed](auto &field, const auto &value) {
        if (field == value)
            return;
        field = value;
        changed = true;
    };
    take(row.name, operation.GetName());
    take(row.local, operation.GetLocalPath());
    take(row.remote, operation.GetRemoteText());
    const CTalOperation::Progress progress = operation.GetProgress();
    take(row.doneBytes, progress.doneBytes);
    take(row.totalBytes, progress.totalBytes);
    take(row.bytesPerSecond, progress.bytesPerSecond);
    take(row.secondsLeft, progress.secondsLeft);
    take(row.hasProgress, progress.doneBytes > 0);
    take(row.notice, operation.GetNoticeText());
    // A negative total means the size was not known. Once the transfer is complete, the bytes
    // received are the size: a total of -1 with 5000 bytes done becomes 5000.
    if (operation.GetState() == CTalOperation::Complete && row.totalBytes < 0)
        take(row.totalBytes, row.doneBytes);
    // The failure comes first, so a transfer that fails before its first byte shows its error and
    // not the connecting text. Once bytes have come, info is left as it stands.
    if (operation.GetState() == CTalOperation::Failed)
        take(row.info, operation.GetErrorText());
    else if (!row.hasProgress)
        take(row.info, GetLangString(Text::TransferConnecting));
    return changed;
}

// Reports come by a plain call (the registry clears it before it lets the
// transfer go); only an FTP run's file reports come by connections.
void CFileTransferPanel::Listen(CTalOperation *operation)
{
    operation->SetListener(this);
    // The cast gives null for any other kind of transfer, which then reports through the listener
    // alone.
    auto *ftp = qobject_cast<CFtpOperation *>(operation);
    if (!ftp)
        return;
    connect(ftp, &CFtpOperation::fileBegun, this, &CFileTransferPanel::OnFileBegun);
    connect(ftp, &CFtpOperation::fileEnded, this,
            [this](CFtpOperation *run, const CFtpOperation::FileReport &report) {
                OnFileEnded(run, report.localPath, report.remotePath, report.outcome, report.bytes, report.text);
            });
}

quint32 CFileTransferPanel::CurrentRow(quint32 transfer) const
{
    // A transfer without an entry shows in the row under its own serial. An entry exists for a
    // restarted row and for an FTP run that has reported a file.
    const auto found = m_fileRows.find(transfer);
    return found == m_fileRows.end() ? transfer : found->second.row;
}

quint32 CFileTransferPanel::AddFileRow(const CTalOperation &operation, const QString &localPath,
                                       const QString &remotePath)
{
    CProgressObj row = NewRow(operation);
    // The row gets a number of its own, while transfer stays that of the run. Cancelling or
    // pausing from this row therefore acts on the whole run and not on this one file.
    row.serial = CRegistry::NewUniqueId();
    row.transfer = operation.GetSerial();
    row.name = QFileInfo(localPath).fileName();
    row.local = localPath;
    // Only the path is exchanged, so the row's address keeps the scheme, user and host of the run,
    // and RestartRow can use it as it is.
    QUrl url = operation.GetRemoteUrl();
    url.setPath(remotePath);
    row.remote = url.toString();
    // NewRow has copied the figures of the run; they do not belong to this file, so they start
    // over. For the total and the time left, -1 stands for not known.
    row.doneBytes = 0;
    row.totalBytes = -1;
    row.bytesPerSecond = 0;
    row.secondsLeft = -1;
    row.hasProgress = false;
    row.info = GetLangString(Text::TransferConnecting);
    // The wish to open the file at the end stays with the run's first row, so TransferFinished
    // opens nothing for a row added here.
    row.openWhenDone = false;
    row.stage = CProgressObj::Running;
    const quint32 serial = row.serial;
    m_rows[serial] = row;
    ShowRow(serial);
    return serial;
}

void CFileTransferPanel::OnFileBegun(CFtpOperation *operation, const QString &localPath, const QString &remotePath)
{
    // The lookup makes the entry at the run's first file report. A row of 0 means none is assigned
    // yet; a restarted run already has the older row's serial here from StartInRow.
    FileRow &file = m_fileRows[operation->GetSerial()];
    if (!file.row)
        file.row = operation->GetSerial();
    // The first file takes over the row the run was started in, and each later one gets a new row.
    // A run with serial 20 and three files shows the first in row 20 and the other two in added
    // rows.
    if (file.used) {
        file.row = AddFileRow(*operation, localPath, remotePath);
    } else if (const auto found = m_rows.find(file.row); found != m_rows.end()) {
        // The run names its file before it tells of it: the figures are the new file's.
        TakeFigures(*operation, found->second);
        found->second.stage = CProgressObj::Running;
        RefreshRow(file.row);
    }
    // used stays set for the rest of the run and tells that its first row is taken. open is true
    // only between a file's begin and its end, which is how OnFileEnded recognizes an entry that
    // never began.
    file.used = true;
    file.open = true;
}

void CFileTransferPanel::OnFileEnded(CFtpOperation *operation, const QString &localPath, const QString &remotePath,
                                     int outcome, qint64 bytes, const QString &text)
{
    FileRow &file = m_fileRows[operation->GetSerial()];
    if (!file.row)
        file.row = operation->GetSerial();
    // An entry that failed before its transfer began still gets a row of its own.
    if (!file.open && file.used)
        file.row = AddFileRow(*operation, localPath, remotePath);
    file.used = true;
    file.open = false;
    // The row can have been cleared by now, or cancelled by the user; a late report must neither
    // bring it back nor change its stage.
    const auto found = m_rows.find(file.row);
    if (found == m_rows.end() || found->second.stage == CProgressObj::Cancelled)
        return;
    CProgressObj &row = found->second;
    row.name = QFileInfo(localPath).fileName();
    row.local = localPath;
    QUrl url = operation->GetRemoteUrl();
    url.setPath(remotePath);
    row.remote = url.toString();
    // Any outcome other than Written and Failed counts as cancelled, so the row ends in each case.
    row.stage = outcome == CFtpOperation::FileReport::Written  ? CProgressObj::Done
                : outcome == CFtpOperation::FileReport::Failed ? CProgressObj::Failed
                                                                : CProgressObj::Cancelled;
    // For a written file the bytes are also its size. A file that failed or was skipped keeps the
    // total known before, so the row does not pass for complete.
    row.doneBytes = bytes;
    if (outcome == CFtpOperation::FileReport::Written)
        row.totalBytes = bytes;
    row.hasProgress = bytes > 0;
    row.bytesPerSecond = 0;
    row.secondsLeft = -1;
    row.info = text;
    RefreshRow(file.row);
}

void CFileTransferPanel::TransferProgressed(CTalOperation *operation)
{
    // Ticks for an ended row are dropped. That happens after a cancel, and between two files of an
    // FTP run, when CurrentRow still gives the file that has just ended.
    const auto found = m_rows.find(CurrentRow(operation->GetSerial()));
    if (found == m_rows.end() || found->second.IsEnded())
        return;
    // Most ticks of a transfer that waits for its first bytes bring nothing new.
    RefreshRow(found->first, TakeFigures(*operation, found->second));
}

void CFileTransferPanel::TransferStateChanged(CTalOperation *operation)
{
    // End states are left to TransferFinished, which sets the stage, gives the notice and lets the
    // transfer go; ending the row here would make it skip the last figures.
    const auto found = m_rows.find(CurrentRow(operation->GetSerial()));
    if (found == m_rows.end() || found->second.IsEnded() || operation->IsEnded())
        return;
    TakeFigures(*operation, found->second);
    found->second.stage = stageOf(operation->GetState());
    RefreshRow(found->first);
}

void CFileTransferPanel::TransferFinished(CTalOperation *operation)
{
    const quint32 serial = operation->GetSerial();
    // The row has to be looked up before the entry is erased. Afterwards CurrentRow would fall
    // back to the transfer's own serial, the wrong row for a restart or for a later file of a run.
    const quint32 rowSerial = CurrentRow(serial);
    m_fileRows.erase(serial);
    const auto found = m_rows.find(rowSerial);
    if (found != m_rows.end()) {
        CProgressObj &row = found->second;
        // A row the user cancelled stays cancelled whatever the transfer says last; the
        // row of a file that ended keeps that file's end.
        if (!row.IsEnded()) {
            TakeFigures(*operation, row);
            row.stage = stageOf(operation->GetState());
        }
        // The refresh has to come before Notify: UpdateStatusDialog opens no new window for an
        // ended row once notified is set, so a very short download would go without one.
        RefreshRow(rowSerial);
        Notify(row);
        if (row.stage == CProgressObj::Done && row.openWhenDone)
            OpenWhenDone(row);
    }
    // This comes last because the registry lets the transfer go here; operation must not be used
    // after it.
    m_registry.Ended(serial);
}

bool CFileTransferPanel::IsListed(const CProgressObj &row) const
{
    // An FTP run is listed under any start mode, since UpdateStatusDialog makes no window for it.
    // Other kinds are listed only when the options start downloads in the panel.
    return row.kind == CTalOperation::FtpKind || TransferOptions::GetStartMode() == TransferOptions::InPanel;
}

void CFileTransferPanel::ShowForTransfer()
{
    if (TransferOptions::GetStartMode() != TransferOptions::InPanel)
        return;
    if (!isVisible()) {
        if (const Platform::Hwnd frame = GetMainFrameHwnd())
            Platform::Messenger::sendMessage(frame, Message::MainFrame::ShowBar, Command::FileTransfers, 1);
        else
            show();
    }
    // Collapsed is a state apart from hidden, so it is tested on its own: a panel that is shown
    // can still be no more than its strip.
    if (IsCollapsed())
        AutoHide(false, false, 1);
}

void CFileTransferPanel::OnAutoHide(bool collapsed)
{
    CAutoHidePanel::OnAutoHide(collapsed);
    // The last row added is in view again once the panel opens.
    const auto last = m_fileNodes.find(m_lastRow);
    // When the last row has been cleared, m_lastRow is 0, no node is found and the selection stays
    // as it is.
    if (!collapsed && last != m_fileNodes.end()) {
        m_list->RevealTreeItem(last->second, true);
        m_list->SelectTreeItem(last->second, false);
    }
}

ReportTreeNode *CFileTransferPanel::SiteNode(const CProgressObj &row)
{
    // There is one node per host, whatever the kind of transfer. The row that makes the node
    // decides its text and picture, and later rows of that host join it.
    const auto found = m_siteNodes.find(row.host);
    if (found != m_siteNodes.end())
        return found->second;
    const int image = row.kind == CTalOperation::FtpKind ? TransferCells::SiteFtpImage : TransferCells::SiteHttpImage;
    // A new site goes in at the top of the tree, whereas ShowRow appends files at the end of their
    // site.
    ReportTreeNode *site = m_list->Model().InsertTreeItem(row.SiteText(), image, -1, -1, TVI_ROOT, TVI_FIRST);
    m_siteNodes.emplace(row.host, site);
    // A site row keeps the row that made it, for its folder and its properties.
    CProgressObj siteRow = row;
    // Site and file serials come from the same source and are both kept as item data.
    // SelectedSerial can so return either, and RowOrSite tells them apart by looking in
    // m_siteRows.
    siteRow.serial = CRegistry::NewUniqueId();
    m_list->Model().SetItemData(site->item, qintptr(siteRow.serial));
    m_siteRows.emplace(siteRow.serial, siteRow);
    return site;
}

void CFileTransferPanel::ShowRow(quint32 serial)
{
    const auto found = m_rows.find(serial);
    if (found == m_rows.end())
        return;
    // Such a row has a record in m_rows but no node in the tree, so code that looks in m_fileNodes
    // has to allow for a miss.
    if (!IsListed(found->second)) {
        UpdateStatusDialog(serial);
        return;
    }
    // A restarted row still has its node and keeps its place; only its cells change.
    if (!m_fileNodes.count(serial)) {
        ReportTreeNode *site = SiteNode(found->second);
        ReportTreeNode *file = m_list->Model().InsertTreeItem(found->second.name, FileImage(found->second.name), -1,
                                                              -1, site, TVI_LAST);
        m_list->Model().SetItemData(file->item, qintptr(serial));
        // Opening a site that is open already would lay out every row again.
        if (!site->expanded)
            m_list->Model().Expand(site, 1);
        m_fileNodes.emplace(serial, file);
        m_lastRow = serial;
        m_list->SelectTreeItemDeferringScroll(file, false);
    }
    // The insert above sets no more than the name and its picture; the other cells are filled by
    // this call. While StartInRow is adding the row the call does nothing, and the one after the
    // guard fills them.
    RefreshRow(serial);
}

void CFileTransferPanel::RefreshRow(quint32 serial, bool figuresChanged)
{
    // m_addingRow names the row StartInRow is adding. Its refreshes are dropped until the start is
    // over, and that includes the status window and the rowChanged signal.
    const auto found = m_rows.find(serial);
    if (found == m_rows.end() || serial == m_addingRow)
        return;
    const auto node = m_fileNodes.find(serial);
    // Unchanged figures skip the cells only; the status window and the signal below still follow
    // each report.
    if (figuresChanged && node != m_fileNodes.end()) {
        // Only a row whose cells changed is drawn again: most ticks of a
        // running transfer change one figure or none.
        ReportModel &model = m_list->Model();
        const int item = node->second->item;
        // The picture is set before the texts because FitFigureColumn asks the model whether the
        // cell has one when it works out the width.
        const bool newPicture =
            model.ChangeItemImage(item, TransferCells::State, TransferCells::StateImage(found->second));
        bool changed = newPicture;
        for (int column = 0; column < TransferCells::ColumnCount; ++column) {
            const QString text = TransferCells::Text(found->second, column);
            // A cell with the same text is passed over, except the state cell when its picture is
            // new: the picture takes room too, so the column can be too narrow for a text that has
            // not changed.
            if (model.ChangeItemText(item, column, text))
                changed = true;
            else if (!newPicture || column != TransferCells::State)
                continue;
            FitFigureColumn(item, column, text);
        }
        if (changed)
            m_list->RefreshLater();
    }
    UpdateStatusDialog(serial);
    emit rowChanged(serial);
}

// A figure (state, percent, speed, time left, size) is short and read
// whole: a column too narrow for one grows to fit it, up to twice its first
// width (a failure's long reason is read in Properties). Names and paths
// keep their widths. Measuring a text costs its shaping, so a figure is
// measured only when it can have outgrown the column: when the sum of its
// characters' advances passes the largest measured (with a picture beside
// it, when it has one) since the column's width or the font last changed.
// Most progress steps bring no wider a figure.
void CFileTransferPanel::FitFigureColumn(int item, int column, const QString &text)
{
    // The figure columns lie side by side from State to Size, so one range test picks them out. A
    // column put between them would be fitted as well.
    if (column < TransferCells::State || column > TransferCells::Size)
        return;
    // A wide advance of 0 means no font has been measured yet. FollowFigureFont leaves it at 1 or
    // more, so this runs again only when the list's font changes.
    if (m_wideAdvance == 0 || m_list->font() != m_figureFont)
        FollowFigureFont();
    FigureFit &fit = m_figureFits[column];
    const int width = m_list->GetSubItemWidth(column);
    // The width is not the one recorded at the last fit, so the column was resized elsewhere, for
    // instance by the user, and the earlier measurements no longer prove that a text fits.
    if (width != fit.width)
        fit = FigureFit();
    const bool pictured = m_list->Model().GetItemImage(item, column) >= 0;
    const qreal advances = AdvanceSum(text);
    // A pictured text needs more room than the same text alone, so a pictured measurement covers
    // plain texts but not the other way round. With plain at 50 and pictured at 40, a plain text
    // of 45 is skipped while a pictured one of 45 is measured.
    if (advances <= (pictured ? fit.pictured : std::max(fit.plain, fit.pictured)))
        return;
    (pictured ? fit.pictured : fit.plain) = advances;
    // The limit is twice the width in kColumns. The percent column starts at 80, so a text that
    // needs 200 widens it to 160 and no further, while one that needs 100 widens it to 100.
    const int needed = qMin(m_list->GetItemExtent(item, column), 2 * kColumns[column].width);
    if (needed > width)
        m_list->SetColumnWidth(column, needed);
    // The width is read back after the change, so that the next call does not take this growth for
    // a resize from elsewhere and throw the measurements away.
    fit.width = m_list->GetSubItemWidth(column);
}

void CFileTransferPanel::FollowFigureFont()
{
    m_figureFont = m_list->font();
    const QFontMetricsF metrics(m_figureFont);
    // The advances of the lowest character codes are measured once per font, so that AdvanceSum
    // only has to add numbers from a table.
    for (int code = 0; code < int(m_advances.size()); ++code)
        m_advances[code] = metrics.horizontalAdvance(QChar(code));
    // Characters outside the table count as the font's widest. That can only make a sum too large
    // and cost a needless measurement. The floor of 1 keeps the value from looking unmeasured.
    m_wideAdvance = std::max(qreal(1), metrics.maxWidth());
    // What was measured in the old font says nothing about the new one, so the fits start over.
    m_figureFits.fill(FigureFit());
}

qreal CFileTransferPanel::AdvanceSum(QStringView text) const
{
    // An estimate without shaping or kerning, used only to decide whether a real measurement is
    // worth its cost. A character made of two UTF-16 units counts as two wide ones.
    qreal sum = 0;
    for (const QChar c : text)
        sum += c.unicode() < m_advances.size() ? m_advances[c.unicode()] : m_wideAdvance;
    return sum;
}

void CFileTransferPanel::UpdateStatusDialog(quint32 serial)
{
    const auto row = m_rows.find(serial);
    if (row == m_rows.end() || row->second.kind == CTalOperation::FtpKind
        || TransferOptions::GetStartMode() != TransferOptions::InDialog)
        return;
    // The lookup leaves an empty entry for a new serial. The pointer turns null when the window
    // deletes itself, so null means that no window exists now, be it not made yet or closed.
    QPointer<CDownloadStatusDlg> &dialog = m_statusDialogs[serial];
    if (!dialog) {
        // The end of this row has been told already, so no window is opened just to show it.
        if (row->second.IsEnded() && row->second.notified)
            return;
        dialog = new CDownloadStatusDlg(serial);
        // Both signals carry the row's serial, and the handlers look the row up again by it, so a
        // window that outlives its row leads to a failed lookup and not to a dangling pointer.
        connect(dialog, &CDownloadStatusDlg::cancelRequested, this, [this](quint32 id) { CancelRow(id); });
        connect(dialog, &CDownloadStatusDlg::pauseRequested, this,
                [this](quint32 id, bool pause) { PauseRow(id, pause); });
        dialog->Show();
    }
    dialog->Update(row->second);
}

void CFileTransferPanel::Notify(CProgressObj &row)
{
    if (row.notified || row.stage == CProgressObj::Cancelled || row.openWhenDone)
        return;
    // Set before the notice goes out, so that a further call for the same row finds it set and
    // gives no second one.
    row.notified = true;
    NotifyTransferComplete(row.remote, row.local, row.IsDownload(), row.stage == CProgressObj::Done);
}

void CFileTransferPanel::OpenWhenDone(const CProgressObj &row)
{
    m_fileOpener.Open(row.local, this);
}

int CFileTransferPanel::FileImage(const QString &name)
{
    // The suffix as QFileInfo reads it, looked up without a string made for
    // it: most rows bring a suffix seen before.
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot counts only after the last slash; otherwise it belongs to a folder. "x/report.PDF"
    // gives "PDF", while "a.b/c" gives an empty suffix, as does a name without a dot.
    const QStringView seen = dot > name.lastIndexOf(u'/') ? QStringView(name).sliced(dot + 1) : QStringView();
    if (const auto found = m_fileImages.find(seen); found != m_fileImages.end())
        return found->second;
    // The map holds suffixes in lower case. "pdf" is found by the first lookup, "PDF" only by this
    // second one, and both lead to the same picture.
    const QString suffix = seen.toString().toLower();
    if (const auto found = m_fileImages.find(suffix); found != m_fileImages.end())
        return found->second;
    // The type is matched by the name alone, so the file need not exist yet, as is the case when a
    // download begins.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    const QIcon fallback = style()->standardIcon(QStyle::SP_FileIcon);
    // Tried in turn are the theme's icon for the type, its icon for the general sort of file, and
    // the style's plain file icon.
    m_images.append(QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), fallback)));
    m_list->SetImageList(m_images, QSize(16, 16));
    // The index of the picture just appended. Pictures are never taken out of m_images, so the
    // indexes stored in m_fileImages and in the rows stay right.
    const int index = int(m_images.size()) - 1;
    m_fileImages.emplace(suffix, index);
    return index;
}

const CProgressObj *CFileTransferPanel::Row(quint32 serial) const
{
    // The pointer leads into m_rows itself and is good only until ClearRow or ClearRows erases the
    // record; it is null for an unknown serial.
    const auto found = m_rows.find(serial);
    return found == m_rows.end() ? nullptr : &found->second;
}

const CProgressObj *CFileTransferPanel::RowOrSite(quint32 serial) const
{
    // Site serials are unique among the row serials too, so looking among the sites first cannot
    // hide a file's row.
    const auto site = m_siteRows.find(serial);
    return site == m_siteRows.end() ? Row(serial) : &site->second;
}

// Sorted by serial.
QList<quint32> CFileTransferPanel::Serials() const
{
    // The serials are a copy, so RunCommand can cancel or clear rows while it walks through them.
    QList<quint32> serials;
    serials.reserve(qsizetype(m_rows.size()));
    for (const auto &[serial, row] : m_rows)
        serials.append(serial);
    std::sort(serials.begin(), serials.end());
    return serials;
}

quint32 CFileTransferPanel::SelectedSerial() const
{
    // Only the first selected item counts; 0 stands for no selection, and IsCommandEnabled then
    // leaves NewDownload as the only command.
    const QList<int> selected = m_list->GetSelectedItems();
    return selected.isEmpty() ? 0 : quint32(m_list->Model().GetItemData(selected.first()));
}

bool CFileTransferPanel::SaveTarget(bool ftp, const WinMsgCom::TalProperties::CTalProperties &target)
{
    const QString path = target.GetSource();
    if (target.GetUrl().isEmpty() || path.isEmpty())
        return false;
    TransferMaker::Request request;
    request.url = target.GetUrl();
    request.ftp = ftp;
    request.folder = QFileInfo(path).absolutePath();
    request.name = QFileInfo(path).fileName();
    request.openWhenDone = target.GetFlag();
    request.overwrite = target.IsReplaceConfirmed();
    CTalOperation *operation = TransferMaker::Make(request, m_httpMaker);
    // No transfer could be made of the address, so no row appears. The false answer goes back to
    // the sender as 0 through messageProc.
    if (!operation) {
        ShowMessageBox(GetLangString(Text::AddressCannotBeOpened) + QStringLiteral("\n\n") + request.url,
                       MB_ICONINFORMATION, this);
        return false;
    }
    return AddTransfer(operation);
}

void CFileTransferPanel::OnNewDownload()
{
    // The dialog is built at the first use and kept for the later ones.
    if (!m_newDownload)
        m_newDownload = std::make_unique<CNewDownloadDlg>(this);
    if (m_newDownload->DoModal() != IDOK)
        return;
    const CNewDownloadDlg::DownLoadObj &answers = m_newDownload->GetRecord();
    TransferMaker::Request request;
    request.url = answers.GetUrl();
    request.ftp = answers.GetKind() == CTalSession::Ftp;
    // Fetched before the login choice is looked at and cleared below when no login is wanted, so
    // that a password typed earlier does not go into the request.
    request.password = m_newDownload->TakePassword();
    if (answers.IsLogin())
        request.userName = answers.GetUserName();
    else
        request.password.clear();
    const QString path = answers.GetSavePath();
    // A folder (or a path ending in a separator) takes the address's own file name.
    if (path.isEmpty() || path.endsWith(u'/') || QFileInfo(path).isDir()) {
        CTalOperation::UrlParts parts;
        if (!CTalOperation::ParseUrl(request.url, request.ftp ? 0 : 1, parts))
            return;
        // cleanPath drops a separator at the end, so "/home/files/" becomes "/home/files"; an
        // empty path means the default folder.
        request.folder = path.isEmpty() ? TransferFolders::DefaultFolder() : QDir::cleanPath(path);
        // An HTTP download names the file as its server does, else as its address.
        if (request.ftp)
            request.name = parts.localName;
    } else {
        // The path names a file and is split in two: "/home/files/a.zip" gives the folder
        // "/home/files" and the name "a.zip".
        request.folder = QFileInfo(path).absolutePath();
        request.name = QFileInfo(path).fileName();
    }
    CTalOperation *operation = TransferMaker::Make(request, m_httpMaker);
    if (!operation) {
        ShowMessageBox(GetLangString(Text::AddressCannotBeOpened) + QStringLiteral("\n\n") + request.url,
                       MB_ICONINFORMATION, this);
        return;
    }
    AddTransfer(operation);
}

bool CFileTransferPanel::IsCommandEnabled(int command, quint32 serial) const
{
    // Tested before the row is looked up, because a new download needs no selection.
    if (command == NewDownload)
        return true;
    // A site row opens the folder of its files, tells about itself and
    // offers the commands for every row; an empty spot offers none of them.
    if (m_siteRows.count(serial))
        return command == OpenFolder || command == Properties || command == CancelAll || command == ClearFinished;
    const CProgressObj *row = Row(serial);
    if (!row)
        return false;
    switch (command) {
    // Only a finished download has a complete local file to open; an upload's source is not
    // offered.
    case Open:
        return row->stage == CProgressObj::Done && row->IsDownload();
    case OpenFolder:
    case CancelAll:
    case ClearFinished:
    case Properties:
        return true;
    // Both restarts stand in the menu, and the row's direction enables exactly one of them.
    case RestartDownload:
        return row->IsDownload();
    case RestartUpload:
        return !row->IsDownload();
    // Cancel and Clear exclude each other: a row that runs or waits can only be cancelled, and an
    // ended one can only be cleared.
    case CancelTransfer:
        return !row->IsEnded();
    case Clear:
        return row->IsEnded();
    case Pause:
        return CanPause(*row, CProgressObj::Running);
    case Resume:
        return CanPause(*row, CProgressObj::Paused);
    default:
        return false;
    }
}

// A row's transfer (for a file of an FTP run, the run) can be paused while
// it runs and resumed while it is paused, when its kind of transfer can
// keep what it has and go on from there.
bool CFileTransferPanel::CanPause(const CProgressObj &row, CProgressObj::Stage stage) const
{
    // The row's own stage is tested as well as the transfer, because a file of an FTP run can have
    // ended while the run goes on. A transfer the registry no longer holds gives null and so
    // false.
    const CTalOperation *transfer = m_registry.Find(row.transfer);
    return row.stage == stage && transfer && transfer->CanPause() && !transfer->IsEnded();
}

bool CFileTransferPanel::PauseRow(quint32 serial, bool pause)
{
    const CProgressObj *row = Row(serial);
    CTalOperation *transfer = row ? m_registry.Find(row->transfer) : nullptr;
    if (!transfer)
        return false;
    // The row's stage is not touched here; it changes when the transfer reports its new state to
    // TransferStateChanged.
    return pause ? transfer->Pause() : transfer->Resume();
}

bool CFileTransferPanel::RunCommand(int command, quint32 serial)
{
    // The test is made again at this point because a transfer can have ended while the menu was
    // open. It also makes sure that row is not null for the commands below that read it.
    if (!IsCommandEnabled(command, serial))
        return false;
    const CProgressObj *row = RowOrSite(serial);
    switch (command) {
    case Open:
        return m_fileOpener.Open(row->local, this);
    case OpenFolder:
        return TransferredFile::OpenFolder(row->local);
    case NewDownload:
        OnNewDownload();
        return true;
    case RestartDownload:
    case RestartUpload:
        return RestartRow(serial);
    case Pause:
    case Resume:
        return PauseRow(serial, command == Pause);
    case CancelTransfer:
        return CancelRow(serial);
    case CancelAll:
        // This covers the rows of all sites, even when it was chosen on one site. CancelRow
        // refuses rows that have ended, so they keep their stage.
        for (const quint32 each : Serials())
            CancelRow(each);
        return true;
    case Clear:
        return ClearRow(serial);
    case ClearFinished:
        ClearRows(Serials());
        return true;
    case Properties:
        ShowProperties(serial);
        return true;
    default:
        return false;
    }
}

bool CFileTransferPanel::CancelRow(quint32 serial)
{
    const auto found = m_rows.find(serial);
    if (found == m_rows.end() || found->second.IsEnded())
        return false;
    // The stage is set before the registry cancels: reports that come during the cancel then find
    // an ended row and leave it alone. In the other order such a report could mark it as failed.
    found->second.stage = CProgressObj::Cancelled;
    // For a file of an FTP run this stops the whole run, since the row's transfer is the run.
    m_registry.Cancel(found->second.transfer);
    found->second.hasProgress = false;
    RefreshRow(serial);
    return true;
}

bool CFileTransferPanel::ClearRow(quint32 serial)
{
    const auto found = m_rows.find(serial);
    if (found == m_rows.end() || !found->second.IsEnded())
        return false;
    // Copied, because the record that holds the host is erased before the site is looked up.
    const QString host = found->second.host;
    // A file that ended inside an FTP run that goes on leaves the run alone.
    const CTalOperation *transfer = m_registry.Find(found->second.transfer);
    if (!transfer || transfer->IsEnded())
        m_registry.Cancel(found->second.transfer);
    m_rows.erase(found);
    if (m_lastRow == serial)
        m_lastRow = 0;
    const auto node = m_fileNodes.find(serial);
    // A row that was shown only in a status window has no node, so there is nothing to take out of
    // the tree.
    if (node == m_fileNodes.end())
        return true;
    ReportModel &model = m_list->Model();
    model.DeleteTreeItem(node->second);
    m_fileNodes.erase(node);
    // The site goes with its last file. Its serial is read from the item data before the item is
    // deleted, since it is the key of the record in m_siteRows.
    const auto site = m_siteNodes.find(host);
    if (site != m_siteNodes.end() && !model.ItemHasChildren(site->second)) {
        m_siteRows.erase(quint32(model.GetItemData(model.GetTreeItemIndex(site->second))));
        model.DeleteTreeItem(site->second);
        m_siteNodes.erase(site);
    }
    m_list->Refresh();
    return true;
}

// The ended rows among them go, their sites with them when left empty;
// the tree loses all their nodes in one pass.
void CFileTransferPanel::ClearRows(const QList<quint32> &serials)
{
    // The nodes are only collected in the loop and stay in the tree until the end, so the site
    // test further down cannot simply ask whether a site has children.
    QList<ReportTreeNode *> nodes;
    QSet<const ReportTreeNode *> going;
    QSet<QString> hosts;
    for (const quint32 serial : serials) {
        const auto found = m_rows.find(serial);
        if (found == m_rows.end() || !found->second.IsEnded())
            continue;
        hosts.insert(found->second.host);
        const CTalOperation *transfer = m_registry.Find(found->second.transfer);
        if (!transfer || transfer->IsEnded())
            m_registry.Cancel(found->second.transfer);
        m_rows.erase(found);
        if (m_lastRow == serial)
            m_lastRow = 0;
        const auto node = m_fileNodes.find(serial);
        if (node == m_fileNodes.end())
            continue;
        nodes.append(node->second);
        going.insert(node->second);
        m_fileNodes.erase(node);
    }
    ReportModel &model = m_list->Model();
    // Each host occurs once in the set, so its site is tested once, however many of its files go.
    for (const QString &host : std::as_const(hosts)) {
        const auto site = m_siteNodes.find(host);
        if (site == m_siteNodes.end())
            continue;
        // A site counts as empty when all its children are about to go. With files A, B and C, of
        // which A and B have ended, C is not in going, so the site stays.
        bool empty = true;
        for (const ReportTreeNode *c = site->second->firstChild; c && empty; c = c->nextSibling)
            empty = going.contains(c);
        if (!empty)
            continue;
        m_siteRows.erase(quint32(model.GetItemData(model.GetTreeItemIndex(site->second))));
        nodes.append(site->second);
        m_siteNodes.erase(site);
    }
    if (model.DeleteTreeItems(nodes))
        m_list->Refresh();
}

bool CFileTransferPanel::RestartRow(quint32 serial)
{
    const CProgressObj *row = Row(serial);
    if (!row)
        return false;
    // The request is filled from the old record before StartInRow overwrites that record with a
    // fresh one.
    TransferMaker::Request request;
    request.url = row->remote;
    request.ftp = row->kind == CTalOperation::FtpKind;
    request.upload = !row->IsDownload();
    request.folder = QFileInfo(row->local).absolutePath();
    request.name = QFileInfo(row->local).fileName();
    request.openWhenDone = row->openWhenDone;
    // A transfer still under way is stopped first, so that two do not work on the same file; for
    // an ended row the call does nothing.
    CancelRow(serial);
    CTalOperation *operation = TransferMaker::Make(request, m_httpMaker);
    if (!operation)
        return false;
    // The old serial is passed on, so the new transfer takes over the same row and node instead of
    // adding another.
    return StartInRow(operation, serial);
}

void CFileTransferPanel::ShowProperties(quint32 serial)
{
    // The sites are looked at first, because Row knows only files and would give null for a site's
    // serial.
    if (const auto site = m_siteRows.find(serial); site != m_siteRows.end()) {
        ShowMessageBox(SiteInformation(site->second), MB_ICONINFORMATION, this);
        return;
    }
    if (const CProgressObj *row = Row(serial))
        ShowMessageBox(TransferCells::InformationText(*row), MB_ICONINFORMATION, this);
}

// The site, the bytes of the files listed under it, their folder and the
// site's own address.
QString CFileTransferPanel::SiteInformation(const CProgressObj &site) const
{
    qint64 bytes = 0;
    // The whole size counts where it is known, else the bytes moved so far: one file with a total
    // of 3000 and another with a total of -1 and 500 done make 3500.
    for (const auto &[serial, row] : m_rows) {
        if (row.host == site.host)
            bytes += row.totalBytes > 0 ? row.totalBytes : row.doneBytes;
    }
    // A copy is altered for display; the stored site record keeps its full path and address, which
    // OpenFolder and later calls read.
    CProgressObj shown = site;
    shown.local = QFileInfo(site.local).absolutePath();
    // What remains is the scheme, the host and a port if there is one; a user name or password in
    // the address is not shown.
    shown.remote = QUrl(site.remote)
                       .adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
                       .toString();
    return TransferCells::SiteInformationText(shown, bytes);
}

void CFileTransferPanel::StopTransfers()
{
    m_registry.StopAll();
}

void CFileTransferPanel::EndTransfersAtExit()
{
    m_registry.StopAll();
}

bool CFileTransferPanel::AskSameHost(const QString &host)
{
    const QString question = GetLangString(Text::SameHostQuestion).replace(QLatin1String("%s"), host);
    // Any answer but Yes, closing the box included, counts as No.
    return ShowMessageBox(question, MB_YESNO | MB_ICONQUESTION, this) == IDYES;
}

void CFileTransferPanel::contextMenuEvent(QContextMenuEvent *event)
{
    // Accepting the event keeps it from going on to the main window, which would put up its own
    // menu of panels and tool bars.
    event->accept();
    ShowMenu(event->globalPos());
}

void CFileTransferPanel::ShowMenu(const QPoint &globalPos)
{
    // The serial is read once, so the chosen command goes to the row for which the items were
    // enabled, even if the selection changes while the menu is open.
    const quint32 serial = SelectedSerial();
    CTalMenu menu(false, this);
    menu.Create(QSize(16, 16), QSize(16, 16), QSize(16, 16));
    for (const int command : kMenu) {
        if (command == 0) {
            menu.AddSeparator();
            continue;
        }
        const QString label = GetLangString(command) + (command == NewDownload ? QStringLiteral("...") : QString());
        menu.InsertItem(-1, label, command, MenuPictures(command));
        menu.EnableItem(command, IsCommandEnabled(command, serial));
    }
    // 0 comes back when the menu is closed without a choice; it is the separator's number in kMenu
    // and so no command.
    const int chosen = menu.TrackPopupMenu(CTalMenu::AlignRight | CTalMenu::RightButton, globalPos, this);
    if (chosen)
        RunCommand(chosen, serial);
}

// Open Folder and Properties show their command icons; Cancel the stop
// picture of the file menus; the two restarts the row pictures of an upload
// and a download.
QList<QPixmap> CFileTransferPanel::MenuPictures(int command) const
{
    switch (command) {
    case RestartUpload:
        return {m_images.value(TransferCells::UploadingImage).pixmap(16, 16)};
    case RestartDownload:
        return {m_images.value(TransferCells::DownloadingImage).pixmap(16, 16)};
    case CancelTransfer:
        return {QPixmap(QStringLiteral(":/gui/pictures/16/process-stop.png"))};
    default:
        break;
    }
    static const std::map<int, int> icons = {{OpenFolder, 407}, {Properties, 410}};
    const auto icon = icons.find(command);
    // Commands without an entry here, Clear for instance, get an empty list and so no picture.
    if (icon == icons.end())
        return {};
    GUIStyle small;
    small.SetStyle(GUIStyle::ModernSmall);
    const CImageList *images = IconManager().GetImages(icon->second, small);
    if (!images || images->GetImageCount() == 0)
        return {};
    return {images->GetPixmap(0)};
}

void CFileTransferPanel::closeEvent(QCloseEvent *event)
{
    // Posted and not sent, so that the frame handles it after this close has run and not in the
    // middle of it.
    if (const Platform::Hwnd frame = GetMainFrameHwnd())
        Platform::Messenger::postMessage(frame, Message::MainFrame::UpdateState, 0,
                                         Message::LParamOf(Message::MainFrame::StateKind::TransferCheck));
    CAutoHidePanel::closeEvent(event);
}

void CFileTransferPanel::OnHideButton()
{
    // Posted as in closeEvent, so the frame updates its state once the hiding below is done.
    if (const Platform::Hwnd frame = GetMainFrameHwnd())
        Platform::Messenger::postMessage(frame, Message::MainFrame::UpdateState, 0,
                                         Message::LParamOf(Message::MainFrame::StateKind::TransferCheck));
    CAutoHidePanel::OnHideButton();
}

Platform::LResult CFileTransferPanel::messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam)
{
    switch (msg) {
    case Message::Panels::Transfer: {
        // An lParam that yields no record is answered with 0, the same answer as for a transfer
        // that did not start.
        const WinMsgCom::TakenRecord target(Message::Panels::Transfer, lParam);
        if (!target)
            return 0;
        const bool ftp = Message::CodeOf<Message::Panels::TransferKind>(wParam) == Message::Panels::TransferKind::Ftp;
        return SaveTarget(ftp, *target) ? 1 : 0;
    }
    case Message::Panels::PauseTransfer:
    case Message::Panels::ResumeTransfer: {
        // lParam is the serial of a transfer, not of a row; the two differ for restarted rows and
        // for later files of an FTP run, so PauseRow would not do here.
        CTalOperation *operation = m_registry.Find(quint32(lParam));
        if (!operation)
            return 0;
        return (msg == Message::Panels::PauseTransfer ? operation->Pause() : operation->Resume()) ? 1 : 0;
    }
    default:
        return CAutoHidePanel::messageProc(msg, wParam, lParam);
    }
}

bool HandTransferToPanel(CTalOperation *operation)
{
    if (CFileTransferPanel *panel = CFileTransferPanel::Instance())
        return panel->AddTransfer(operation);
    // With no panel to take the operation it is deleted here, so a caller must not touch the
    // pointer again after this function returns false.
    delete operation;
    return false;
}
