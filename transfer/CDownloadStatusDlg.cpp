/*
 * Shows one transfer in a window of its own and turns the user's clicks into signals that carry
 * the transfer's serial. The constructor builds the controls and then fills in texts and starting
 * states. After that, data comes in through Update, which stores a copy of the progress record and
 * redraws from it. Once the record has ended, the redraw switches to a final layout that is
 * applied a single time. The wish to close on completion is shared by the windows of the process,
 * while the record and the paused state belong to each window.
 */
#include "transfer/CDownloadStatusDlg.h"

#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "controls/IFileOpener.h"
#include "controls/MessageBoxes.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "transfer/OpenTransferredFile.h"
#include "transfer/TransferCells.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStyle>

#include <atomic>

namespace {

// Begins false in each process and is held in memory here; a new window takes its tick from it.
std::atomic_bool closeWhenComplete = false;

QLineEdit *readOnly(QLineEdit *edit)
{
    edit->setReadOnly(true);
    return edit;
}

} // namespace

CDownloadStatusDlg::CDownloadStatusDlg(quint32 serial, QWidget *parent) : QDialog(parent), m_serial(serial)
{
    // The rectangles share the units of the 289 by 135 dialog: the right column ends at 105 + 177
    // = 282 and the button row at 114 + 14 = 128, which leaves a margin of 7 on both sides.
    DialogTemplate tpl(this);
    tpl.resizeDialog(289, 135);
    m_icon = tpl.add(IDC_ICON, new QLabel, QRect(7, 7, 22, 22));
    m_heading = tpl.add(IDC_HEADING, new QLabel, QRect(35, 7, 245, 9));
    m_remote = readOnly(tpl.add(IDC_REMOTE, new QLineEdit, QRect(35, 18, 247, 12)));
    m_progress = tpl.add(IDC_PROGRESS, new QProgressBar, QRect(35, 34, 247, 10));
    m_progress->setTextVisible(false);
    tpl.add(IDC_TIME_LABEL, new QLabel, QRect(35, 51, 68, 8));
    m_time = readOnly(tpl.add(IDC_TIME, new QLineEdit, QRect(105, 49, 177, 12)));
    tpl.add(IDC_PATH_LABEL, new QLabel, QRect(35, 65, 68, 8));
    m_local = readOnly(tpl.add(IDC_LOCAL, new QLineEdit, QRect(105, 63, 177, 12)));
    tpl.add(IDC_SPEED_LABEL, new QLabel, QRect(35, 79, 68, 8));
    m_speed = readOnly(tpl.add(IDC_SPEED, new QLineEdit, QRect(105, 77, 177, 12)));
    m_closeWhenDone = tpl.add(IDC_CLOSE_WHEN_DONE, new QCheckBox, QRect(7, 96, 275, 10));
    m_pause = tpl.add(IDC_PAUSE, new CXPStyleButtonST, QRect(7, 114, 55, 14));
    m_open = tpl.add(IDC_OPEN, new CXPStyleButtonST, QRect(113, 114, 55, 14));
    m_openFolder = tpl.add(IDC_OPEN_FOLDER, new CXPStyleButtonST, QRect(170, 114, 55, 14));
    m_cancel = tpl.add(IDCANCEL, new CXPStyleButtonST, QRect(227, 114, 55, 14));
    setFixedSize(size());
    connect(m_pause, &QPushButton::clicked, this, &CDownloadStatusDlg::OnPause);
    connect(m_open, &QPushButton::clicked, this, &CDownloadStatusDlg::OnOpen);
    connect(m_openFolder, &QPushButton::clicked, this, &CDownloadStatusDlg::OnOpenFolder);
    connect(m_cancel, &QPushButton::clicked, this, &CDownloadStatusDlg::reject);
    // The clicked signal comes from the user only, so setChecked in OnInitDialog does not write
    // the shared flag back.
    connect(m_closeWhenDone, &QCheckBox::clicked, this, [](bool on) { SetCloseWhenComplete(on); });
    OnInitDialog();
}

bool CDownloadStatusDlg::IsCloseWhenComplete()
{
    return closeWhenComplete;
}

void CDownloadStatusDlg::SetCloseWhenComplete(bool on)
{
    closeWhenComplete = on;
}

