/*
 * Loads, edits and saves the desktop choice together with values shared by the whole program. Load
 * resets three records, one for each kind of choice, and fills them from the section's lines; Save
 * writes the lines back from the records and the shared values. In the dialog, texts and colour
 * stay in the controls and members until Apply copies them into the records, while the kind of
 * choice and the picture display are stored at once. The shared values live outside the object, so
 * reading a section changes them for every instance. OnInitDialog must build the controls before
 * FillControls can use them.
 */
#include "webview/CDesktopProperties.h"

#include "controls/CBmpButton.h"
#include "controls/CErrorMsgDlg.h"
#include "controls/ControlIcons.h"
#include "controls/CTalComboBox.h"
#include "controls/CTalFileDlg.h"
#include "controls/CXPStyleButtonST.h"
#include "controls/DialogTemplate.h"
#include "core/messages/RecordPost.h"
#include "core/program/CRegistry.h"
#include "core/program/ErrorLog.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/XmlLine.h"
#include "core/text/TextIds.h"
#include "core/windows/TargetWindows.h"
#include "platform/Messenger.h"
#include "webview/SysColor.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMutex>
#include <QPainter>
#include <QRadioButton>
#include <QRegularExpression>

#include <exception>

namespace {

// The lock guards both values below it, so take it before touching either. The error dialog option
// is not here; CErrorMsgDlg keeps it.
struct ProgramWide
{
    QMutex lock;
    CDesktopProperties::WinPos mainWindowPos;
    int exitOption = 0;
};

// Built at the first call, which C++ makes thread-safe for a local static.
ProgramWide &programWide()
{
    static ProgramWide values;
    return values;
}

// Takes an optional minus and at least one digit: "-5" passes, while "", "+5" and "1.5" do not.
// ParseItem asks this first, so that a garbled attribute is reported and not converted.
bool isNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+$"));
    return number.match(text).hasMatch();
}

// The file keeps 0 for centred and 1 for tiled; the desktop the reverse.
int displayFromFile(int value)
{
    switch (value) {
    case 0:
        return CDesktopProperties::Centred;
    case 2:
        return CDesktopProperties::Stretched;
    default:
        return CDesktopProperties::Tiled;
    }
}

// Reverses displayFromFile: Tiled is 0 here and 1 in the file, Centred is 1 and 0, Stretched is 2
// in both. Change the two functions together, or a saved picture comes back with another display.
int displayToFile(int display)
{
    switch (display) {
    case CDesktopProperties::Centred:
        return 0;
    case CDesktopProperties::Stretched:
        return 2;
    default:
        return 1;
    }
}

// The text starts with the prefix from GetItemPrefix, by which ParseItems finds the line again.
QString propertiesLine(const QString &attributes)
{
    QString line = QStringLiteral("<properties ") + attributes;
    XmlObj::CloseItem(line);
    return line;
}

QPixmap choiceIcon(int choice)
{
    QPixmap picture(32, 32);
    // A new pixmap has undefined content, and the shapes below leave parts of it uncovered.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (choice) {
    case CDesktopProperties::Bitmap:
        painter.fillRect(QRect(3, 6, 26, 20), QColor(120, 180, 230));
        painter.setBrush(QColor(60, 140, 60));
        painter.setPen(Qt::NoPen);
        painter.drawPolygon(QPolygon({QPoint(3, 26), QPoint(13, 14), QPoint(21, 22), QPoint(29, 16), QPoint(29, 26)}));
        painter.setBrush(QColor(250, 220, 60));
        painter.drawEllipse(QPoint(22, 11), 3, 3);
        break;
    case CDesktopProperties::Webpage:
        painter.setPen(QPen(QColor(40, 90, 170), 2));
        painter.setBrush(QColor(200, 225, 250));
        painter.drawEllipse(QPoint(16, 16), 12, 12);
        painter.drawEllipse(QPoint(16, 16), 5, 12);
        painter.drawLine(4, 16, 28, 16);
        break;
    default:
        painter.setPen(QPen(Qt::darkGray, 1));
        painter.setBrush(QColor(220, 60, 60));
        painter.drawRect(4, 4, 12, 12);
        painter.setBrush(QColor(60, 170, 60));
        painter.drawRect(16, 4, 12, 12);
        painter.setBrush(QColor(60, 90, 220));
        painter.drawRect(4, 16, 12, 12);
        painter.setBrush(QColor(240, 200, 40));
        painter.drawRect(16, 16, 12, 12);
        break;
    }
    return picture;
}

} // namespace

