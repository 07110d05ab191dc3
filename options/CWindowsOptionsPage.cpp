/*
 * Builds the page of window settings, fills it from the shared record that GetWindowsOptions
 * returns and writes that record on Apply. The constructor lays out the controls, pairs the radio
 * buttons, calls Fill and then connects the buttons. Clicks and changed numbers mark the page
 * modified but leave the record alone until OnApply; the restore button differs, as it resets the
 * record at once. EnableGroups greys the numbers whose choice is off, and runs at the end of Fill
 * and after a click on one of those choices.
 */
#include "options/CWindowsOptionsPage.h"

#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "core/options/COptionsModel.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "options/CTalOptionsDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

// Both limits feed the spin box and the range label beside it, so the two cannot disagree. A
// stored limit of 5 would show as 9, and the next Apply would write 9 back.
constexpr int MinWindows = 9;
constexpr int MaxWindows = 99;

} // namespace

CWindowsOptionsPage::CWindowsOptionsPage(QWidget *parent)
    : COptionsPage(GetLangString(Text::WindowsPage), parent)
{
    DialogTemplate tpl(this);
    // The rectangles below share the units of this size. The wide boxes end at 7 + 266 = 273,
    // which leaves the same margin of 7 on the right. The first group box ends at 64 + 86 = 150
    // and the second starts at 154, so making the first taller means moving everything beneath it.
    tpl.resizeDialog(280, 236);
    m_limit = tpl.add(IDC_LIMIT, new QCheckBox(GetLangString(Text::LimitOpenWindows)), QRect(7, 6, 170, 10));
    m_maxWindows = AddNumber(tpl, IDC_MAX_WINDOWS, QRect(180, 4, 40, 13), MinWindows, MaxWindows);
    // A number out of range becomes the nearest allowed one as the box is
    // left; the range beside the box says why.
    tpl.add(IDC_MAX_WINDOWS_RANGE,
            new QLabel(GetLangString(Text::NumberRange).arg(MinWindows).arg(MaxWindows)), QRect(224, 6, 50, 10));
    m_recycle = tpl.add(IDC_RECYCLE, new QCheckBox(GetLangString(Text::CloseWindowsNotUsedFor)), QRect(7, 22, 170, 10));
    m_minutes = AddNumber(tpl, IDC_MINUTES, QRect(180, 20, 40, 13), 1, 999);
    tpl.add(1247, new QLabel(GetLangString(Text::Minutes)), QRect(224, 22, 50, 10));
    m_hideCaption = tpl.add(IDC_HIDE_CAPTION, new QCheckBox(GetLangString(Text::HideCaption)), QRect(7, 38, 170, 10));
    // Starts empty; Fill and the caption box's click handler give it its text.
    m_captionNote = tpl.add(IDC_CAPTION_NOTE, new QLabel, QRect(18, 50, 250, 10));
    auto *layout = tpl.add(882, new QGroupBox(GetLangString(Text::WindowLayout)), QRect(7, 64, 266, 86));
    ShowOptionsIcon(tpl.add(896, new QLabel, QRect(14, 78, 20, 20)), 14);
    m_autoPlace = tpl.add(IDC_AUTO_PLACE, new QRadioButton(GetLangString(Text::PlaceWindowsAutomatically)), QRect(40, 76, 200, 10));
    m_manualPlace = tpl.add(IDC_MANUAL_PLACE, new QRadioButton(GetLangString(Text::PlaceWindowsAt)), QRect(40, 88, 116, 10));
    tpl.add(883, new QLabel(GetLangString(Text::Left)), QRect(158, 88, 18, 10));
    m_left = AddNumber(tpl, IDC_LEFT, QRect(176, 86, 36, 13), 0, 800);
    tpl.add(884, new QLabel(GetLangString(Text::Top)), QRect(214, 88, 18, 10));
    m_top = AddNumber(tpl, IDC_TOP, QRect(232, 86, 36, 13), 0, 600);
    m_autoResize = tpl.add(IDC_AUTO_RESIZE, new QRadioButton(GetLangString(Text::SizeWindowsAutomatically)), QRect(40, 110, 200, 10));
    m_manualResize = tpl.add(IDC_MANUAL_RESIZE, new QRadioButton(GetLangString(Text::MakeWindowsThisWide)), QRect(40, 124, 116, 10));
    tpl.add(885, new QLabel(GetLangString(Text::Width)), QRect(158, 124, 24, 10));
    m_width = AddNumber(tpl, IDC_WIDTH, QRect(184, 122, 44, 13), 100, 1600);
    auto *popup = tpl.add(886, new QGroupBox(GetLangString(Text::PopupWindowPlacement)), QRect(7, 154, 266, 54));
    ShowOptionsIcon(tpl.add(897, new QLabel, QRect(14, 168, 20, 20)), 17);
    m_autoPopup = tpl.add(IDC_AUTO_POPUP, new QRadioButton(GetLangString(Text::PlacePopupsAutomatically)), QRect(40, 166, 200, 10));
    m_manualPopup = tpl.add(IDC_MANUAL_POPUP, new QRadioButton(GetLangString(Text::PlacePopupsAt)), QRect(40, 180, 116, 10));
    tpl.add(887, new QLabel(GetLangString(Text::Left)), QRect(158, 180, 18, 10));
    m_popupLeft = AddNumber(tpl, IDC_POPUP_LEFT, QRect(176, 178, 36, 13), 0, 800);
    tpl.add(888, new QLabel(GetLangString(Text::Top)), QRect(214, 180, 18, 10));
    m_popupTop = AddNumber(tpl, IDC_POPUP_TOP, QRect(232, 178, 36, 13), 0, 600);
    auto *restore = tpl.add(IDC_RESTORE, new QPushButton(GetLangString(Text::RestoreDefault)), QRect(193, 214, 80, 14));
    DialogHelpers::SetWindowFont(this, nullptr);
    // The group boxes go to the bottom of the stacking order so that they don't cover the controls
    // lying within their rectangles.
    layout->lower();
    popup->lower();
    // Radio pairs of one group exclude each other only within their pair.
    for (auto pair : {std::pair{m_autoPlace, m_manualPlace}, std::pair{m_autoResize, m_manualResize},
                      std::pair{m_autoPopup, m_manualPopup}}) {
        auto *group = new QButtonGroup(this);
        group->addButton(pair.first);
        group->addButton(pair.second);
    }
    Fill();

    for (QAbstractButton *button : std::initializer_list<QAbstractButton *>{
             m_autoPlace, m_manualPlace, m_autoResize, m_manualResize, m_autoPopup, m_manualPopup, m_limit, m_recycle}) {
        // The clicked signal comes from the user's action and not from setChecked, so Fill can set
        // these buttons without marking the page modified.
        connect(button, &QAbstractButton::clicked, this, [this] {
            SetModified();
            EnableGroups();
        });
    }
    // Connected apart from the others because this box enables no number; it just shows or clears
    // the note under it.
    connect(m_hideCaption, &QCheckBox::clicked, this, [this](bool hidden) {
        SetModified();
        m_captionNote->setText(hidden ? GetLangString(Text::DragBlankSpaceToMove) : QString());
    });
    connect(restore, &QPushButton::clicked, this, [this] {
        // The defaults stand even when the sheet is cancelled afterwards.
        SetModified();
        // Reset has to come before Fill, which reads the same record. Fill blocks the number
        // boxes' signals, so the page would not count as modified without the explicit call above.
        GetWindowsOptions().Reset();
        Fill();
    });
}

