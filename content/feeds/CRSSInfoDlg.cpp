/*
 * Runs a dialog that edits a private copy of a feed's refresh record. SetInfo stores the copy, and
 * exec fills the controls from it and restores it if the run ends without acceptance. The list and
 * the check box write their changes to the record at once, while the address and the time fields
 * are read in accept, which refuses bad input and keeps the dialog open. Two tables drive the
 * work: one ties list rows to intervals, the other ties the label, edit and spin box of a time
 * field to its maximum.
 */
#include "content/feeds/CRSSInfoDlg.h"

#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "gui/BitmapResource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSpinBox>

namespace {

struct IntervalChoice
{
    int text;
    // Seconds between fetches, except in two rows: 0 in the first and the Custom marker in the
    // last.
    int interval;
};

// The interval list's rows, top to bottom.
constexpr IntervalChoice kRows[] = {
    {Text::AutoUpdate, 0},
    {Text::OneHour, 3600},
    {Text::ThirtyMinutes, 1800},
    {Text::FifteenMinutes, 900},
    {Text::OneMinute, 60},
    {Text::ThirtySeconds, 30},
    {Text::OtherTime, CAutoRefreshTimerDlg::Info::Custom},
};

// One time unit's three controls, by id, with the largest value it takes. OnInitDialog lists the
// record's values in the order of this table, so the two must change together.
struct TimeField
{
    int label;
    int text;
    int edit;
    int spin;
    int maximum;
};

// In the order OK checks them.
constexpr TimeField kFields[] = {
    {CRSSInfoDlg::IDC_SECONDS_LABEL, Text::Seconds, CRSSInfoDlg::IDC_SECONDS, CRSSInfoDlg::IDC_SECONDS_SPIN,
     CRSSInfoDlg::MaxSeconds},
    {CRSSInfoDlg::IDC_MINUTES_LABEL, Text::Minutes, CRSSInfoDlg::IDC_MINUTES, CRSSInfoDlg::IDC_MINUTES_SPIN,
     CRSSInfoDlg::MaxMinutes},
    {CRSSInfoDlg::IDC_HOURS_LABEL, Text::Hours, CRSSInfoDlg::IDC_HOURS, CRSSInfoDlg::IDC_HOURS_SPIN,
     CRSSInfoDlg::MaxHours},
};

// The image of the feed in the program's shared 32x32 icon strip.
constexpr int kFeedImage = 7;

} // namespace

CRSSInfoDlg::CRSSInfoDlg(QWidget *parent) : CRDialog(parent), m_info(false)
{
    setWindowTitle(GetLangString(Text::AddFeed));
    DialogTemplate tpl(this);
    tpl.resizeDialog(250, 121);
    auto *icon = tpl.add(IDC_ICON, new QLabel, QRect(7, 7, 21, 20));
    icon->setPixmap(FeedIcon().pixmap(32, 32));
    tpl.add(IDC_URL_LABEL, new QLabel(GetLangString(Text::AddressColumn)), QRect(36, 7, 207, 8));
    tpl.add(IDC_URL, new QLineEdit, QRect(36, 18, 207, 13));

    m_enabled = tpl.add(IDC_ENABLED, new QCheckBox(GetLangString(Text::UpdateContentsEvery)), QRect(36, 38, 207, 10));
    connect(m_enabled, &QCheckBox::clicked, this, &CRSSInfoDlg::ToggleEnabled);
    m_intervals = tpl.add(IDC_INTERVAL, new QComboBox, QRect(36, 51, 120, 13));
    // Only the user's choice changes the interval; filling the list leaves it.
    connect(m_intervals, &QComboBox::activated, this, &CRSSInfoDlg::ChooseRow);

    // The x positions pair with kFields, which starts at the seconds, so the fields read hours,
    // minutes, seconds from left to right: 36, 92, 148.
    const int columns[] = {148, 92, 36};
    for (int i = 0; i < 3; ++i) {
        const TimeField &field = kFields[i];
        tpl.add(field.label, new QLabel(GetLangString(field.text)), QRect(columns[i], 69, 50, 8));
        auto *edit = tpl.add(field.edit, new QLineEdit, QRect(columns[i], 79, 38, 13));
        auto *spin = tpl.add(field.spin, new QSpinBox, QRect(columns[i] + 38, 79, 11, 13));
        spin->setRange(0, field.maximum);
        spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        // A spin step writes its number into the edit. The flag blocks this while code sets the
        // spin box, or an edit the user just emptied would be refilled with 0.
        connect(spin, &QSpinBox::valueChanged, this, [this, edit](int value) {
            if (!m_filling)
                edit->setText(QString::number(value));
        });
        const int id = field.edit;
        const int maximum = field.maximum;
        connect(edit, &QLineEdit::textChanged, this, [this, id, maximum] { OnNumberEdited(id, maximum); });
    }

    auto *ok = tpl.add(1, new CXPStyleButtonST(nullptr, CButtonST::BS_DEFPUSHBUTTON), QRect(136, 101, 50, 14));
    auto *cancel = tpl.add(2, new CXPStyleButtonST, QRect(193, 101, 50, 14));
    const QString okText = GetLangString(Text::Ok);
    const QString cancelText = GetLangString(Text::Cancel);
    DialogHelpers::SetupButton(ok, &okText, nullptr, nullptr, false);
    DialogHelpers::SetupButton(cancel, &cancelText, nullptr, nullptr, false);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CRSSInfoDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    DialogHelpers::SetWindowFont(this, nullptr);
    FillIntervals();
    AddAnchor(IDC_URL, ANCHOR_TOP_LEFT, ANCHOR_TOP_RIGHT);
    AddAnchor(1, ANCHOR_BOTTOM_RIGHT);
    AddAnchor(2, ANCHOR_BOTTOM_RIGHT);
}