// ---- Properties

CDesktopProperties::Properties::Properties(bool autoDelete) : ObjectEx(autoDelete)
{
    Properties::Reset();
}

// A copy is not auto-delete, whatever its source was: the base gets false and Copy carries only
// the settings.
CDesktopProperties::Properties::Properties(const Properties &other) : ObjectEx(false)
{
    Properties::Copy(other);
}

CDesktopProperties::Properties &CDesktopProperties::Properties::operator=(const Properties &other)
{
    Copy(other);
    return *this;
}

void CDesktopProperties::Properties::Copy(const Properties &other)
{
    option = other.option;
    href = other.href;
    display = other.display;
    color = other.color;
    useSystemColor = other.useSystemColor;
}

// Resets first, so attributes the kind does not use hold their defaults: a web page line leaves
// display at Tiled and the colour at the system one. The option is set last, once the kind has
// proved known. An empty line returns before the reset and changes nothing.
bool CDesktopProperties::Properties::Read(const QString &line)
{
    if (line.trimmed().isEmpty())
        return false;
    Reset();
    const int kind = XmlObj::ToInt(XmlObj::GetAttribute(line, QStringLiteral("option")));
    switch (kind) {
    case Bitmap:
        href = CRegistry::ExpandAppDir(XmlObj::GetAttribute(line, QStringLiteral("href")));
        display = displayFromFile(XmlObj::ToInt(XmlObj::GetAttribute(line, QStringLiteral("display"))));
        break;
    case Webpage:
        href = CRegistry::ExpandAppDir(XmlObj::GetAttribute(line, QStringLiteral("href")));
        break;
    case Colour:
        color = quint32(XmlObj::ToInt64(XmlObj::GetAttribute(line, QStringLiteral("color"))));
        // The file holds only the number, so the flag is derived: a colour equal to the present
        // system colour counts as the system default.
        useSystemColor = color == SysColor::AppWorkspace();
        break;
    default:
        return false;
    }
    option = kind;
    return true;
}

// Writes just the attributes Read uses for that kind, and appends nothing when it returns false.
bool CDesktopProperties::Properties::Write(QString &out) const
{
    switch (option) {
    case Bitmap:
        out += XmlObj::Attribute(QStringLiteral("option"), qint64(Bitmap))
            + XmlObj::Attribute(QStringLiteral("href"), CRegistry::CollapseAppDir(href))
            + XmlObj::Attribute(QStringLiteral("display"), qint64(displayToFile(display)));
        return true;
    case Webpage:
        out += XmlObj::Attribute(QStringLiteral("option"), qint64(Webpage))
            + XmlObj::Attribute(QStringLiteral("href"), CRegistry::CollapseAppDir(href));
        return true;
    case Colour:
        out += XmlObj::Attribute(QStringLiteral("option"), qint64(Colour))
            + XmlObj::Attribute(QStringLiteral("color"), qint64(color));
        return true;
    default:
        return false;
    }
}

// The option becomes Colour for whichever record is reset, so the dialog class calls KeepKinds
// after resetting its three.
void CDesktopProperties::Properties::Reset()
{
    option = Colour;
    href.clear();
    display = Tiled;
    color = SysColor::AppWorkspace();
    useSystemColor = true;
}

// ---- WinPos

CDesktopProperties::WinPos::WinPos(bool autoDelete) : ObjectEx(autoDelete) {}

CDesktopProperties::WinPos::WinPos(const WinPos &other) : ObjectEx(false)
{
    WinPos::Copy(other);
}

CDesktopProperties::WinPos &CDesktopProperties::WinPos::operator=(const WinPos &other)
{
    Copy(other);
    return *this;
}

void CDesktopProperties::WinPos::Copy(const WinPos &other)
{
    x1 = other.x1;
    y1 = other.y1;
    x2 = other.x2;
    y2 = other.y2;
    showCmd = other.showCmd;
}

