/*
 * Lets the user set the task bar clock's format, colours, font, width and calendar, with a live
 * preview. The controls edit the shared GetClockOptions() object directly, so Prepare first copies
 * it to m_backup, and reject puts that copy back. A one-second timer moves the format and width
 * fields into the options and redraws the sample. OnApply commits the options to the store and
 * tells the task panel, and accept does the same before closing. The format menu is driven by one
 * table, which FillFormatTable turns into labels and formats keyed by command id.
 */
#include "taskbar/clock/CClockConfigDlg.h"

#include "controls/CBmpButton.h"
#include "controls/ControlIcons.h"
#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "core/messages/CommandIds.h"
#include "core/messages/PanelMessages.h"
#include "core/options/COptionsModel.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/windows/TargetWindows.h"
#include "gui/CTalMenu.h"
#include "platform/Messenger.h"
#include "taskbar/clock/CCalendarPopupDlg.h"
#include "taskbar/clock/ClockFormat.h"
#include "taskbar/clock/ClockIcon.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

namespace Id = Command::ClockFormat;

// Besides moving the sample time on, this is how long typed text can wait before it reaches the
// options.
constexpr int PreviewMs = 1000;

// One menu entry: its command, the format it stands for, and how FillFormatTable makes its label.
// Menu rows only name a sub-menu, and OnFormatCommand ignores them.
struct FormatRow
{
    int command;
    const char *format;
    enum Label { Sample, Part, YearPart, Menu } label;
};

// The formats follow strftime, where # drops a leading zero: on the 5th, %#d gives 5 and %d gives
// 05. The entries .beat and .UT are not strftime codes and rely on ClockFormat to be replaced. A
// command placed in the item arrays below needs a row here, or its label comes out empty.
const FormatRow formatRows[] = {
    {Id::DateAndTimeMenu, "", FormatRow::Menu},
    {Id::BeatTime, ".beat - %#I:%M:%S %p", FormatRow::Sample},
    {Id::TimeLongDate, "%#I:%M:%S %p - %a %d %b %Y", FormatRow::Sample},
    {Id::TimeShortDate, "%#I:%M:%S %p - %a %d/%m/%Y", FormatRow::Sample},
    {Id::LongDateTime, "%a %d %b %Y - %#I:%M:%S %p", FormatRow::Sample},
    {Id::ShortDateTime, "%a %d/%m/%Y - %#I:%M:%S %p", FormatRow::Sample},
    {Id::TimeLongDateMonthFirst, "%#I:%M:%S %p - %a %b %d %Y", FormatRow::Sample},
    {Id::TimeShortDateMonthFirst, "%#I:%M:%S %p - %a %m/%d/%Y", FormatRow::Sample},
    {Id::LongDateMonthFirstTime, "%a %b %d %Y - %#I:%M:%S %p", FormatRow::Sample},
    {Id::ShortDateMonthFirstTime, "%a %m/%d/%Y - %#I:%M:%S %p", FormatRow::Sample},
    {Id::DateMenu, " ", FormatRow::Menu},
    {Id::ShortDate, "%a %d/%m/%Y", FormatRow::Sample},
    {Id::LongDate, "%a %d %b %Y", FormatRow::Sample},
    {Id::ShortDateMonthFirst, "%a %m/%d/%Y", FormatRow::Sample},
    {Id::LongDateMonthFirst, "%a %b %d %Y", FormatRow::Sample},
    {Id::DayOfMonth, "%#d", FormatRow::Part},
    {Id::DayOfMonthTwoDigits, "%d", FormatRow::Part},
    {Id::WeekdayShort, "%a", FormatRow::Part},
    {Id::Weekday, "%A", FormatRow::Part},
    {Id::MonthNumber, "%#m", FormatRow::Part},
    {Id::MonthNumberTwoDigits, "%m", FormatRow::Part},
    {Id::MonthNameShort, "%b", FormatRow::Part},
    {Id::MonthName, "%B", FormatRow::Part},
    {Id::YearTwoDigits, "%y", FormatRow::YearPart},
    {Id::YearFourDigits, "%Y", FormatRow::YearPart},
    {Id::TimeMenu, "", FormatRow::Menu},
    {Id::Time12, "%#I:%M:%S %p", FormatRow::Sample},
    {Id::Time24, "%#H:%M:%S", FormatRow::Sample},
    {Id::Hour12, "%#I", FormatRow::Part},
    {Id::Hour12TwoDigits, "%I", FormatRow::Part},
    {Id::Hour24, "%#H", FormatRow::Part},
    {Id::Hour24TwoDigits, "%H", FormatRow::Part},
    {Id::Minutes, "%#M", FormatRow::Part},
    {Id::MinutesTwoDigits, "%M", FormatRow::Part},
    {Id::Seconds, "%#S", FormatRow::Part},
    {Id::SecondsTwoDigits, "%S", FormatRow::Part},
    {Id::AmPm, "%p", FormatRow::Part},
    {Id::Beat, ".beat", FormatRow::Part},
    {Id::UpTime, ".UT", FormatRow::Part},
};

