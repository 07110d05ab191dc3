/*
 * Shows one update task at a time in a window that is built once and then reused. CreateAndShow
 * resets it through Initialise and minimises it, OnProgress moves the bar and works out a rate
 * between two samples, and InstallEnded turns it into a result with a close button. The flag
 * m_created, not the widget's visibility, tells whether a task's window is open; Destroy clears it
 * and hides the window, so a later task starts from the reset state. OnProgress shows nothing
 * until a total size above zero is set.
 */
#include "app/update/CUpdateProgressDlg.h"

#include "app/shell/ShellPictures.h"
#include "controls/CTalProgressCtrl.h"
#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "core/program/LauncherLink.h"
#include "core/program/ProgramEnd.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/windows/MainFrameState.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

CUpdateProgressDlg::CUpdateProgressDlg(QWidget *parent)
    : CRDialog(parent)
{
    // Its own task-bar button and no caption bar.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Updating..."));
    DialogTemplate tpl(this);
    tpl.resizeDialog(220, 62);
    auto *icon = tpl.add(IDC_ICON, new QLabel, QRect(7, 7, 20, 20));
    m_status = tpl.add(IDC_STATUS, new QLabel, QRect(34, 7, 179, 16));
    m_progress = tpl.add(IDC_PROGRESS, new WinMsgCom::CTalProgressCtrl, QRect(34, 26, 179, 10));
    m_rate = tpl.add(IDC_RATE, new QLabel, QRect(34, 38, 179, 9));
    m_close = tpl.add(IDC_CLOSE, new CXPStyleButtonST, QRect(163, 45, 50, 14));
    DialogHelpers::SetWindowFont(this, nullptr);
    OnInitDialog();

    const QIcon programIcon = ShellPictures::ProgramIcon();
    setWindowIcon(programIcon);
    icon->setPixmap(programIcon.pixmap(32, 32));
    m_status->setWordWrap(true);
    m_rate->setAlignment(Qt::AlignCenter);
    m_progress->SetInStatusBar(false);
    m_progress->SetRange(0, 100, 1);
    m_progress->UseSystemColors();
    m_close->setText(GetLangString(Text::Cancel));
    connect(m_close, &QPushButton::clicked, this, &CUpdateProgressDlg::reject);

    AddAnchor(IDC_CLOSE, ANCHOR_BOTTOM_RIGHT);
    AddAnchor(IDC_STATUS, ANCHOR_TOP_LEFT, ANCHOR_TOP_RIGHT);
    AddAnchor(IDC_RATE, ANCHOR_TOP_LEFT, ANCHOR_TOP_RIGHT);
    AddAnchor(IDC_PROGRESS, ANCHOR_TOP_LEFT, ANCHOR_TOP_RIGHT);
    // Runs from construction on and is not restarted for a task; rates use only the difference
    // between two readings.
    m_clock.start();
}

CUpdateProgressDlg::~CUpdateProgressDlg() = default;

void CUpdateProgressDlg::Initialise()
{
    m_close->hide();
    m_rate->clear();
    m_rate->hide();
    m_progress->SetPosition(0);
    m_progress->hide();
    setWindowTitle(GetProgramCaption() + QStringLiteral(" - ") + GetLangString(Text::AutoUpdate));
    m_status->setText(GetLangString(Text::DownloadingFile));
    StartRateInterval(m_clock.elapsed());
}

void CUpdateProgressDlg::StartRateInterval(qint64 nowMs)
{
    m_previousRateMs = nowMs;
    m_previousRateBytes = 0;
}

bool CUpdateProgressDlg::CreateAndShow()
{
    if (m_created) {
        show();
        raise();
        return true;
    }
    m_created = true;
    Initialise();
    show();
    raise();
    // Opens minimised once the window is up.
    QTimer::singleShot(0, this, [this] {
        // Checked again because the window may have been closed, or the installation may have
        // ended, before this ran. A visible close button means a result is on show, which must not
        // be minimised away.
        if (m_created && !IsCloseButtonShown())
            showMinimized();
    });
    return true;
}