// Checks nothing itself; ParseItem makes sure beforehand that the four coordinates are numbers. An
// unknown mode becomes Restore.
bool CDesktopProperties::WinPos::Read(const QString &line)
{
    x1 = XmlObj::ToInt(XmlObj::GetAttribute(line, QStringLiteral("x1")));
    y1 = XmlObj::ToInt(XmlObj::GetAttribute(line, QStringLiteral("y1")));
    x2 = XmlObj::ToInt(XmlObj::GetAttribute(line, QStringLiteral("x2")));
    y2 = XmlObj::ToInt(XmlObj::GetAttribute(line, QStringLiteral("y2")));
    const QString mode = XmlObj::GetAttribute(line, QStringLiteral("mode"));
    if (mode == QLatin1String("minimize"))
        showCmd = Minimize;
    else if (mode == QLatin1String("maximize"))
        showCmd = Maximize;
    else
        showCmd = Restore;
    return true;
}

// Appends to the text, so WriteItems can put the option attribute in front.
bool CDesktopProperties::WinPos::Write(QString &out) const
{
    const char *mode = showCmd == Maximize ? "maximize" : showCmd == Minimize ? "minimize" : "restore";
    out += XmlObj::Attribute(QStringLiteral("x1"), qint64(x1)) + XmlObj::Attribute(QStringLiteral("y1"), qint64(y1))
        + XmlObj::Attribute(QStringLiteral("x2"), qint64(x2)) + XmlObj::Attribute(QStringLiteral("y2"), qint64(y2))
        + XmlObj::Attribute(QStringLiteral("mode"), QString::fromLatin1(mode));
    return true;
}

void CDesktopProperties::WinPos::Reset()
{
    x1 = y1 = x2 = y2 = 0;
    showCmd = Restore;
}

// ---- Program-wide values

void CDesktopProperties::SetMainWindowPos(const WinPos &pos)
{
    const QMutexLocker locker(&programWide().lock);
    programWide().mainWindowPos.Copy(pos);
}

CDesktopProperties::WinPos CDesktopProperties::GetMainWindowPos()
{
    const QMutexLocker locker(&programWide().lock);
    // The returned copy is made before the locker is destroyed, so no other thread can change the
    // placement halfway through.
    return programWide().mainWindowPos;
}

bool CDesktopProperties::GetErrorDialogOption()
{
    return CErrorMsgDlg::IsAutoActivate();
}

void CDesktopProperties::SetErrorDialogOption(bool on)
{
    CErrorMsgDlg::SetAutoActivate(on);
}

int CDesktopProperties::GetExitOption()
{
    const QMutexLocker locker(&programWide().lock);
    return programWide().exitOption;
}

void CDesktopProperties::SetExitOption(int option)
{
    // Values outside the range are dropped and the old option stays: 3 is taken, 4 is not.
    if (option < 0 || option > 3)
        return;
    const QMutexLocker locker(&programWide().lock);
    programWide().exitOption = option;
}

// ---- The settings

CDesktopProperties::CDesktopProperties(QWidget *parent)
    : CRDialog(parent), m_currentColor(SysColor::ToColor(SysColor::AppWorkspace())), m_rememberedColor(m_currentColor)
{
    // A fresh Properties has the option Colour, so the picture and web page records get their
    // kinds here.
    ResetRecords();
}

CDesktopProperties::~CDesktopProperties() = default;

// Leaves m_choice and the program-wide values as they are, so a section without those lines
// changes neither.
void CDesktopProperties::ResetRecords()
{
    m_bitmap.Reset();
    m_webpage.Reset();
    m_colour.Reset();
    KeepKinds();
}

void CDesktopProperties::KeepKinds()
{
    // Each record stays the kind of its line, whatever it read or was reset to.
    m_bitmap.option = Bitmap;
    m_webpage.option = Webpage;
    m_colour.option = Colour;
}

// A number other than Bitmap or Webpage yields the colour record, so check the range first where
// an invalid choice matters, as NewCurrentProperties does.
CDesktopProperties::Properties &CDesktopProperties::Record(int choice)
{
    return choice == Bitmap ? m_bitmap : choice == Webpage ? m_webpage : m_colour;
}

const CDesktopProperties::Properties &CDesktopProperties::Record(int choice) const
{
    return choice == Bitmap ? m_bitmap : choice == Webpage ? m_webpage : m_colour;
}

