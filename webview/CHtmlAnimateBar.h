#pragma once

#include "controls/FramePacer.h"
#include "core/messages/HtmlViewMessages.h"
#include "core/records/ObjectEx.h"
#include "core/storage/IXmlParser.h"
#include "gui/IAnimatedIconBar.h"
#include "webview/CWebViewDlg.h"

#include <QList>
#include <QPixmap>
#include <QString>
#include <QTimer>

class QLabel;

// The busy picture in the top rebar: a child web dialog whose page shows the
// picture the user chose from a list of icons. The list, the choice and the
// size (hidden, small or large) live in the components database, section
// "AnimateCtrl". There is one bar per process; the list and the choice are
// kept process-wide so the busy-icons page can read them. While the picture
// stands still the bar shows its first frame itself; once it has rested a
// moment the page lets its renderer process go, and the next busy report
// brings the page back. The picture runs once a load has lasted a moment:
// every frame of the page recomposes the whole main window, and the page's
// reload and frames slowed the load they stood for. A load that follows soon
// after the last one finds the renderer still there. The bar the start makes
// (MakeStill) shows the still picture and leaves its page unopened through
// the load underway when it is made, the start's first pages: opening it
// then starts a renderer process beside theirs at the busiest moment of the
// start, and the first address typed waits for both. The first load after
// that which lasts a moment opens the page.
class CHtmlAnimateBar : public CWebViewDlg, public IAnimatedIconBar, public XmlObj::XmlInterface::IXmlParser
{
    Q_OBJECT

public:
    class IconUrl : public ObjectWrapperEx::ObjectEx
    {
    public:
        explicit IconUrl(bool autoDelete = false);
        IconUrl(const IconUrl &other);
        IconUrl &operator=(const IconUrl &other);

        virtual void Copy(const IconUrl &other);
        virtual bool Read(const QString &line);
        // Appends `id="…" label="…" url="…" ` with the program folder folded
        // back to the placeholder; the record keeps that form.
        virtual bool Write(QString &line);
        virtual void Reset();

        int GetId() const { return m_id; }
        void SetId(int id) { m_id = id; }
        QString GetLabel() const { return m_label; }
        void SetLabel(const QString &label) { m_label = label; }
        QString GetUrl() const { return m_url; }
        // The placeholder "<appdir>" becomes the program folder.
        void SetUrl(const QString &url);

    private:
        int m_id = 0;
        QString m_label;
        QString m_url;
    };

    static constexpr int ControlId = 140;
    static constexpr int AnimatedBand = 7;
    // How long the still picture rests before its page lets the renderer go.
    static constexpr int RendererRestMs = 1000;
    // How long a load lasts before the picture runs.
    static constexpr int RunDelayMs = 250;
    // How often the running picture reaches the screen: each time costs a
    // drawing of the whole main window.
    static constexpr int FrameIntervalMs = 100;

    // A bar made still opens its page only when the picture first runs.
    explicit CHtmlAnimateBar(bool madeStill = false);
    ~CHtmlAnimateBar() override;

    // The makers the toolbar panel is given: a bar that opens its page
    // running, and one made still (the start's).
    static IAnimatedIconBar *Make();
    static IAnimatedIconBar *MakeStill();

    bool Create(QWidget *parent, int unused) override;
    QWidget *Widget() override { return this; }
    // 0 reports, 1 and 2 set small or large, 3 keeps the mode, above 3 is refused (0).
    int SetSizeMode(int mode) override;
    int GetSizeMode() const override { return s_sizeMode; }
    int GetPreviousSizeMode() const { return s_previousSizeMode; }
    bool Load();
    bool Save() override;
    void SelectIcon(int choice) override;
    void ShowBusy(bool busy) override;
    QStringList IconLabels() const override;
    int ChosenPosition() const override;
    QList<IconEntry> IconEntries() const override;
    void SetIconEntries(const QList<IconEntry> &entries) override;
    Platform::Hwnd BarWindow() const override { return handle(); }
    void ShowIconFile(const QString &path);

    // The full path of an icon by position, or else by id; empty when none.
    static QString GetIconPath(int choice);
    // The position of an icon chosen by position or id; -1 when none.
    static int PositionOf(int choice);
    static QList<IconUrl> &Icons() { return s_icons; }
    static int GetChoice() { return s_choice; }
    static Platform::Hwnd GetBarHwnd() { return s_barHwnd; }
    QString GetFirstPage() const { return m_firstPage; }
    bool IsHidden() const { return m_hidden; }
    // Whether the picture runs (it was last asked to run, or its page just opened).
    bool IsRunning() const { return m_running; }
    // Whether the page has let its renderer go and the still picture stands in for it.
    bool IsPageReleased() const { return m_released; }
    // Whether the picture's page has not been opened yet (a bar made still).
    bool IsPageUnopened() const { return !m_unopenedPage.isEmpty(); }
    // Whether the still picture stands in for the page (resting, or released).
    bool IsStill() const { return m_stillShown; }
    // How long the still picture rests before the renderer goes (RendererRestMs unless set).
    void SetRendererRest(int ms) { m_restMs = ms; }
    // How long a load lasts before the picture runs (RunDelayMs unless set).
    void SetRunDelay(int ms) { m_startDelayMs = ms; }
    // How often the running picture reaches the screen (FrameIntervalMs unless set).
    void SetFrameInterval(int ms) { m_pacer.SetInterval(ms); }

    // "<appdir>res\talicon\…" expanded.
    static QString PictureFile();
    static QString PageFile(int sizeMode);

    bool ParseItems(XmlObj::Lines &section) override;
    bool WriteItems(XmlObj::Lines *output, XmlObj::Lines *document) override;
    QString GetBeginTag() const override;
    QString GetEndTag() const override;
    QString GetItemPrefix() const override;

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

public slots:
    void accept() override;
    void reject() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    static void InstallFiles();
    void ConnectView();
    bool IsPageOpening() const;
    void OnLoadFinished();
    void OnShowBandRequest(bool show);
    void Run();
    void Halt();
    void ShowStill();
    void PlacePicture(const QString &path);
    void StandStill(const QString &path);
    void OpenPage(const QString &page);
    void ReleasePage();
    void RestorePage();
    void LoadStillPicture(int side);
    void OpenBandMenu();

    QString m_firstPage;
    bool m_hidden = false;
    bool m_running = false;
    bool m_haltPending = false;
    // The picture's page while it opens; empty once it has.
    QString m_openingPage;
    bool m_madeStill = false;
    // A bar made still: the page it opens when the picture first runs; empty once opened.
    QString m_unopenedPage;
    // Made still while a load was underway: it stands still until that load ends.
    bool m_sittingOut = false;
    // Until the panel's report of the load underway at the making has come.
    bool m_justMade = false;
    bool m_released = false;
    bool m_stillShown = false;
    QTimer m_rest;
    int m_restMs = RendererRestMs;
    QTimer m_start;
    int m_startDelayMs = RunDelayMs;
    FramePacer m_pacer{FrameIntervalMs};
    // The first frame of the picture the page shows, at the page's size.
    QPixmap m_stillPicture;
    QLabel *m_still = nullptr;

    static QList<IconUrl> s_icons;
    static int s_choice;
    static int s_sizeMode;
    static int s_previousSizeMode;
    static Platform::Hwnd s_barHwnd;
};