// The sub-menus' items; 0 is a separator.
const int dateAndTimeItems[] = {Id::BeatTime, Id::TimeLongDate, Id::TimeShortDate, Id::LongDateTime,
                                Id::ShortDateTime, 0, Id::TimeLongDateMonthFirst, Id::TimeShortDateMonthFirst,
                                Id::LongDateMonthFirstTime, Id::ShortDateMonthFirstTime};
const int timeItems[] = {Id::Time12, Id::Time24, 0, Id::Hour12, Id::Hour12TwoDigits, Id::Hour24,
                         Id::Hour24TwoDigits, 0, Id::Minutes, Id::MinutesTwoDigits, 0, Id::Seconds,
                         Id::SecondsTwoDigits, 0, Id::AmPm, Id::Beat, Id::UpTime};
const int dateItems[] = {Id::ShortDate, Id::LongDate, Id::ShortDateMonthFirst, Id::LongDateMonthFirst, 0,
                         Id::DayOfMonth, Id::DayOfMonthTwoDigits, Id::WeekdayShort, Id::Weekday, 0,
                         Id::MonthNumber, Id::MonthNumberTwoDigits, Id::MonthNameShort, Id::MonthName, 0,
                         Id::YearTwoDigits, Id::YearFourDigits};

// Works on a range of ids, so the commands from BeatTime to ShortDateMonthFirstTime must stay
// together. An id put between them would be taken as a complete format, and OnFormatCommand would
// replace the field with it instead of adding to it.
bool IsCompleteFormat(int command)
{
    return command >= int(Id::BeatTime) && command <= int(Id::ShortDateMonthFirstTime);
}

// Starts from base so that fields not set here keep their values. A font set in points has a
// pixelSize() of -1 and is converted at 96 dpi: 9 points give 9 * 96 / 72 = 12 pixels, stored as
// -12. In a LOGFONT a negative height means character height rather than cell height, and a width
// of 0 leaves the width to the font's proportions.
LogFont ToLogFont(const QFont &font, const LogFont &base)
{
    LogFont logFont = base;
    logFont.faceName = font.family().left(CTalFont::MaxFaceNameLength);
    const int pixels = font.pixelSize() > 0 ? font.pixelSize() : qRound(font.pointSizeF() * 96.0 / 72.0);
    logFont.height = -pixels;
    logFont.width = 0;
    logFont.weight = font.weight();
    logFont.italic = font.italic() ? 1 : 0;
    logFont.underline = font.underline() ? 1 : 0;
    logFont.strikeOut = font.strikeOut() ? 1 : 0;
    return logFont;
}

// Takes the array by reference, as a template, so that its length is kept and the range loop works
// for each of the three lists.
template<typename Items>
void AddItems(CTalMenu *menu, const Items &items, const QMap<int, CClockConfigDlg::FormatTag> &tags)
{
    for (int command : items) {
        if (command == 0)
            menu->AddSeparator();
        else
            menu->InsertItem(-1, tags.value(command).label, command);
    }
}

} // namespace