bool CDesktopProperties::Load()
{
    return Load(GetDatabase(CDatabaseManager::Gui));
}

bool CDesktopProperties::Save()
{
    return Save(GetDatabase(CDatabaseManager::Gui));
}

// Resets before anything can fail, so a missing document or section leaves the records at their
// defaults. A true result can still come with text in m_lastError, from lines that were skipped.
bool CDesktopProperties::Load(XmlObj::Lines *document)
{
    m_lastError.clear();
    ResetRecords();
    if (!document) {
        m_lastError = QStringLiteral("The GUI database is not loaded.");
        return false;
    }
    try {
        if (Parse(document, GetBeginTag(), GetEndTag())) {
            // One report for the whole section; the good lines are already taken.
            if (!m_lastError.isEmpty())
                ErrorLog::Write(m_lastError, true, QStringLiteral("CDesktopProperties::Load"));
            return true;
        }
        m_lastError = QStringLiteral("The desktop section is missing from the GUI database.");
    } catch (const std::exception &error) {
        // Some records may have been filled before the exception. Program-wide values already set
        // by a line are not taken back.
        ResetRecords();
        m_lastError = QStringLiteral("The desktop section cannot be read: ") + QString::fromLocal8Bit(error.what());
    }
    return false;
}

bool CDesktopProperties::Save(XmlObj::Lines *document)
{
    if (!document)
        return false;
    if (IXmlParser::Save(nullptr, document, GetBeginTag(), GetEndTag(), GetItemPrefix()))
        return true;
    m_lastError = QStringLiteral("The desktop section is missing from the GUI database.");
    return false;
}

bool CDesktopProperties::ParseItems(XmlObj::Lines &section)
{
    const QString prefix = GetItemPrefix();
    for (const QString &line : section.GetList()) {
        // Lines without the prefix are passed over without a report. When an option is repeated, a
        // later good line overwrites an earlier one.
        if (line.startsWith(prefix))
            ParseItem(line);
    }
    KeepKinds();
    return true;
}

// Sorts a line by its option number: 0 to 2 fill a record, 10 sets the choice, and 11 to 13 go
// straight to the program-wide values. A damaged line returns before it changes any setting, so
// the default or an earlier line stands.
void CDesktopProperties::ParseItem(const QString &line)
{
    if (!line.endsWith(QLatin1String("/>")))
        return Damaged(line, QStringLiteral("the line is cut off"));
    const QString optionText = XmlObj::GetAttribute(line, QStringLiteral("option"));
    if (!isNumber(optionText))
        return Damaged(line, QStringLiteral("no option number"));
    const int option = XmlObj::ToInt(optionText);
    switch (option) {
    case Bitmap:
        m_bitmap.Read(line);
        return;
    case Webpage:
        m_webpage.Read(line);
        return;
    case Colour: {
        const QString color = XmlObj::GetAttribute(line, QStringLiteral("color"));
        // The range is tested in 64 bits, before Read narrows the number to quint32, where -1
        // would turn into 4294967295. The highest value taken is 16777215.
        if (!isNumber(color) || XmlObj::ToInt64(color) < 0 || XmlObj::ToInt64(color) > 0xFFFFFF)
            return Damaged(line, QStringLiteral("no colour number"));
        m_colour.Read(line);
        return;
    }
    case ChoiceItem: {
        const QString choice = XmlObj::GetAttribute(line, QStringLiteral("choice"));
        // Compared as text, with Bitmap as the fallback, so the choice read here is always in
        // range.
        m_choice = choice == QLatin1String("1") ? Webpage : choice == QLatin1String("2") ? Colour : Bitmap;
        return;
    }
    case ErrorDialogItem:
        SetErrorDialogOption(XmlObj::GetAttribute(line, QStringLiteral("error_dlg_op")) == QLatin1String("true"));
        return;
    case ExitItem: {
        const int exit = XmlObj::ToInt(XmlObj::GetAttribute(line, QStringLiteral("exit_op")));
        // SetExitOption also takes 0, but a line with 0 leaves the present option in place.
        if (exit >= 1 && exit <= 3)
            SetExitOption(exit);
        return;
    }
    case PlacementItem: {
        // All four coordinates are checked before any is used, so one bad number keeps the old
        // placement whole.
        for (const char *name : {"x1", "y1", "x2", "y2"}) {
            if (!isNumber(XmlObj::GetAttribute(line, QString::fromLatin1(name))))
                return Damaged(line, QStringLiteral("no window rectangle"));
        }
        WinPos pos;
        pos.Read(line);
        SetMainWindowPos(pos);
        return;
    }
    default:
        // A line this version does not know is left alone, never taken for a picture.
        return Damaged(line, QStringLiteral("unknown option"));
    }
}

