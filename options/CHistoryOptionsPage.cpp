/*
 * Shows how long history is kept, stores it on Apply and empties the history or the typed
 * addresses on request. The slider, the arrows and the edit show one number of days: a change in
 * one is copied to the other two, with signals blocked where an echo would come back. The edit is
 * the one OnApply reads. The two empty buttons act at once, apart from Apply. Emptying the history
 * goes from the question to OnEmptyHistory, which shows a wait box around EmptyHistoryData.
 */
#include "options/CHistoryOptionsPage.h"

#include "controls/CActivitiesDlg.h"
#include "controls/CTalSliderCtrl.h"
#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/messages/BarMessages.h"
#include "core/options/COptionsModel.h"
#include "core/program/CRegistry.h"
#include "core/storage/CDatabaseManager.h"
#include "core/stores/history/CHistoryManager.h"
#include "core/text/TextIds.h"
#include "core/windows/TargetWindows.h"
#include "options/CTalOptionsDlg.h"
#include "panels/CDirManagement.h"
#include "platform/Messenger.h"
#include "webview/CWebProfile.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>

namespace {

// One limit for the slider, the arrows, typed text and the stored value, so that no control can
// hold a number the others cannot show.
constexpr int MaxDays = CHistoryManager::MaxDaysTrack;
// The toolbar panel's answer may take a while while it saves its lists.
constexpr int EmptyAddressTimeoutMs = 2000;

} // namespace

CHistoryOptionsPage::CHistoryOptionsPage(QWidget *parent) : COptionsPage(GetLangString(Text::HistoryPanel), parent)
{
    DialogTemplate tpl(this);
    tpl.resizeDialog(270, 226);
    ShowOptionsIcon(tpl.add(IDC_ICON, new QLabel, QRect(7, 7, 20, 20)), 5);
    auto *info = tpl.add(IDC_INFO, new QLabel(GetLangString(Text::HistoryPageInfo)), QRect(34, 7, 228, 20));
    info->setWordWrap(true);
    tpl.add(IDC_DAYS_LABEL, new QLabel(GetLangString(Text::DaysToKeepHistory)), QRect(34, 34, 228, 10));
    m_slider = tpl.add(IDC_SLIDER, new CTalSliderCtrl, QRect(34, 48, 150, 16));
    m_days = tpl.add(IDC_DAYS, new QLineEdit, QRect(190, 49, 34, 12));
    m_spin = tpl.add(IDC_SPIN, new QSpinBox, QRect(224, 49, 12, 12));
    tpl.add(IDC_DAYS_UNIT, new QLabel(GetLangString(Text::HistoryDaysLabel)), QRect(240, 51, 28, 10));
    m_emptyAddress = tpl.add(IDC_EMPTY_ADDRESS, new CXPStyleButtonST, QRect(34, 74, 110, 14));
    m_emptyHistory = tpl.add(IDC_EMPTY_HISTORY, new CXPStyleButtonST, QRect(152, 74, 110, 14));
    m_autoCleanup = tpl.add(IDC_AUTO_CLEANUP, new QCheckBox(GetLangString(Text::CleanUpHistoryAtExit)),
                            QRect(34, 98, 228, 10));
    m_disableTracking = tpl.add(IDC_DISABLE_TRACKING, new QCheckBox(GetLangString(Text::DisableHistoryTracking)),
                                QRect(34, 112, 228, 10));
    DialogHelpers::SetWindowFont(this, nullptr);

    m_emptyAddress->setText(GetLangString(Text::EmptyAddressesButton) + QStringLiteral("..."));
    m_emptyHistory->setText(GetLangString(Text::EmptyHistoryButton));
    // A number box: digits only.
    m_days->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), m_days));
    // Names this page as the receiver of the slider's notices. Invoke compares the sender with the
    // same id, so the two have to agree.
    m_slider->SetNotify(IDC_SLIDER, this);
    m_slider->setRange(0, MaxDays);
    m_slider->setTickInterval(100);
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_spin->setRange(0, MaxDays);
    m_spin->setDisplayIntegerBase(10);

    const Options &options = GetHistoryOptions();
    // Clamped once for all three controls, so they start on the same number: a stored -5 shows as
    // 0 in each.
    const int days = std::clamp(options.GetDaysTrack(), 0, MaxDays);
    m_days->setText(QString::number(days));
    m_slider->setValue(days);
    m_spin->setValue(days);
    m_autoCleanup->setChecked(options.IsAutoCleanup());
    m_disableTracking->setChecked(options.IsTrackingDisabled());
    // Called by hand because setChecked does not emit clicked, which is what starts it later.
    UpdateEnabling();

    // A drag shows its number when the button is released (Invoke); keys and
    // the wheel move the number at once.
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        if (!m_slider->isSliderDown())
            ShowDays(value);
    });
    // Without the blocker the slider would report the new value too, and ShowDays would write the
    // edit and mark the page a second time.
    connect(m_spin, &QSpinBox::valueChanged, this, [this](int value) {
        m_days->setText(QString::number(value));
        const QSignalBlocker blocker(m_slider);
        m_slider->setValue(value);
        SetModified();
    });
    connect(m_days, &QLineEdit::textEdited, this, &CHistoryOptionsPage::DaysEdited);
    for (QCheckBox *box : {m_autoCleanup, m_disableTracking}) {
        connect(box, &QAbstractButton::clicked, this, [this] {
            UpdateEnabling();
            SetModified();
        });
    }
    connect(m_emptyHistory, &QAbstractButton::clicked, this, &CHistoryOptionsPage::AskEmptyHistory);
    connect(m_emptyAddress, &QAbstractButton::clicked, this, &CHistoryOptionsPage::EmptyAddresses);
}