CClockConfigDlg::CClockConfigDlg(QWidget *parent) : CRDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_rememberedText = GetClockOptions().GetTextColor();
    m_rememberedBk = GetClockOptions().GetBkColor();
    m_rememberedFont = GetClockOptions().GetFont().GetLogFont();
    // The table has to be filled before Prepare builds the menu, which takes its labels from
    // m_tags.
    FillFormatTable();
    BuildControls();
    m_previewTimer.setInterval(PreviewMs);
    connect(&m_previewTimer, &QTimer::timeout, this, &CClockConfigDlg::UpdatePreview);
}

// The calendar is created without a parent, so no other object deletes it. It stays null if the
// preview never opened it.
CClockConfigDlg::~CClockConfigDlg()
{
    if (m_calendar)
        m_calendar->ClosePopup();
    delete m_calendar;
}

// Tells the task panel that the options changed, if there is a panel. The timeout keeps a panel
// that does not answer from holding up the dialog for good.
void CClockConfigDlg::ApplyClockOptions()
{
    if (const Platform::Hwnd panel = GetTaskPanelHwnd())
        Platform::Messenger::sendMessageTimeout(panel, Message::TaskPanel::WindowStatus,
                                                Message::WParamOf(Message::TaskPanel::Report::ClockOptionsChanged), 0,
                                                WinMsgCom::DefaultTimeoutMs);
}

// With withFormat set, the format follows its sample after a tab: %Y in 2030 gives "2030", a tab
// and "%Y".
QString CClockConfigDlg::FormatSample(const QString &format, bool withFormat)
{
    const QString sample = ClockFormat::SampleText(format, QDateTime::currentDateTime(), ClockFormat::UpTime());
    return withFormat ? sample + QLatin1Char('\t') + format : sample;
}

void CClockConfigDlg::FillFormatTable()
{
    // Samples show the time of this first opening.
    const QString tabs = QStringLiteral("\t\t\t");
    // For Part and Menu rows the command id doubles as the id of the text. A Part label is that
    // text, three tabs and the format, while a Sample label shows just the formatted time.
    for (const FormatRow &row : formatRows) {
        const QString format = QString::fromLatin1(row.format);
        QString label;
        switch (row.label) {
        case FormatRow::Sample: label = FormatSample(format, false); break;
        case FormatRow::Part: label = GetLangString(row.command) + tabs + format; break;
        case FormatRow::YearPart:
            label = GetLangString(Text::ClockYear) + QStringLiteral(" - ") + FormatSample(format, true);
            break;
        case FormatRow::Menu: label = GetLangString(row.command); break;
        }
        m_tags.insert(row.command, FormatTag(label, format));
    }
}

// Answers null for an id without a row, so callers can probe a range of ids. The pointer leads
// into m_tags and holds as long as that entry is there.
const CClockConfigDlg::FormatTag *CClockConfigDlg::Tag(int command) const
{
    const auto it = m_tags.constFind(command);
    return it == m_tags.cend() ? nullptr : &it.value();
}