void CDesktopProperties::Damaged(const QString &line, const QString &why)
{
    const QString text =
        GetLangString(Text::DesktopSettingSkipped) + QStringLiteral(" (") + why + QStringLiteral("): ") + line;
    // The newline goes only between entries, so two damaged lines give two rows and no empty one.
    if (!m_lastError.isEmpty())
        m_lastError += QLatin1Char('\n');
    m_lastError += text;
}

// Writes seven lines: the three records, chosen or not, then the choice, the error dialog option,
// the exit option and the placement. Because all records are kept, a former picture or address is
// still there after another choice was saved.
bool CDesktopProperties::WriteItems(XmlObj::Lines *output, XmlObj::Lines *)
{
    if (!output)
        return false;
    // Record hands out writable references, so a caller may have changed an option; Write picks
    // the attributes by it.
    KeepKinds();
    for (const Properties *record : {&m_bitmap, &m_webpage, &m_colour}) {
        QString attributes;
        record->Write(attributes);
        output->Insert(propertiesLine(attributes), -1);
    }
    output->Insert(propertiesLine(XmlObj::Attribute(QStringLiteral("option"), qint64(ChoiceItem))
                                  + XmlObj::Attribute(QStringLiteral("choice"), qint64(m_choice))),
                   -1);
    output->Insert(propertiesLine(XmlObj::Attribute(QStringLiteral("option"), qint64(ErrorDialogItem))
                                  + XmlObj::Attribute(QStringLiteral("error_dlg_op"), GetErrorDialogOption())),
                   -1);
    output->Insert(propertiesLine(XmlObj::Attribute(QStringLiteral("option"), qint64(ExitItem))
                                  + XmlObj::Attribute(QStringLiteral("exit_op"), qint64(GetExitOption()))),
                   -1);
    QString placement = XmlObj::Attribute(QStringLiteral("option"), qint64(PlacementItem));
    GetMainWindowPos().Write(placement);
    output->Insert(propertiesLine(placement), -1);
    return true;
}

// The colour settings go along with every choice: for Bitmap and a stored colour of 0x0000FF, the
// record holds the picture's path and display plus that colour.
CDesktopProperties::Properties *CDesktopProperties::NewCurrentProperties() const
{
    if (m_choice < Bitmap || m_choice > Colour)
        return nullptr;
    auto *record = new Properties(true);
    record->Copy(Record(m_choice));
    record->color = m_colour.color;
    record->useSystemColor = m_colour.useSystemColor;
    return record;
}

// Works in stages: check, copy from the controls, Save into the database's lines, then write the
// file. A failed check returns before a record changes, but a failed save leaves the new values in
// the records. Only the chosen kind needs a text; an empty field of another kind is stored as it
// is. Before the controls are built, the records are saved as they stand.
bool CDesktopProperties::Apply()
{
    if (m_built) {
        if (m_choice == Bitmap && EditText(IDC_EDIT_BITMAP).isEmpty())
            return false;
        if (m_choice == Webpage && EditText(IDC_EDIT_URL).isEmpty())
            return false;
    }
    // SetChoice stores any number, so the range has to be checked before saving.
    if (m_choice < Bitmap || m_choice > Colour) {
        QMessageBox::warning(this, GetProgramCaption(), GetLangString(Text::ChooseValidOption));
        return false;
    }
    if (m_built) {
        // The picture's display is not copied here, because OnDisplaySelected has already put it
        // into the record.
        m_bitmap.href = CRegistry::ExpandAppDir(EditText(IDC_EDIT_BITMAP));
        m_webpage.href = CRegistry::ExpandAppDir(EditText(IDC_EDIT_URL));
        m_colour.color = SysColor::ToColorRef(m_currentColor);
        m_colour.useSystemColor = m_useSystemColor;
    }
    if (!Save())
        return false;
    if (SaveDatabase(CDatabaseManager::Gui, true))
        return true;
    m_lastError = QStringLiteral("The GUI database cannot be written.");
    return false;
}