void CUpdateProgressDlg::Destroy()
{
    // From here OnProgress returns early, and the next CreateAndShow goes through Initialise again
    // instead of only raising the window.
    m_created = false;
    hide();
}

void CUpdateProgressDlg::reject()
{
    // Closing the window while the program exits sends no cancel to the launcher.
    if (!IsAppExiting())
        SendLauncherMessage(LauncherCommand::CancelUpdate, 0, false);
    Destroy();
    CRDialog::reject();
}

void CUpdateProgressDlg::mousePressEvent(QMouseEvent *event)
{
    // Without a caption bar the whole window is the handle that moves it.
    if (event->button() == Qt::LeftButton && windowHandle()) {
        // The window system takes over the drag, so the press is not passed on to the base class.
        // Before the native window exists there is no handle, and the base class gets the press.
        windowHandle()->startSystemMove();
        return;
    }
    CRDialog::mousePressEvent(event);
}

int CUpdateProgressDlg::Percent(qint64 bytes, qint64 total)
{
    // Also keeps a zero total out of the division. Below the total the result is cut, not rounded:
    // 199 of 200 bytes is 99.5 and gives 99. A negative count is taken as 0.
    if (total <= 0 || bytes >= total)
        return 100;
    return int(double(qMax<qint64>(bytes, 0)) * 100.0 / double(total));
}

QString CUpdateProgressDlg::FormatRate(qint64 bytes, qint64 elapsedMs)
{
    // A byte per millisecond is a thousand bytes per second: 512000 bytes in 2000 ms give "256.00
    // KB/s". No elapsed time gives 0.00 instead of a division by zero.
    const double rate = elapsedMs > 0 ? double(bytes) / double(elapsedMs) : 0.0;
    return QString::asprintf("%0.2f KB/s", rate);
}

void CUpdateProgressDlg::OnProgress(qint64 bytes)
{
    OnProgress(bytes, m_clock.elapsed());
}

void CUpdateProgressDlg::OnProgress(qint64 bytes, qint64 nowMs)
{
    if (!m_created || m_totalBytes <= 0)
        return;
    // At least 1, so the bar shows a start even when the first report is 0 bytes.
    m_progress->SetPos(qMax(1, Percent(bytes, m_totalBytes)));
    m_progress->show();
    m_rate->show();
    // Keeps a count beyond the total from inflating the rate and the stored sample.
    bytes = qBound<qint64>(0, bytes, m_totalBytes);
    const qint64 elapsed = nowMs - m_previousRateMs;
    // The sample stays where it was until more than a second has passed. With a start at 0 ms,
    // reports at 400 and 900 ms leave the text alone, and one at 1200 ms averages over all 1200
    // ms.
    if (elapsed <= RateIntervalMs)
        return;
    m_rate->setText(FormatRate(bytes - m_previousRateBytes, elapsed));
    m_previousRateMs = nowMs;
    m_previousRateBytes = bytes;
}

void CUpdateProgressDlg::SetStatusText(int textId)
{
    m_status->setText(GetLangString(textId));
}

void CUpdateProgressDlg::InstallEnded(int result)
{
    m_status->setText(GetLangString(result == 1 ? Text::UpdateFinished : Text::UpdateFailed));
    m_progress->SetPosition(100);
    m_rate->hide();
    m_progress->hide();
    setWindowTitle(GetProgramCaption());
    // Brings the window back from the minimised state it was opened in, so the result is seen.
    showNormal();
    raise();
    activateWindow();
    m_close->show();
}

QString CUpdateProgressDlg::StatusText() const
{
    return m_status->text();
}

QString CUpdateProgressDlg::RateText() const
{
    return m_rate->text();
}

int CUpdateProgressDlg::ProgressPercent() const
{
    return m_progress->Position();
}

bool CUpdateProgressDlg::IsProgressShown() const
{
    // isHidden reads the bar's own flag, which hiding the whole window does not set; hence the
    // extra test of m_created.
    return m_created && !m_progress->isHidden();
}

bool CUpdateProgressDlg::IsCloseButtonShown() const
{
    return !m_close->isHidden();
}