void CDownloadStatusDlg::OnInitDialog()
{
    setWindowFlag(Qt::Window);
    const QFont font = DialogHelpers::DefaultFont();
    DialogHelpers::SetWindowFont(this, &font);
    const QIcon icon = style()->standardIcon(QStyle::SP_ArrowDown);
    setWindowIcon(icon);
    m_icon->setPixmap(icon.pixmap(32, 32));
    setWindowTitle(GetLangString(Text::DownloadStatus));
    m_heading->setText(GetLangString(Text::DownloadingFile));
    // The caption labels have no member and are found by id. The cast is unchecked, so the
    // constructor must have added a QLabel under that id before this runs.
    static_cast<QLabel *>(DialogTemplate::item(this, IDC_TIME_LABEL))->setText(GetLangString(Text::TimeLeftLabel));
    static_cast<QLabel *>(DialogTemplate::item(this, IDC_PATH_LABEL))
        ->setText(GetLangString(Text::DownloadPathLabel));
    static_cast<QLabel *>(DialogTemplate::item(this, IDC_SPEED_LABEL))->setText(GetLangString(Text::TransferSpeed));
    m_closeWhenDone->setText(GetLangString(Text::CloseWhenComplete));
    m_closeWhenDone->setChecked(IsCloseWhenComplete());
    const QString pause = GetLangString(Text::PauseTransfer);
    const QString open = GetLangString(Text::Open);
    const QString folder = GetLangString(Text::OpenFolder);
    const QString cancel = GetLangString(Text::Cancel);
    DialogHelpers::SetupButton(m_pause, &pause, nullptr, &font, true);
    DialogHelpers::SetupButton(m_open, &open, nullptr, &font, true);
    DialogHelpers::SetupButton(m_openFolder, &folder, nullptr, &font, true);
    DialogHelpers::SetupButton(m_cancel, &cancel, nullptr, &font, true);
    // The downloads the engine runs cannot all halt, so the window offers no pause.
    m_pause->hide();
    m_open->setEnabled(false);
    m_openFolder->setEnabled(false);
}

bool CDownloadStatusDlg::Show()
{
    show();
    raise();
    return isVisible();
}

void CDownloadStatusDlg::Update(const CProgressObj &row)
{
    m_record = row;
    Refresh();
}

void CDownloadStatusDlg::Refresh()
{
    if (m_record.IsEnded()) {
        ShowFinished();
        return;
    }
    // QProgressBar ignores a value below its minimum, so a negative percentage is raised to 0 to
    // make the bar show empty.
    if (!m_paused)
        m_progress->setValue(qMax(0, TransferCells::PercentOf(m_record)));
    // Filled once, since setting the text again at each update would drop the user's selection in
    // these fields.
    if (m_remote->text().isEmpty()) {
        m_remote->setText(m_record.remote);
        m_local->setText(m_record.local);
    }
    if (m_record.doneBytes > 0) {
        QString amounts = TransferCells::StateText(m_record);
        // A total of 0 leaves out the second amount: 500 bytes done of 0 gives the state text
        // alone, 500 of 2000 adds the slash and the size.
        if (m_record.totalBytes > 0)
            amounts += QStringLiteral(" / ") + TransferCells::SizeText(m_record);
        m_time->setText(TransferCells::TimeLeftText(m_record) + QStringLiteral("  (") + amounts + u')');
    } else {
        m_time->setText(GetLangString(Text::TransferConnecting) + QStringLiteral("..."));
    }
    m_speed->setText(TransferCells::SpeedText(m_record));
}

void CDownloadStatusDlg::ShowFinished()
{
    // Later updates of an ended record stop here, so the window is neither rebuilt nor closed
    // twice.
    if (m_finishedShown || m_paused)
        return;
    m_finishedShown = true;
    const bool done = m_record.stage == CProgressObj::Done;
    m_icon->setPixmap(style()->standardIcon(done ? QStyle::SP_DialogApplyButton : QStyle::SP_MessageBoxCritical)
                          .pixmap(32, 32));
    m_progress->hide();
    m_remote->setText(m_record.remote);
    m_local->setText(m_record.local);
    m_heading->setText(GetLangString(done ? Text::DownloadComplete : Text::DownloadFailed));
    m_time->setText(TransferCells::StateText(m_record));
    m_speed->clear();
    m_pause->setEnabled(false);
    m_open->setEnabled(done);
    // Stays available after a failure too, unlike opening the file itself.
    m_openFolder->setEnabled(true);
    m_cancel->setText(GetLangString(Text::Close));
    // Closing a visible dialog runs reject(), which sends no cancel request because the record has
    // ended by now.
    if (done && IsCloseWhenComplete())
        close();
}

void CDownloadStatusDlg::OnOpen()
{
    if (IFileOpener *opener = IFileOpener::Find())
        opener->OpenTransferredFile(m_record.local, this);
}

void CDownloadStatusDlg::OnOpenFolder()
{
    TransferredFile::OpenFolder(m_record.local);
}

// A record that ends during a pause is still stored by Update, but its final layout waits; the
// Refresh on resuming then shows it.
void CDownloadStatusDlg::OnPause()
{
    m_paused = !m_paused;
    m_pause->setText(GetLangString(m_paused ? Text::ResumeTransfer : Text::PauseTransfer));
    emit pauseRequested(m_serial, m_paused);
    if (!m_paused)
        Refresh();
}

// Return does not close the window.
void CDownloadStatusDlg::accept()
{
}

// Cancel, Escape and closing the visible window all lead here. The window deletes itself
// afterwards, so it must be created with new, and pointers to it must not be used once control is
// back in the event loop.
void CDownloadStatusDlg::reject()
{
    if (!m_record.IsEnded())
        emit cancelRequested(m_serial);
    QDialog::reject();
    deleteLater();
}