// ---- The dialog

int CDesktopProperties::exec()
{
    // The controls must exist and be filled before the base class runs the dialog.
    OnInitDialog();
    return CRDialog::exec();
}

bool CDesktopProperties::OnInitDialog()
{
    // Built and connected once, since a second ConnectControls would make each click run its
    // handler twice. Loading and filling below happen at every call, so a reopened dialog starts
    // from the stored settings.
    if (!m_built) {
        BuildControls();
        ConnectControls();
        m_built = true;
        CRDialog::OnInitDialog();
    }
    setWindowTitle(GetLangString(Text::DesktopProperties));
    Load();
    FillControls();
    return true;
}

void CDesktopProperties::BuildControls()
{
    DialogTemplate dlg(this);
    auto text = [](int id) { return GetLangString(id); };
    auto icon = [&](int id, int choice, const QRect &rect) {
        auto *label = dlg.add(id, new QLabel, rect);
        label->setPixmap(choiceIcon(choice));
    };
    auto button = [&](int id, int textId, const QRect &rect, const QPixmap &picture = QPixmap()) {
        auto *control = dlg.add(id, new CXPStyleButtonST, rect);
        control->setText(text(textId));
        if (!picture.isNull())
            control->SetIcon(picture);
        return control;
    };
    const QPixmap folder = ControlIcons::Draw(ControlIcons::Folder);

    icon(IDC_ICON_BITMAP, Bitmap, QRect(7, 7, 21, 20));
    dlg.add(IDC_RADIO_BITMAP, new QRadioButton(text(Text::PictureAsWallpaper)), QRect(34, 7, 222, 10));
    dlg.add(IDC_EDIT_BITMAP, new QLineEdit, QRect(34, 20, 166, 13));
    button(IDC_BROWSE_BITMAP, Text::Browse, QRect(204, 19, 52, 15), folder);
    dlg.add(IDC_TEXT_DISPLAY, new QLabel(text(Text::PictureDisplay)), QRect(34, 40, 62, 10));
    auto *combo = dlg.add(IDC_COMBO_DISPLAY, new CTalComboBox, QRect(98, 38, 102, 14));
    // The combo gets this object here, and ConnectControls has no connection for it; a selected
    // text is taken in Invoke.
    combo->Setup(this, IDC_COMBO_DISPLAY, 2);

    icon(IDC_ICON_URL, Webpage, QRect(7, 60, 21, 20));
    dlg.add(IDC_RADIO_URL, new QRadioButton(text(Text::AddressAsWallpaper)), QRect(34, 60, 222, 10));
    dlg.add(IDC_EDIT_URL, new QLineEdit, QRect(34, 73, 166, 13));
    button(IDC_BROWSE_URL, Text::Browse, QRect(204, 72, 52, 15), folder);

    icon(IDC_ICON_COLOR, Colour, QRect(7, 96, 21, 20));
    dlg.add(IDC_RADIO_COLOR, new QRadioButton(text(Text::ColourAsWallpaper)), QRect(34, 96, 222, 10));
    auto *swatch = dlg.add(IDC_COLOR_SWATCH, new CBmpButton, QRect(34, 109, 40, 15));
    swatch->SetShowText(false);
    swatch->SetFlat(false);
    dlg.add(IDC_CHECK_SYSCOLOR, new QCheckBox(text(Text::SystemDefault)), QRect(82, 111, 118, 10));
    button(IDC_BUTTON_COLOR, Text::Colour, QRect(204, 109, 52, 15));

    button(IDC_OK, Text::Ok, QRect(94, 137, 52, 15))->setDefault(true);
    button(IDC_CANCEL, Text::Cancel, QRect(149, 137, 52, 15));
    button(IDC_APPLY, Text::Apply, QRect(204, 137, 52, 15));
    // The size follows from the last button: 204 + 52 is 256 and 137 + 15 is 152, and a margin of
    // 7 makes 263 by 159.
    dlg.resizeDialog(263, 159);
}