QSpinBox *CWindowsOptionsPage::AddNumber(DialogTemplate &tpl, int id, const QRect &rect, int minimum, int maximum)
{
    auto *spin = tpl.add(id, new QSpinBox, rect);
    // The range is set before the signal is connected. A new spin box holds 0, so a range of 9 to
    // 99 moves it to 9 at once, and that change must not mark the page modified.
    spin->setRange(minimum, maximum);
    spin->setGroupSeparatorShown(false);
    // Typing is checked when the edit is left, so that "20" can be typed
    // into a field whose least value is 9.
    spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    connect(spin, &QSpinBox::valueChanged, this, [this] { SetModified(); });
    return spin;
}

// Copies the record into the controls, for the constructor and after a restore. Values outside a
// box's range are clamped by setValue: a stored left of 1000 shows as 800.
void CWindowsOptionsPage::Fill()
{
    const Options &options = GetWindowsOptions();
    // The number boxes report changes made by code as well as by typing, so they stay silent until
    // this method returns. A number box added to the page belongs in this list too.
    const QSignalBlocker blockers[] = {QSignalBlocker(m_left), QSignalBlocker(m_top), QSignalBlocker(m_width),
                                       QSignalBlocker(m_popupLeft), QSignalBlocker(m_popupTop),
                                       QSignalBlocker(m_maxWindows), QSignalBlocker(m_minutes)};
    (options.IsAutoPlace() ? m_autoPlace : m_manualPlace)->setChecked(true);
    m_left->setValue(options.GetLeft());
    m_top->setValue(options.GetTop());
    (options.IsAutoResize() ? m_autoResize : m_manualResize)->setChecked(true);
    m_width->setValue(options.GetWidth());
    (options.IsAutoPlacePopup() ? m_autoPopup : m_manualPopup)->setChecked(true);
    m_popupLeft->setValue(options.GetPopupLeft());
    m_popupTop->setValue(options.GetPopupTop());
    m_limit->setChecked(options.IsWindowLimitOn());
    m_maxWindows->setValue(options.GetMaxWindows());
    m_recycle->setChecked(options.IsAutoRecycling());
    // Whole minutes only: 1200 seconds show as 20, and 90 seconds show as 1. Less than a minute
    // gives 0, which the box raises to its minimum of 1.
    m_minutes->setValue(int(options.GetAutoCloseTime() / 60));
    m_hideCaption->setChecked(options.IsCaptionEnabled());
    m_captionNote->setText(options.IsCaptionEnabled() ? GetLangString(Text::DragBlankSpaceToMove) : QString());
    EnableGroups();
}