QIcon CRSSInfoDlg::FeedIcon()
{
    // The picture is cut out once and kept; image 7 starts at x = 7 * 32 = 224 in the strip.
    static const QIcon icon(QPixmap::fromImage(BitmapResource::Load(BitmapResource::SharedIcons)
                                                   .copy(kFeedImage * 32, 0, 32, 32)));
    return icon;
}

int CRSSInfoDlg::RowInterval(int row)
{
    if (row < 0 || row >= int(std::size(kRows)))
        return 0;
    return kRows[row].interval;
}

int CRSSInfoDlg::IntervalRow(int interval)
{
    // Row 0 is left out of the search because it is also the fallback: 900 gives row 3, while 0 or
    // an unlisted 45 gives row 0.
    for (int row = 1; row < int(std::size(kRows)); ++row) {
        if (kRows[row].interval == interval)
            return row;
    }
    return 0;
}

void CRSSInfoDlg::SetInfo(const Info &info, bool newMode)
{
    m_info.Copy(info);
    m_newMode = newMode;
}

void CRSSInfoDlg::FillIntervals()
{
    for (const IntervalChoice &row : kRows)
        m_intervals->addItem(GetLangString(row.text));
}

bool CRSSInfoDlg::OnInitDialog()
{
    CRDialog::OnInitDialog();
    // One dialog adds a feed and shows an existing one's properties: its title says which.
    setWindowTitle(GetLangString(m_newMode ? Text::AddFeed : Text::FeedProperties));
    // Setting the texts and spin boxes below fires their change signals; the flag keeps the
    // handlers from answering, so a 0 can stay an empty field.
    m_filling = true;
    QLineEdit *url = Edit(IDC_URL);
    url->setText(m_info.GetUrl());
    url->setEnabled(m_newMode);
    m_enabled->setChecked(m_info.IsActive());
    m_intervals->setCurrentIndex(IntervalRow(m_info.GetInterval()));
    const bool custom = m_info.GetInterval() == Info::Custom;
    const int values[] = {m_info.GetSeconds(), m_info.GetMinutes(), m_info.GetHours()};
    for (int i = 0; i < 3; ++i) {
        // The stored time counts only with a custom interval; with a preset the fields start
        // empty.
        const int value = custom ? values[i] : 0;
        Edit(kFields[i].edit)->setText(value ? QString::number(value) : QString());
        static_cast<QSpinBox *>(GetDlgItem(kFields[i].spin))->setValue(value);
    }
    m_filling = false;
    EnableControls();
    ShowCustomControls();
    return true;
}