// Qt emits clicked for a user's click but not for setChecked, so EnableForChoice and
// SetCurrentColor can tick buttons without running these handlers again.
void CDesktopProperties::ConnectControls()
{
    auto choose = [this](int id, int choice) {
        connect(Button(id), &QAbstractButton::clicked, this, [this, choice] { EnableForChoice(choice); });
    };
    choose(IDC_RADIO_BITMAP, Bitmap);
    choose(IDC_RADIO_URL, Webpage);
    choose(IDC_RADIO_COLOR, Colour);
    connect(Button(IDC_CHECK_SYSCOLOR), &QAbstractButton::clicked, this, &CDesktopProperties::OnUseSystemColor);
    connect(Button(IDC_COLOR_SWATCH), &QAbstractButton::clicked, this, &CDesktopProperties::OnChooseColor);
    connect(Button(IDC_BUTTON_COLOR), &QAbstractButton::clicked, this, &CDesktopProperties::OnChooseColor);
    connect(Button(IDC_BROWSE_BITMAP), &QAbstractButton::clicked, this,
            [this] { OnBrowse(IDC_EDIT_BITMAP, Bitmap, Text::ChoosePicture, 2); });
    connect(Button(IDC_BROWSE_URL), &QAbstractButton::clicked, this,
            [this] { OnBrowse(IDC_EDIT_URL, Webpage, Text::OpenFile, 0); });
    connect(Button(IDC_OK), &QAbstractButton::clicked, this, &CDesktopProperties::accept);
    connect(Button(IDC_CANCEL), &QAbstractButton::clicked, this, &CDesktopProperties::reject);
    connect(Button(IDC_APPLY), &QAbstractButton::clicked, this, &CDesktopProperties::OnApplyNow);
}

void CDesktopProperties::FillControls()
{
    qobject_cast<QLineEdit *>(GetDlgItem(IDC_EDIT_BITMAP))->setText(m_bitmap.href);
    qobject_cast<QLineEdit *>(GetDlgItem(IDC_EDIT_URL))->setText(m_webpage.href);
    // Set ahead of EnableForChoice, which ticks the system colour box from this member when the
    // choice is Colour.
    m_useSystemColor = m_colour.useSystemColor;
    EnableForChoice(m_choice);
    m_currentColor = SysColor::ToColor(m_colour.color);
    m_rememberedColor = m_currentColor;
    Button(IDC_CHECK_SYSCOLOR)->setChecked(m_colour.color == SysColor::AppWorkspace());
    PaintSwatch();

    auto *combo = qobject_cast<CTalComboBox *>(GetDlgItem(IDC_COMBO_DISPLAY));
    // The list is filled again at every opening, so old entries must go first.
    combo->RemoveAll();
    for (int id : {Text::Centred, Text::Tiled, Text::Stretched})
        combo->AddItem(GetLangString(id));
    // Turns the display value into a position in the list just filled: Tiled has the value 0 but
    // is entry 1.
    const int selected = m_bitmap.display == Centred ? 0 : m_bitmap.display == Tiled ? 1 : 2;
    combo->SelectItem(selected);
}

// Enables the controls of one kind, disables the others and stores the choice. Without controls
// only m_choice changes, so this can be called before the dialog is built.
void CDesktopProperties::EnableForChoice(int choice)
{
    if (m_built || GetDlgItem(IDC_RADIO_BITMAP)) {
        for (int id : {IDC_EDIT_BITMAP, IDC_BROWSE_BITMAP, IDC_COMBO_DISPLAY})
            GetDlgItem(id)->setEnabled(choice == Bitmap);
        for (int id : {IDC_EDIT_URL, IDC_BROWSE_URL})
            GetDlgItem(id)->setEnabled(choice == Webpage);
        for (int id : {IDC_COLOR_SWATCH, IDC_BUTTON_COLOR, IDC_CHECK_SYSCOLOR})
            GetDlgItem(id)->setEnabled(choice == Colour);
        const int radio = choice == Bitmap ? IDC_RADIO_BITMAP : choice == Webpage ? IDC_RADIO_URL : IDC_RADIO_COLOR;
        Button(radio)->setChecked(true);
        if (choice == Colour)
            Button(IDC_CHECK_SYSCOLOR)->setChecked(m_useSystemColor);
    }
    m_choice = choice;
}