// Reads the buttons and not the record, so it follows a choice that has not been applied yet. A
// disabled number keeps its value and shows it again when its choice is turned back on.
void CWindowsOptionsPage::EnableGroups()
{
    m_left->setEnabled(m_manualPlace->isChecked());
    m_top->setEnabled(m_manualPlace->isChecked());
    m_width->setEnabled(m_manualResize->isChecked());
    m_popupLeft->setEnabled(m_manualPopup->isChecked());
    m_popupTop->setEnabled(m_manualPopup->isChecked());
    m_maxWindows->setEnabled(m_limit->isChecked());
    m_minutes->setEnabled(m_recycle->isChecked());
}

bool CWindowsOptionsPage::OnApply()
{
    // Apply can come while a number is still being typed. This settles the text first: a 5 left in
    // the window limit becomes 9, where value() alone could still give the number from before the
    // typing.
    for (QSpinBox *spin : {m_left, m_top, m_width, m_popupLeft, m_popupTop, m_maxWindows, m_minutes})
        spin->interpretText();
    Options &options = GetWindowsOptions();
    // Positions, width and window limit are stored even while their boxes are disabled, so the
    // numbers survive a switch to the automatic choice and back.
    options.SetAutoPlace(m_autoPlace->isChecked());
    options.SetLeft(m_left->value());
    options.SetTop(m_top->value());
    options.SetAutoResize(m_autoResize->isChecked());
    options.SetWidth(m_width->value());
    options.SetAutoPlacePopup(m_autoPopup->isChecked());
    options.SetPopupLeft(m_popupLeft->value());
    options.SetPopupTop(m_popupTop->value());
    options.SetWindowLimitOn(m_limit->isChecked());
    options.SetMaxWindows(m_maxWindows->value());
    // The time is treated differently from the other numbers: with the box unchecked the stored
    // seconds stay as they were. With it checked, 20 minutes are stored as 20 * 60 = 1200.
    options.SetAutoRecycling(m_recycle->isChecked());
    // The page shows minutes; the record keeps seconds.
    if (m_recycle->isChecked())
        options.SetAutoCloseTime(quint32(m_minutes->value()) * 60);
    // No control on this page shows snapping; each Apply stores it as on.
    options.SetWinSnapEnabled(true);
    options.SetCaptionEnabled(m_hideCaption->isChecked());
    // The commit comes after the last setter so that it takes the complete record, and the
    // windows' options are applied after that.
    GetOptionsModel().Commit(GetWindowsOptions());
    CTalOptionsDlg::ApplyWindowsOptions();
    return true;
}
