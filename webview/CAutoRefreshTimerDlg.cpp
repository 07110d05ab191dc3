/*
 * Edits m_info directly while the dialog is open: the radios, the switch and the time check write
 * to it, and the controls are then brought in line with it. OnInitDialog fills the controls,
 * ApplyInterval settles the choice of interval, and accept checks a custom time before it closes
 * the dialog. Cancel does not undo changes in m_info, so the caller must take the record back only
 * after Accepted. The m_filling flag keeps the spin boxes from writing to the text fields while
 * code sets them.
 */
#include "webview/CAutoRefreshTimerDlg.h"

#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "gui/CWebStatus.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// One hook shared by all dialogs of this class, made on first use; while it is empty, Refuse shows
// a QMessageBox.
CAutoRefreshTimerDlg::MessageHook &messageHook()
{
    static CAutoRefreshTimerDlg::MessageHook hook;
    return hook;
}

// Ties a text field to its spin box and to the highest value allowed in both.
struct TimeField
{
    int edit;
    int spin;
    int maximum;
};

// In the order OK checks them.
constexpr TimeField timeFields[] = {
    {CAutoRefreshTimerDlg::IDC_SECONDS, CAutoRefreshTimerDlg::IDC_SECONDS_SPIN, CAutoRefreshTimerDlg::MaxSeconds},
    {CAutoRefreshTimerDlg::IDC_MINUTES, CAutoRefreshTimerDlg::IDC_MINUTES_SPIN, CAutoRefreshTimerDlg::MaxMinutes},
    {CAutoRefreshTimerDlg::IDC_HOURS, CAutoRefreshTimerDlg::IDC_HOURS_SPIN, CAutoRefreshTimerDlg::MaxHours},
};

// A button group gives id -1 a generated id, so the other-time radio is filed as 0.
constexpr int OtherTimeButton = 0;

} // namespace

void CAutoRefreshTimerDlg::SetMessageHook(MessageHook hook)
{
    messageHook() = std::move(hook);
}