// Compares with the same translated texts FillControls put into the list; an unknown text leaves
// the display alone.
void CDesktopProperties::OnDisplaySelected(const QString &text)
{
    if (text == GetLangString(Text::Centred))
        m_bitmap.display = Centred;
    else if (text == GetLangString(Text::Tiled))
        m_bitmap.display = Tiled;
    else if (text == GetLangString(Text::Stretched))
        m_bitmap.display = Stretched;
}

// Keeps the user's own colour while the system one is shown: with a red swatch, ticking the box
// remembers red, and clearing it brings red back.
void CDesktopProperties::OnUseSystemColor(bool on)
{
    m_useSystemColor = on;
    if (on) {
        m_rememberedColor = m_currentColor;
        m_currentColor = SysColor::ToColor(SysColor::AppWorkspace());
    } else {
        m_currentColor = m_rememberedColor;
    }
    PaintSwatch();
}

void CDesktopProperties::OnChooseColor()
{
    const QColor chosen = QColorDialog::getColor(m_currentColor, this);
    if (chosen.isValid())
        SetCurrentColor(chosen);
}

// The new colour is also the remembered one, so it replaces any colour kept from before. Choosing
// exactly the system colour ticks the box.
void CDesktopProperties::SetCurrentColor(const QColor &color)
{
    m_currentColor = color;
    m_rememberedColor = color;
    m_useSystemColor = SysColor::ToColorRef(color) == SysColor::AppWorkspace();
    if (auto *check = Button(IDC_CHECK_SYSCOLOR))
        check->setChecked(m_useSystemColor);
    PaintSwatch();
}

// Cancelling changes nothing. A picked file also switches to the matching choice, but its path
// reaches the record only in Apply.
void CDesktopProperties::OnBrowse(int editId, int choice, int titleId, int filterKind)
{
    CTalFileDlg::Options options;
    options.SetTitle(GetLangString(titleId));
    options.SetFilter(CTalFileDlg::GetFilterString(filterKind));
    options.SetInitialDir(EditText(editId));
    options.SetOpenDialog(true);
    options.SetParentWnd(this);
    if (CTalFileDlg::DoModal(options, false) != CTalFileDlg::IDOK_RESULT)
        return;
    qobject_cast<QLineEdit *>(GetDlgItem(editId))->setText(options.GetPathName());
    EnableForChoice(choice);
}

// Posts to the main frame only after the file was written. The record is a separate copy, so later
// edits in the dialog do not alter it.
void CDesktopProperties::OnApplyNow()
{
    if (!Apply())
        return;
    Properties *record = NewCurrentProperties();
    if (!record)
        return;
    // The header declares Properties as the record of the Apply case, so the type posted here must
    // match it.
    WinMsgCom::PostRecord(GetMainFrameHwnd(),
                          Message::MainFrame::DesktopProperties.With<Message::MainFrame::DesktopChoice::Apply>(), record);
}

// The dialog closes only when saving worked; otherwise it stays open with the user's entries.
void CDesktopProperties::accept()
{
    if (Apply())
        CRDialog::accept();
}

// Returns 0 when the text was taken and 1 otherwise. With code 2, data must point to a QString,
// which the cast cannot check.
int CDesktopProperties::Invoke(int, int code, void *data)
{
    if (code != 2 || !data)
        return 1;
    OnDisplaySelected(*static_cast<const QString *>(data));
    return 0;
}

void CDesktopProperties::PaintSwatch()
{
    auto *swatch = qobject_cast<CBmpButton *>(GetDlgItem(IDC_COLOR_SWATCH));
    // SetCurrentColor may run before the controls are built, and then there is no swatch to paint.
    if (!swatch)
        return;
    swatch->SetBkColors(m_currentColor);
    swatch->update();
}

// Trimmed, so a field holding only blanks counts as empty in Apply.
QString CDesktopProperties::EditText(int id) const
{
    const auto *edit = qobject_cast<QLineEdit *>(GetDlgItem(id));
    return edit ? edit->text().trimmed() : QString();
}

// The cast gives null for a control that is not a button, so test the result where the dialog may
// not be built, as SetCurrentColor does.
QAbstractButton *CDesktopProperties::Button(int id) const
{
    return qobject_cast<QAbstractButton *>(GetDlgItem(id));
}