// Returns 0 when the notice was handled and 1 for any other sender or code. The data pointer is
// not an address: it carries the number of days itself and must not be dereferenced.
int CHistoryOptionsPage::Invoke(int sender, int code, void *data)
{
    if (sender != IDC_SLIDER || code != 0)
        return 1;
    ShowDays(int(reinterpret_cast<qintptr>(data)));
    return 0;
}

// Takes a number from the slider to the edit and the arrows. The slider holds it already and is
// not set again, and the arrows are blocked so that their own handler does not run.
void CHistoryOptionsPage::ShowDays(int days)
{
    m_days->setText(QString::number(days));
    const QSignalBlocker blocker(m_spin);
    m_spin->setValue(days);
    SetModified();
}

// Clean-up at exit means nothing while history is off, and the days to keep
// mean nothing while either is set.
void CHistoryOptionsPage::UpdateEnabling()
{
    // Disabling a box does not clear its tick. With clean-up ticked and tracking switched off,
    // OnApply still stores the tick, and it applies again once tracking is back.
    const bool tracking = !m_disableTracking->isChecked();
    m_autoCleanup->setEnabled(tracking);
    const bool keepsDays = tracking && !m_autoCleanup->isChecked();
    for (QWidget *control : std::initializer_list<QWidget *>{m_slider, m_spin, m_days})
        control->setEnabled(keepsDays);
}

// More days than the history keeps count as the most it keeps.
void CHistoryOptionsPage::DaysEdited()
{
    SetModified();
    const QString text = m_days->text();
    // The edit may be empty between clearing it and typing a new number. The slider and the arrows
    // keep their last number meanwhile.
    if (text.isEmpty())
        return;
    // The validator lets through six digits at most, so toInt cannot overflow. The text is
    // rewritten only if it differs from the plain number: 05 becomes 5, while 5 stays untouched
    // and keeps its cursor position. setText does not emit textEdited, so this does not call
    // itself.
    const int days = std::min(text.toInt(), MaxDays);
    if (text != QString::number(days))
        m_days->setText(QString::number(days));
    const QSignalBlocker sliderBlocker(m_slider);
    const QSignalBlocker spinBlocker(m_spin);
    m_slider->setValue(days);
    m_spin->setValue(days);
}

void CHistoryOptionsPage::AskEmptyHistory()
{
    // Any answer but Yes, including closing the box, leaves the history alone.
    if (ShowMessageBox(GetLangString(Text::EmptyHistoryAsk), MB_YESNO | MB_ICONQUESTION, this) != IDYES)
        return;
    OnEmptyHistory(this);
}

void CHistoryOptionsPage::EmptyAddresses()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard takes the wait cursor back on every way out. Each setOverrideCursor needs its own
    // restore, or the cursor would stay for the whole program.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // The toolbar panel holds the typed addresses, so it is asked to clear them. Without a panel
    // nothing is sent, and no option changes, so the page is not marked.
    if (const Platform::Hwnd toolbar = GetToolbarPanelHwnd())
        Platform::Messenger::sendMessageTimeout(toolbar, Message::Bars::ClearLists,
                                                Message::WParamOf(Message::Bars::ClearedList::TypedAddresses), 0,
                                                EmptyAddressTimeoutMs);
}

bool CHistoryOptionsPage::OnApply()
{
    Options &options = GetHistoryOptions();
    // Has to be read before SetTrackingDisabled overwrites it below. ApplyHistoryOptions is given
    // the old state, which the record no longer holds by then.
    const bool wasTracking = !options.IsTrackingDisabled();
    // A days text that is no number stores 0.
    options.SetDaysTrack(std::clamp(m_days->text().trimmed().toInt(), 0, MaxDays));
    options.SetAutoCleanup(m_autoCleanup->isChecked());
    options.SetTrackingDisabled(m_disableTracking->isChecked());
    // The commit comes before the calls to the sheet, so the new values are in the record by the
    // time they are applied.
    GetOptionsModel().Commit(options);
    CTalOptionsDlg::SetOptionsApplied(true);
    CTalOptionsDlg::ApplyHistoryOptions(wasTracking, this);
    return true;
}

// All of it runs on this thread and asks the engine for what it owns, so
// nothing waits on the disk beyond the few site icons.
void CHistoryOptionsPage::OnEmptyHistory(QWidget *parent)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    CActivitiesDlg box(parent);
    box.Open(GetLangString(Text::EmptyHistoryButton) + QStringLiteral("..."), nullptr, 0);
    box.SetText(GetLangString(Text::PleaseWait) + QStringLiteral("..."));
    // Lets the box paint before the work blocks this thread. User input is held back, so a second
    // click cannot start another emptying in the middle of this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    EmptyHistoryData();
    box.Close();
}

// Does the emptying without cursor, box or question, so it needs no parent window. It clears the
// program's own history, then the site icons if their folder exists, and last the data the web
// engine keeps.
void CHistoryOptionsPage::EmptyHistoryData()
{
    CHistoryManager::Instance().ClearHistory();
    const QString icons = CRegistry::GetSiteIconFolder();
    if (QDir(icons).exists())
        CDirManagement().DeleteDir(icons, true, true);
    CWebProfile::ClearBrowsingData();
}