void CClockConfigDlg::BuildControls()
{
    DialogTemplate tpl(this);
    tpl.resizeDialog(325, 201);
    m_formatGroup = tpl.add(IDC_FORMAT_GROUP, new QGroupBox, QRect(7, 4, 255, 48));
    m_formatHelp = tpl.add(IDC_FORMAT_HELP, new QLabel, QRect(14, 15, 244, 10));
    m_format = tpl.add(IDC_FORMAT, new QLineEdit, QRect(14, 29, 190, 14));
    m_formatButton = tpl.add(IDC_FORMAT_MENU, new CXPStyleButtonST, QRect(208, 29, 48, 14));
    m_textColor = tpl.add(IDC_TEXT_COLOR, new CXPStyleButtonST, QRect(7, 58, 80, 14));
    m_textSwatch = tpl.add(IDC_TEXT_SWATCH, new CBmpButton, QRect(91, 58, 14, 14));
    m_bkColor = tpl.add(IDC_BK_COLOR, new CXPStyleButtonST, QRect(7, 76, 80, 14));
    m_bkSwatch = tpl.add(IDC_BK_SWATCH, new CBmpButton, QRect(91, 76, 14, 14));
    m_defaultColor = tpl.add(IDC_DEFAULT_COLOR, new QCheckBox, QRect(112, 68, 140, 10));
    m_font = tpl.add(IDC_FONT, new CXPStyleButtonST, QRect(7, 96, 80, 14));
    m_sample = tpl.add(IDC_SAMPLE, new QLabel(QStringLiteral("abc-123-ABC")), QRect(91, 96, 76, 14));
    m_defaultFont = tpl.add(IDC_DEFAULT_FONT, new QCheckBox, QRect(172, 98, 94, 10));
    m_previewGroup = tpl.add(IDC_PREVIEW_GROUP, new QGroupBox, QRect(7, 118, 311, 42));
    m_preview = tpl.add(IDC_PREVIEW, new CBmpButton, QRect(14, 134, 113, 16));
    m_widthLabel = tpl.add(IDC_WIDTH_LABEL, new QLabel, QRect(7, 169, 60, 10));
    m_width = tpl.add(IDC_WIDTH, new QSpinBox, QRect(70, 167, 44, 14));
    m_calendarCheck = tpl.add(IDC_CALENDAR, new QCheckBox, QRect(124, 169, 140, 10));
    m_disable = tpl.add(IDC_DISABLE, new QCheckBox, QRect(7, 186, 180, 10));
    auto *ok = tpl.add(1, new CXPStyleButtonST(nullptr, CButtonST::BS_DEFPUSHBUTTON), QRect(268, 4, 50, 14));
    auto *apply = tpl.add(IDC_APPLY, new CXPStyleButtonST, QRect(268, 21, 50, 14));
    auto *cancel = tpl.add(2, new CXPStyleButtonST, QRect(268, 38, 50, 14));
    auto *icon = tpl.add(IDC_ICON, new QLabel, QRect(284, 60, 20, 20));
    // The group boxes are siblings of the controls they frame, not their parents, so they are put
    // at the back to keep from covering them.
    m_formatGroup->lower();
    m_previewGroup->lower();
    m_sample->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_sample->setAlignment(Qt::AlignCenter);
    m_preview->SetFlat(false);
    m_textSwatch->SetFlat(false);
    m_bkSwatch->SetFlat(false);
    // Out-of-range typing is brought back into range by the change handler.
    m_width->setRange(-9999, 9999);
    m_width->setGroupSeparatorShown(false);
    icon->setPixmap(ClockIcon().pixmap(32, 32));
    // The menu's arrow at the button's right.
    m_formatButton->SetIcon(ControlIcons::Draw(ControlIcons::Arrow, 9));
    m_formatButton->SetAlign(CButtonST::ST_ALIGN_HORIZ_RIGHT);
    ok->setDefault(true);

    DialogHelpers::SetWindowFont(this, nullptr);
    setWindowTitle(GetLangString(Text::ClockSettings));
    setWindowIcon(ClockIcon());
    m_formatGroup->setTitle(GetLangString(Text::ClockFormatGroup));
    m_formatHelp->setText(GetLangString(Text::ClockFormatHelp));
    m_defaultColor->setText(GetLangString(Text::UseDefaultColor));
    m_defaultFont->setText(GetLangString(Text::UseDefaultFont));
    m_widthLabel->setText(GetLangString(Text::DisplayWidth));
    m_calendarCheck->setText(GetLangString(Text::EnablePopupCalendar));
    m_disable->setText(GetLangString(Text::DisableTaskbarClock));
    m_previewGroup->setTitle(GetLangString(Text::Preview));
    const QFont font = DialogHelpers::DefaultFont();
    const auto setup = [&font](CXPStyleButtonST *button, int text) {
        const QString caption = GetLangString(text);
        DialogHelpers::SetupButton(button, &caption, nullptr, &font, false);
    };
    setup(m_formatButton, Text::FormatMenuButton);
    setup(m_textColor, Text::TextColorButton);
    setup(m_bkColor, Text::BackgroundColorButton);
    setup(m_font, Text::FontStyleButton);
    setup(ok, Text::Ok);
    setup(apply, Text::Apply);
    setup(cancel, Text::Cancel);

    connect(ok, &QPushButton::clicked, this, &CClockConfigDlg::accept);
    connect(apply, &QPushButton::clicked, this, &CClockConfigDlg::OnApply);
    connect(cancel, &QPushButton::clicked, this, &CClockConfigDlg::reject);
    connect(m_formatButton, &QPushButton::clicked, this, &CClockConfigDlg::ShowFormatMenu);
    connect(m_textColor, &QPushButton::clicked, this, &CClockConfigDlg::OnTextColor);
    connect(m_textSwatch, &QPushButton::clicked, this, &CClockConfigDlg::OnTextColor);
    connect(m_bkColor, &QPushButton::clicked, this, &CClockConfigDlg::OnBkColor);
    connect(m_bkSwatch, &QPushButton::clicked, this, &CClockConfigDlg::OnBkColor);
    // The check boxes use clicked, which fires for the user but not for setChecked, so ShowOptions
    // and UpdateDefaultChecks can set them without running these handlers. The spin box's
    // valueChanged fires for setValue as well, which is why OnWidthChanged looks at
    // m_initialising.
    connect(m_defaultColor, &QCheckBox::clicked, this, &CClockConfigDlg::OnDefaultColor);
    connect(m_font, &QPushButton::clicked, this, &CClockConfigDlg::OnFont);
    connect(m_defaultFont, &QCheckBox::clicked, this, &CClockConfigDlg::OnDefaultFont);
    connect(m_width, &QSpinBox::valueChanged, this, &CClockConfigDlg::OnWidthChanged);
    connect(m_preview, &QPushButton::clicked, this, &CClockConfigDlg::OnPreviewClicked);
    connect(m_calendarCheck, &QCheckBox::clicked, this,
            [](bool on) { GetClockOptions().SetCalendarEnabled(on); });
    connect(m_disable, &QCheckBox::clicked, this, [this](bool on) {
        GetClockOptions().SetClockDisabled(on);
        EnableControls();
    });
    OnInitDialog();
    ShowSizeGrip(false);
}