CAutoRefreshTimerDlg::CAutoRefreshTimerDlg(QWidget *parent) : CRDialog(parent), m_info(false)
{
    setWindowTitle(GetLangString(Text::AutoRefresh));
    DialogTemplate tpl(this);
    tpl.resizeDialog(292, 146);
    auto *icon = tpl.add(IDC_ICON, new QLabel, QRect(7, 7, 21, 20));
    icon->setPixmap(WinMsgCom::CWebStatus::KindIcon(WinMsgCom::CWebStatus::KindAutoRefresh).pixmap(32, 32));
    tpl.add(IDC_URL_LABEL, new QLabel(GetLangString(Text::AutoRefreshAddress)), QRect(36, 7, 249, 8));
    auto *url = tpl.add(IDC_URL, new QLineEdit, QRect(36, 18, 249, 13));
    url->setReadOnly(true);
    tpl.add(IDC_EVERY_LABEL, new QLabel(GetLangString(Text::RefreshEvery)), QRect(36, 38, 249, 8));

    m_radios = new QButtonGroup(this);
    struct Radio
    {
        int id;
        int text;
        int interval;
        QRect rect;
    };
    const Radio radios[] = {
        {IDC_ONE_MINUTE, Text::OneMinute, 60, QRect(36, 50, 70, 10)},
        {IDC_THIRTY_SECONDS, Text::ThirtySeconds, 30, QRect(110, 50, 70, 10)},
        {IDC_FIFTEEN_SECONDS, Text::FifteenSeconds, 15, QRect(184, 50, 70, 10)},
        {IDC_OTHER_TIME, Text::OtherTime, Info::Custom, QRect(36, 64, 70, 10)},
    };
    for (const Radio &radio : radios) {
        auto *button = tpl.add(radio.id, new QRadioButton(GetLangString(radio.text)), radio.rect);
        // The button's id is its interval in seconds, so a click hands 60, 30 or 15 straight to
        // ChooseInterval. The other-time radio sends 0, which must never become a preset, as
        // ApplyInterval turns only non-presets into Custom.
        m_radios->addButton(button, radio.interval == Info::Custom ? OtherTimeButton : radio.interval);
    }
    connect(m_radios, &QButtonGroup::idClicked, this, &CAutoRefreshTimerDlg::ChooseInterval);

    struct Field
    {
        int label;
        int text;
        TimeField field;
        int x;
    };
    // Shown as hours, minutes, seconds, while timeFields starts with the seconds; hence the
    // indexes 2, 1, 0.
    const Field fields[] = {
        {IDC_HOURS_LABEL, Text::Hours, timeFields[2], 36},
        {IDC_MINUTES_LABEL, Text::Minutes, timeFields[1], 120},
        {IDC_SECONDS_LABEL, Text::Seconds, timeFields[0], 204},
    };
    for (const Field &field : fields) {
        tpl.add(field.label, new QLabel(GetLangString(field.text)), QRect(field.x, 80, 70, 8));
        auto *edit = tpl.add(field.field.edit, new QLineEdit, QRect(field.x, 91, 50, 13));
        auto *spin = tpl.add(field.field.spin, new QSpinBox, QRect(field.x + 50, 91, 11, 13));
        spin->setRange(0, field.field.maximum);
        spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        // Carries a spin step over to the text field. The edit pointer is captured by value, as
        // the loop's variables are gone when the signal comes.
        connect(spin, &QSpinBox::valueChanged, this, [this, edit](int value) {
            if (!m_filling)
                edit->setText(QString::number(value));
        });
        const int id = field.field.edit;
        const int maximum = field.field.maximum;
        // The signal textEdited comes only from the user's typing, not from setText, so a spin
        // step does not come back through here.
        connect(edit, &QLineEdit::textEdited, this, [this, id, maximum] { OnNumberEdited(id, maximum); });
    }

    m_active = tpl.add(IDC_ACTIVE, new QCheckBox, QRect(36, 112, 120, 10));
    connect(m_active, &QCheckBox::clicked, this, &CAutoRefreshTimerDlg::ToggleActive);
    auto *ok = tpl.add(1, new CXPStyleButtonST, QRect(178, 125, 50, 14));
    auto *cancel = tpl.add(2, new CXPStyleButtonST(nullptr, CButtonST::BS_DEFPUSHBUTTON), QRect(235, 125, 50, 14));
    ok->setText(GetLangString(Text::Ok));
    cancel->setText(GetLangString(Text::Cancel));
    ok->setAutoDefault(false);
    // Cancel is the default button, and OK gives up autoDefault so that it does not take this over
    // when focused.
    cancel->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CAutoRefreshTimerDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    DialogHelpers::SetWindowFont(this, nullptr);
    // The address field grows with the dialog's width; both buttons stay in the bottom right
    // corner.
    AddAnchor(IDC_URL, ANCHOR_TOP_LEFT, ANCHOR_TOP_RIGHT);
    AddAnchor(1, ANCHOR_BOTTOM_RIGHT);
    AddAnchor(2, ANCHOR_BOTTOM_RIGHT);
}

bool CAutoRefreshTimerDlg::OnInitDialog()
{
    CRDialog::OnInitDialog();
    // A spin box limits its value to its range. Were the minutes stored as 75, the field shows 75
    // and the spin box 59; without the flag, the spin box would overwrite the field with 59.
    m_filling = true;
    Edit(IDC_URL)->setText(m_info.GetUrl());
    // Must keep the order of timeFields: seconds, minutes, hours.
    const int values[] = {m_info.GetSeconds(), m_info.GetMinutes(), m_info.GetHours()};
    for (int i = 0; i < 3; ++i) {
        Edit(timeFields[i].edit)->setText(QString::number(values[i]));
        static_cast<QSpinBox *>(GetDlgItem(timeFields[i].spin))->setValue(values[i]);
    }
    m_filling = false;
    m_active->setChecked(m_info.IsActive());
    ShowActiveText();
    ApplyInterval(m_info.GetInterval());
    return true;
}

int CAutoRefreshTimerDlg::exec()
{
    // Refilled on every run, so a dialog used again shows the present m_info.
    OnInitDialog();
    return CRDialog::exec();
}

void CAutoRefreshTimerDlg::ChooseInterval(int interval)
{
    ApplyInterval(interval);
}

// Brings the record, the radios and the enabled state together. An interval of 45 is no preset, so
// it is stored as Custom and checks the other-time radio. Checking a button from code sends no
// idClicked, so this does not call itself.
void CAutoRefreshTimerDlg::ApplyInterval(int interval)
{
    const int chosen = Info::IsPreset(interval) ? interval : Info::Custom;
    m_info.SetInterval(chosen);
    if (QAbstractButton *button = m_radios->button(chosen == Info::Custom ? OtherTimeButton : chosen))
        button->setChecked(true);
    EnableControls();
}

