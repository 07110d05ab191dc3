#pragma once

#include "controls/CRDialog.h"
#include "controls/ITalInterface.h"
#include "core/messages/Carrying.h"
#include "core/messages/MainFrameMessages.h"
#include "core/records/ObjectEx.h"
#include "core/storage/IXmlParser.h"

#include <QColor>
#include <QString>

class QAbstractButton;

// The stored desktop settings (a picture with its display type, a web page
// or a colour, and which of them is chosen), three program-wide values
// kept in the same section (the error dialog option, the exit choice and
// the main window's placement), and the dialog that edits the settings.
class CDesktopProperties : public CRDialog, public ITalInterface, public XmlObj::XmlInterface::IXmlParser
{
    Q_OBJECT

public:
    enum Choice { Bitmap = 0, Webpage = 1, Colour = 2 };
    enum Display { Tiled = 0, Centred = 1, Stretched = 2 };
    enum ItemOption { ChoiceItem = 10, ErrorDialogItem = 11, ExitItem = 12, PlacementItem = 13 };

    enum ControlId {
        IDC_RADIO_BITMAP = 737,
        IDC_EDIT_BITMAP = 664,
        IDC_BROWSE_BITMAP = 600,
        IDC_COMBO_DISPLAY = 742,
        IDC_TEXT_DISPLAY = 1281,
        IDC_RADIO_URL = 738,
        IDC_EDIT_URL = 740,
        IDC_BROWSE_URL = 601,
        IDC_RADIO_COLOR = 739,
        IDC_COLOR_SWATCH = 1137,
        IDC_CHECK_SYSCOLOR = 741,
        IDC_BUTTON_COLOR = 1141,
        IDC_ICON_BITMAP = 743,
        IDC_ICON_URL = 744,
        IDC_ICON_COLOR = 745,
        IDC_OK = 1,
        IDC_CANCEL = 2,
        IDC_APPLY = 1098,
    };

    // One desktop choice.
    class Properties : public ObjectWrapperEx::ObjectEx
    {
    public:
        explicit Properties(bool autoDelete = false);
        Properties(const Properties &other);
        Properties &operator=(const Properties &other);

        virtual void Copy(const Properties &other);
        // False for an empty line or an unknown option (the record stays reset).
        virtual bool Read(const QString &line);
        // Appends the option and its attributes, each followed by a blank.
        virtual bool Write(QString &out) const;
        virtual void Reset();

        int option = Colour;
        // Picture path or page address, "<appdir>" expanded.
        QString href;
        int display = Tiled;
        // 0x00BBGGRR.
        quint32 color = 0;
        bool useSystemColor = true;
    };

    // The main window's placement.
    class WinPos : public ObjectWrapperEx::ObjectEx
    {
    public:
        enum ShowCode { Maximize = 3, Minimize = 6, Restore = 9 };

        explicit WinPos(bool autoDelete = false);
        WinPos(const WinPos &other);
        WinPos &operator=(const WinPos &other);

        virtual void Copy(const WinPos &other);
        virtual bool Read(const QString &line);
        virtual bool Write(QString &out) const;
        virtual void Reset();

        int x1 = 0;
        int y1 = 0;
        int x2 = 0;
        int y2 = 0;
        int showCmd = Restore;
    };

    static void SetMainWindowPos(const WinPos &pos);
    static WinPos GetMainWindowPos();
    static bool GetErrorDialogOption();
    static void SetErrorDialogOption(bool on);
    // 0 to 3; other values are not taken.
    static int GetExitOption();
    static void SetExitOption(int option);

    explicit CDesktopProperties(QWidget *parent = nullptr);
    ~CDesktopProperties() override;

    // Reads the section of the GUI database. False when it is missing or
    // cannot be read; the records then stay at their reset values. A line
    // that cannot be read is reported in LastError and skipped.
    bool Load();
    // Puts the section into the GUI database's lines; the file is written
    // by that database's next flush.
    bool Save();
    // Takes the dialog's values, saves and writes the GUI database file at
    // once. False when the dialog's values are not valid.
    bool Apply();
    // A new auto-delete record of the current choice; null for an invalid one.
    Properties *NewCurrentProperties() const;

    bool Load(XmlObj::Lines *document);
    bool Save(XmlObj::Lines *document);

    int GetChoice() const { return m_choice; }
    void SetChoice(int choice) { m_choice = choice; }
    Properties &Record(int choice);
    const Properties &Record(int choice) const;
    QString LastError() const { return m_lastError; }

    // Builds the controls from the template on first use and fills them
    // from the stored settings.
    bool OnInitDialog() override;
    void EnableForChoice(int choice);
    void OnDisplaySelected(const QString &text);
    void OnApplyNow();
    void SetCurrentColor(const QColor &color);
    QColor CurrentColor() const { return m_currentColor; }

    int Invoke(int sender, int code, void *data) override;

    bool ParseItems(XmlObj::Lines &section) override;
    bool WriteItems(XmlObj::Lines *output, XmlObj::Lines *document) override;
    QString GetBeginTag() const override { return QStringLiteral("<desktop id=\"100\""); }
    QString GetEndTag() const override { return QStringLiteral("</desktop>"); }
    QString GetItemPrefix() const override { return QStringLiteral("<properties"); }

public slots:
    void accept() override;
    int exec() override;

private:
    void BuildControls();
    void FillControls();
    void ConnectControls();
    void OnUseSystemColor(bool on);
    void OnChooseColor();
    void OnBrowse(int editId, int choice, int titleId, int filterKind);
    void PaintSwatch();
    QString EditText(int id) const;
    QAbstractButton *Button(int id) const;
    void Damaged(const QString &line, const QString &why);
    void ParseItem(const QString &line);
    void ResetRecords();
    void KeepKinds();

    Properties m_bitmap;
    Properties m_webpage;
    Properties m_colour;
    int m_choice = Bitmap;
    bool m_useSystemColor = true;
    QColor m_currentColor;
    QColor m_rememberedColor;
    bool m_built = false;
    QString m_lastError;
};

namespace Message::MainFrame {

// The desktop's choice or its dialog, as wParam says.
inline constexpr CarryingBy<DesktopChoice, When<DesktopChoice::Apply, CDesktopProperties::Properties>,
                            When<DesktopChoice::OptionsPage, CDesktopProperties::Properties>,
                            When<DesktopChoice::Dialog, NoRecord>>
    DesktopProperties{2094};

} // namespace Message::MainFrame