// The backup must come first: UpdatePreview already writes the fields into the live options, and
// reject relies on a copy from before that. ShowOptions also has to precede UpdatePreview, or the
// fields' old contents would overwrite the options.
void CClockConfigDlg::Prepare()
{
    m_backup = GetClockOptions();
    ShowOptions();
    BuildFormatMenu();
    UpdatePreview();
    m_previewTimer.start();
}

int CClockConfigDlg::exec()
{
    Prepare();
    return CRDialog::exec();
}

// Loads the controls from the live options. m_initialising is set throughout, so the width goes in
// without being corrected by OnWidthChanged. The remembered colours and font are taken again here
// because the options may have changed since construction.
void CClockConfigDlg::ShowOptions()
{
    const ClockOption &options = GetClockOptions();
    m_initialising = true;
    m_format->setText(options.GetFormat());
    m_rememberedText = options.GetTextColor();
    m_rememberedBk = options.GetBkColor();
    m_rememberedFont = options.GetFont().GetLogFont();
    ShowColors();
    ShowFont();
    m_calendarCheck->setChecked(options.IsCalendarEnabled());
    m_width->setValue(options.GetWidth(false));
    m_disable->setChecked(options.IsClockDisabled());
    EnableControls();
    m_initialising = false;
}

// Paints the preview and both swatches from the live options, so callers change the options first
// and call this afterwards.
void CClockConfigDlg::ShowColors()
{
    const ClockOption &options = GetClockOptions();
    const QColor text = ClockOption::ToColor(options.GetTextColor());
    const QColor background = ClockOption::ToColor(options.GetBkColor());
    m_preview->SetTextColors(text);
    m_preview->SetBkColors(background);
    m_textSwatch->SetBkColors(text);
    m_bkSwatch->SetBkColors(background);
    UpdateDefaultChecks();
}