void CAutoRefreshTimerDlg::EnableControls()
{
    const bool custom = m_info.GetInterval() == Info::Custom;
    // The choice of interval is locked while the switch is on; the time fields depend only on
    // whether the interval is Custom.
    for (QAbstractButton *button : m_radios->buttons())
        button->setEnabled(!m_info.IsActive());
    for (const TimeField &field : timeFields) {
        GetDlgItem(field.edit)->setEnabled(custom);
        GetDlgItem(field.spin)->setEnabled(custom);
    }
}

void CAutoRefreshTimerDlg::ToggleActive()
{
    // Flips the record and not the box, so that Refuse can call this without a click; the box then
    // follows the record.
    m_info.SetActive(!m_info.IsActive());
    m_active->setChecked(m_info.IsActive());
    ShowActiveText();
    ApplyInterval(m_info.GetInterval());
}

bool CAutoRefreshTimerDlg::IsActiveChecked() const
{
    return m_active->isChecked();
}

void CAutoRefreshTimerDlg::ShowActiveText()
{
    m_active->setText(GetLangString(m_info.IsActive() ? Text::On : Text::Off));
}

// Typing 75 into the minutes turns the field into 0, and the spin box follows. An emptied field
// leaves the spin box at its last value until a digit comes.
void CAutoRefreshTimerDlg::OnNumberEdited(int id, int maximum)
{
    QLineEdit *edit = Edit(id);
    bool ok = false;
    const int value = edit->text().toInt(&ok);
    // An empty field is being typed into; anything else out of range becomes 0.
    if (edit->text().isEmpty())
        return;
    if (!ok || value < 0 || value > maximum)
        edit->setText(QStringLiteral("0"));
    for (const TimeField &field : timeFields) {
        if (field.edit != id)
            continue;
        m_filling = true;
        // The field is read again here, since its text may just have been replaced by 0.
        static_cast<QSpinBox *>(GetDlgItem(field.spin))->setValue(FieldValue(id));
        m_filling = false;
    }
}

int CAutoRefreshTimerDlg::FieldValue(int id) const
{
    bool ok = false;
    const int value = Edit(id)->text().toInt(&ok);
    // A failed toInt yields 0, which is a valid time part, so empty or unreadable text is told
    // apart as -1.
    return ok ? value : -1;
}

// Returns the control's id, so accept can use it both as a condition and to find the field; no
// time field has the id 0.
int CAutoRefreshTimerDlg::FirstInvalidField() const
{
    for (const TimeField &field : timeFields) {
        const int value = FieldValue(field.edit);
        if (value < 0 || value > field.maximum)
            return field.edit;
    }
    return 0;
}

void CAutoRefreshTimerDlg::Refuse(int field, const QString &text)
{
    if (const MessageHook &hook = messageHook())
        hook(text);
    else
        QMessageBox::information(this, windowTitle(), text);
    // Focus goes to the field at fault, ready for a new number.
    Edit(field)->setFocus();
    // The switch shows off and is off: a refused time never runs.
    if (m_info.IsActive())
        ToggleActive();
}

void CAutoRefreshTimerDlg::accept()
{
    // With a preset, the custom fields are not checked, so leftover text in them cannot block OK.
    if (m_info.GetInterval() != Info::Custom) {
        CRDialog::accept();
        return;
    }
    // Returning without the base accept keeps the dialog open. The bad field is set to 0 and the
    // user has to press OK again.
    if (const int invalid = FirstInvalidField()) {
        Edit(invalid)->setText(QStringLiteral("0"));
        Refuse(invalid, GetLangString(Text::TypeNumber));
        return;
    }
    const int hours = FieldValue(IDC_HOURS);
    const int minutes = FieldValue(IDC_MINUTES);
    const int seconds = FieldValue(IDC_SECONDS);
    // The time is stored before the minimum is checked, so m_info keeps even a refused one until
    // the next OK with a custom time overwrites it.
    m_info.SetTime(hours, minutes, seconds);
    // Only the seconds need a look when hours and minutes are 0: with a minimum of ten, 0:00:09 is
    // refused, while 0:01:05 passes although its seconds are 5.
    if (hours == 0 && minutes == 0 && seconds < MinCustomSeconds) {
        Refuse(IDC_SECONDS,
               GetLangString(Text::ShortestTime).replace(QStringLiteral("%d"), QString::number(MinCustomSeconds)));
        return;
    }
    CRDialog::accept();
}

QLineEdit *CAutoRefreshTimerDlg::Edit(int id) const
{
    // The cast is unchecked, so the id must belong to a line edit.
    return static_cast<QLineEdit *>(GetDlgItem(id));
}