int CRSSInfoDlg::exec()
{
    // accept may write the address and time into the record and then refuse, so the copy has to be
    // taken before the run.
    const Info given(m_info);
    OnInitDialog();
    const int result = CRDialog::exec();
    // A cancelled run gives the record back as it came.
    if (result != Accepted)
        m_info.Copy(given);
    return result;
}

void CRSSInfoDlg::ChooseRow(int row)
{
    m_info.SetInterval(RowInterval(row));
    ShowCustomControls();
}

void CRSSInfoDlg::ToggleEnabled()
{
    // The click has already flipped the box; the record is flipped too and then sets the box, so
    // the two cannot drift apart.
    m_info.SetActive(!m_info.IsActive());
    m_enabled->setChecked(m_info.IsActive());
    EnableControls();
}

void CRSSInfoDlg::EnableControls()
{
    const bool on = m_info.IsActive();
    m_intervals->setEnabled(on);
    for (const TimeField &field : kFields) {
        GetDlgItem(field.label)->setEnabled(on);
        GetDlgItem(field.edit)->setEnabled(on);
        GetDlgItem(field.spin)->setEnabled(on);
    }
}

void CRSSInfoDlg::ShowCustomControls()
{
    // The list's row decides here, not the record, so the row must be set before this call.
    const bool custom = m_intervals->currentIndex() == CustomRow;
    for (const TimeField &field : kFields) {
        GetDlgItem(field.label)->setVisible(custom);
        GetDlgItem(field.edit)->setVisible(custom);
        GetDlgItem(field.spin)->setVisible(custom);
    }
}

void CRSSInfoDlg::OnNumberEdited(int id, int maximum)
{
    if (m_filling)
        return;
    const int value = FieldValue(id);
    if (value < 0 || value > maximum) {
        // This fires textChanged again, and the nested call sees 0 and brings the spin box to 0
        // too. Typing 60 for minutes, above 59, ends this way.
        Edit(id)->setText(QStringLiteral("0"));
        return;
    }
    for (const TimeField &field : kFields) {
        if (field.edit != id)
            continue;
        m_filling = true;
        static_cast<QSpinBox *>(GetDlgItem(field.spin))->setValue(value);
        m_filling = false;
    }
}

int CRSSInfoDlg::FieldValue(int id) const
{
    const QString text = Edit(id)->text().trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    // Text too large for an int fails the conversion like letters do and gives -1; a typed -5
    // comes back as -5. Callers therefore refuse anything below 0.
    const int value = text.toInt(&ok, 10);
    return ok ? value : -1;
}

void CRSSInfoDlg::Refuse(int field, const QString &text)
{
    ShowMessageBox(text, MB_OK | MB_ICONINFORMATION, this);
    Edit(field)->setFocus();
}

void CRSSInfoDlg::accept()
{
    const QString url = Edit(IDC_URL)->text().trimmed();
    if (url.size() <= MinUrlLength) {
        Refuse(IDC_URL, GetLangString(Text::AddressCannotBeOpened));
        return;
    }
    m_info.SetUrl(url);
    // Time fields are checked only for a custom interval, since with a preset they are hidden and
    // their contents do not matter.
    if (m_info.GetInterval() == Info::Custom) {
        for (const TimeField &field : kFields) {
            const int value = FieldValue(field.edit);
            if (value < 0 || value > field.maximum) {
                Refuse(field.edit, GetLangString(Text::TypeNumber));
                return;
            }
        }
        const int hours = FieldValue(IDC_HOURS);
        const int minutes = FieldValue(IDC_MINUTES);
        const int seconds = FieldValue(IDC_SECONDS);
        m_info.SetTime(hours, minutes, seconds);
        // The minimum matters only when hours and minutes are both 0: with a minimum of 30,
        // 0:00:29 is refused while 0:00:30 and 0:01:00 pass.
        if (hours == 0 && minutes == 0 && seconds < MinCustomSeconds) {
            Refuse(IDC_SECONDS, GetLangString(Text::ShortestTime)
                                    .replace(QStringLiteral("%d"), QString::number(MinCustomSeconds)));
            return;
        }
    }
    CRDialog::accept();
}

QLineEdit *CRSSInfoDlg::Edit(int id) const
{
    return static_cast<QLineEdit *>(GetDlgItem(id));
}