void CClockConfigDlg::ShowFont()
{
    const QFont font = GetClockOptions().GetFont().GetFont();
    m_sample->setFont(font);
    m_preview->setFont(font);
    UpdateDefaultChecks();
}

// One box stands for two colours, so it is checked only while both are at their default: choosing
// just a text colour clears it.
void CClockConfigDlg::UpdateDefaultChecks()
{
    const ClockOption &options = GetClockOptions();
    m_defaultColor->setChecked(options.IsDefault(ClockOption::TextColorItem)
                               && options.IsDefault(ClockOption::BkColorItem));
    m_defaultFont->setChecked(options.IsDefault(ClockOption::FontItem));
}

// m_disable is left out of the list, as it must stay usable to turn the clock on again.
void CClockConfigDlg::EnableControls()
{
    const bool on = !GetClockOptions().IsClockDisabled();
    for (QWidget *control : std::initializer_list<QWidget *>{
             m_formatGroup, m_formatHelp, m_format, m_formatButton, m_textColor, m_bkColor, m_font, m_sample,
             m_defaultColor, m_defaultFont, m_previewGroup, m_preview, m_width, m_calendarCheck})
        control->setEnabled(on);
}

void CClockConfigDlg::BuildFormatMenu()
{
    // Prepare can run more than once on the same dialog. Deleting the old menu also drops its
    // connection, so a choice is not handled twice.
    delete m_menu;
    m_menu = new CTalMenu(false, this);
    m_menu->Create(QSize(16, 16), QSize(16, 16), QSize(16, 16));
    AddItems(m_menu->InsertPopup(m_tags.value(Id::DateAndTimeMenu).label, -1), dateAndTimeItems, m_tags);
    m_menu->AddSeparator();
    AddItems(m_menu->InsertPopup(m_tags.value(Id::TimeMenu).label, -1), timeItems, m_tags);
    AddItems(m_menu->InsertPopup(m_tags.value(Id::DateMenu).label, -1), dateItems, m_tags);
    connect(m_menu, &CTalMenu::commandChosen, this, &CClockConfigDlg::OnFormatCommand);
}

void CClockConfigDlg::ShowFormatMenu()
{
    const QRect below(m_formatButton->mapToGlobal(QPoint(0, 0)), m_formatButton->size());
    CTalMenu::TrackPopupAt(m_menu, 0, &below, this);
}

// Puts the chosen format into the field. A complete one replaces the text, and a part is added at
// the end without a separator: "%H:" and Minutes with two digits give "%H:%M". If the field holds
// exactly a ready-made format, a part starts afresh, so "%a %d %b %Y - %#I:%M:%S %p" and %H give
// "%H". Up time is the exception and is added even then. The options follow at the next preview
// tick.
void CClockConfigDlg::OnFormatCommand(int command)
{
    const FormatTag *tag = Tag(command);
    if (!tag || command == Id::DateAndTimeMenu || command == Id::DateMenu || command == Id::TimeMenu)
        return;
    QString text = m_format->text();
    // A part added to a ready-made format replaces it.
    if (command != Id::UpTime) {
        for (int preset = Id::BeatTime; preset <= int(Id::ShortDateMonthFirstTime); ++preset) {
            // The whole text must match, so a ready-made format that the user has edited is kept
            // and added to.
            if (const FormatTag *other = Tag(preset); other && text == other->format) {
                text.clear();
                break;
            }
        }
    }
    text = IsCompleteFormat(command) ? tag->format : text + tag->format;
    m_format->setText(text);
}

// Runs on each tick and writes the fields into the shared options, not just to the screen. Width
// and format are then read back from the options, so the preview shows what they hold.
void CClockConfigDlg::UpdatePreview()
{
    ClockOption &options = GetClockOptions();
    options.SetFormat(m_format->text());
    options.SetWidth(m_width->value());
    m_preview->resize(options.GetWidth(false), m_preview->height());
    m_preview->setText(FormatSample(options.GetFormat(), false));
}

// Brings the width into 0 to MaxWidth: -5 becomes 0. Setting the value fires this handler again,
// but the second call finds it in range and stops there.
void CClockConfigDlg::OnWidthChanged(int width)
{
    if (m_initialising)
        return;
    const int fitted = qBound(0, width, ClockOption::MaxWidth);
    if (fitted != width)
        m_width->setValue(fitted);
}

// A cancelled colour dialog gives an invalid colour and changes nothing. The choice is also
// remembered, so that OnDefaultColor can bring it back when the box is cleared.
void CClockConfigDlg::OnTextColor()
{
    ClockOption &options = GetClockOptions();
    const QColor chosen = QColorDialog::getColor(ClockOption::ToColor(options.GetTextColor()), this);
    if (!chosen.isValid())
        return;
    options.SetTextColor(ClockOption::FromColor(chosen));
    m_rememberedText = options.GetTextColor();
    ShowColors();
}

void CClockConfigDlg::OnBkColor()
{
    ClockOption &options = GetClockOptions();
    const QColor chosen = QColorDialog::getColor(ClockOption::ToColor(options.GetBkColor()), this);
    if (!chosen.isValid())
        return;
    options.SetBkColor(ClockOption::FromColor(chosen));
    m_rememberedBk = options.GetBkColor();
    ShowColors();
}

// Checking the box resets both colours but leaves the remembered ones alone, so clearing it again
// restores the pair that was last chosen or loaded.
void CClockConfigDlg::OnDefaultColor(bool on)
{
    ClockOption &options = GetClockOptions();
    if (on) {
        options.Reset(ClockOption::TextColorItem);
        options.Reset(ClockOption::BkColorItem);
    } else {
        options.SetTextColor(m_rememberedText);
        options.SetBkColor(m_rememberedBk);
    }
    ShowColors();
}

void CClockConfigDlg::OnFont()
{
    ClockOption &options = GetClockOptions();
    bool chosen = false;
    const QFont font = QFontDialog::getFont(&chosen, options.GetFont().GetFont(), this);
    if (!chosen)
        return;
    // The current LogFont is passed as the base, so settings that the font dialog does not offer
    // carry over.
    options.GetFont().CreateFromLogFont(ToLogFont(font, options.GetFont().GetLogFont()));
    m_rememberedFont = options.GetFont().GetLogFont();
    ShowFont();
}

// Works like OnDefaultColor: the remembered font survives the reset and returns when the box is
// cleared.
void CClockConfigDlg::OnDefaultFont(bool on)
{
    CTalFont &font = GetClockOptions().GetFont();
    if (on)
        GetClockOptions().Reset(ClockOption::FontItem);
    else
        font.CreateFromLogFont(m_rememberedFont);
    ShowFont();
}

// The calendar is made on the first click and reused, and each further click toggles it. The
// anchor is the whole dialog, so the popup opens above its top-right corner, or is moved onto the
// screen if there is no room.
void CClockConfigDlg::OnPreviewClicked()
{
    if (!GetClockOptions().IsCalendarEnabled())
        return;
    if (!m_calendar)
        m_calendar = new CCalendarPopupDlg;
    m_calendar->ShowPopup(frameGeometry());
}

// Both fields are read again, as the last tick may be up to a second old. The options are
// committed before the panel is told of the change. m_backup is not renewed, so Cancel also undoes
// what was applied.
void CClockConfigDlg::OnApply()
{
    GetClockOptions().SetFormat(m_format->text());
    GetClockOptions().SetWidth(m_width->value());
    GetOptionsModel().Commit(GetClockOptions());
    ApplyClockOptions();
}

void CClockConfigDlg::accept()
{
    OnApply();
    m_previewTimer.stop();
    CRDialog::accept();
}

// The timer stops before the backup goes back, so that no later tick can write the fields' text
// over the restored options. The panel is told last, when the options and the store hold the old
// values again.
void CClockConfigDlg::reject()
{
    m_previewTimer.stop();
    GetClockOptions() = m_backup;
    // The stored section follows, in case Apply saved what is now undone.
    GetOptionsModel().Commit(GetClockOptions());
    ApplyClockOptions();
    CRDialog::reject();
}
