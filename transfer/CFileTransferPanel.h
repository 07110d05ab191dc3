#pragma once

#include "controls/IFileOpener.h"
#include "core/storage/IXmlParser.h"
#include "gui/CAutoHidePanel.h"
#include "transfer/CProgressObj.h"
#include "transfer/ITransferListener.h"
#include "transfer/TransferCells.h"
#include "transfer/TransferMaker.h"
#include "transfer/TransferPanelState.h"
#include "transfer/TransferQuestions.h"
#include "transfer/TransferredFileOpener.h"
#include "transfer/TransferRegistry.h"

#include <QFont>
#include <QPointer>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>

class CDownloadStatusDlg;
class CFtpOperation;
class CNewDownloadDlg;
class CReportCtrl;
class CTalOperation;
class CTalMenu;
class QMainWindow;
struct ReportTreeNode;

namespace WinMsgCom::TalProperties {
class CTalProperties;
}

// The file transfer panel: one row per transferred file under one row per
// site, for every download and upload since the program started. It runs
// the transfers (through its registry), shows their figures, and offers
// open, pause, resume, cancel, clear and restart on its rows' context menu. It is an
// auto-hiding bar at the bottom (or top) of the main frame, which creates
// it and reaches it as target 6.
class CFileTransferPanel : public CAutoHidePanel,
                           public XmlObj::XmlInterface::IXmlParser,
                           public IFileOpener,
                           private ITransferListener
{
    Q_OBJECT
public:
    // The row menu's pause and resume, beside the commands of
    // Command::TransferMenu; each is also its label's text id.
    enum : quint32 { PauseCommand = 10217, ResumeCommand = 10249 };

    explicit CFileTransferPanel(QWidget *parent = nullptr);
    ~CFileTransferPanel() override;

    // Docks the panel on the frame as its stored state says and publishes
    // it as its target.
    bool Create(QMainWindow *frame);
    // Writes the panel's state into its section of the components database.
    void SaveSettings();
    // The panel of the process, made by the maker at its first use when
    // there is none (GUI thread only); null when none can be.
    static CFileTransferPanel *Instance();
    // What makes the panel at its first use (the main frame's); empty: none.
    static void SetMaker(std::function<CFileTransferPanel *()> maker);
    // Whether the stored state has the panel shown, so a start shows it.
    static bool ShownAtStart();

    // The questions every transfer the panel starts asks.
    TransferQuestions &Questions() { return m_questions; }
    // What opens the finished files of the panel, its dialogs and the notices.
    TransferredFileOpener &FileOpener() { return m_fileOpener; }
    bool OpenTransferredFile(const QString &path, QWidget *parent) override { return m_fileOpener.Open(path, parent); }
    // What makes the panel's HTTP transfers; null: the program's own client.
    void SetHttpMaker(TransferMaker::Maker maker) { m_httpMaker = std::move(maker); }

    // Takes the transfer, lists it and starts it (or lets it wait for its
    // host). False when it could not begin; it is released either way.
    bool AddTransfer(CTalOperation *operation);
    // A link target to save (message 2114): the record's url, its source
    // (the local path) and its flag (open when done).
    bool SaveTarget(bool ftp, const WinMsgCom::TalProperties::CTalProperties &target);
    // The New Download command.
    void OnNewDownload();
    // Runs a context-menu command on the row of the serial (0: none).
    bool RunCommand(int command, quint32 serial);
    // Whether the context menu offers the command for that row.
    bool IsCommandEnabled(int command, quint32 serial) const;
    // Stops every transfer that runs and frees them all.
    void StopTransfers();
    // The program ends: every transfer is cancelled, as the exit question
    // says, and a download's partial file goes, as nothing could resume it.
    void EndTransfersAtExit();
    // The transfers that have not ended: running, paused or waiting.
    int UnfinishedTransfers() const { return m_registry.UnfinishedCount(); }

    const CProgressObj *Row(quint32 serial) const;
    // A file row, or the site row of that serial.
    const CProgressObj *RowOrSite(quint32 serial) const;
    QList<quint32> Serials() const;
    CReportCtrl *List() const { return m_list; }
    TransferRegistry &Registry() { return m_registry; }
    // The serial of the first selected row (a file or a site row), 0 when none.
    quint32 SelectedSerial() const;

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;
    // The caption's hide button: the frame's button follows; transfers go on.
    void OnHideButton() override;

    bool ParseItems(XmlObj::Lines &section) override;
    bool WriteItems(XmlObj::Lines *output, XmlObj::Lines *document) override;
    QString GetBeginTag() const override;
    QString GetEndTag() const override;
    QString GetItemPrefix() const override;

signals:
    // A row changed (tests and the status windows listen).
    void rowChanged(quint32 serial);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void OnAutoHide(bool collapsed) override;

private:
    void BuildList();
    bool StartInRow(CTalOperation *operation, quint32 serial);
    void Listen(CTalOperation *operation);
    void TransferProgressed(CTalOperation *operation) override;
    void TransferStateChanged(CTalOperation *operation) override;
    void TransferFinished(CTalOperation *operation) override;
    // An FTP run reports each file: the first takes the transfer's row,
    // each later one gets a row of its own under the site.
    void OnFileBegun(CFtpOperation *operation, const QString &localPath, const QString &remotePath);
    void OnFileEnded(CFtpOperation *operation, const QString &localPath, const QString &remotePath, int outcome,
                     qint64 bytes, const QString &text);
    quint32 AddFileRow(const CTalOperation &operation, const QString &localPath, const QString &remotePath);
    // The row that shows the transfer's figures now: its file under way.
    quint32 CurrentRow(quint32 transfer) const;
    // True when a figure of the row changed.
    bool TakeFigures(const CTalOperation &operation, CProgressObj &row) const;
    CProgressObj NewRow(const CTalOperation &operation) const;
    void ShowRow(quint32 serial);
    ReportTreeNode *SiteNode(const CProgressObj &row);
    // Without a changed figure the cells are left as they are.
    void RefreshRow(quint32 serial, bool figuresChanged = true);
    void ShowForTransfer();
    bool IsListed(const CProgressObj &row) const;
    void FitFigureColumn(int item, int column, const QString &text);
    void FollowFigureFont();
    // A text's width without its shaping: its characters' advances summed.
    qreal AdvanceSum(QStringView text) const;
    void UpdateStatusDialog(quint32 serial);
    void Notify(CProgressObj &row);
    void OpenWhenDone(const CProgressObj &row);
    bool CancelRow(quint32 serial);
    bool CanPause(const CProgressObj &row, CProgressObj::Stage stage) const;
    bool PauseRow(quint32 serial, bool pause);
    bool ClearRow(quint32 serial);
    void ClearRows(const QList<quint32> &serials);
    bool RestartRow(quint32 serial);
    void ShowProperties(quint32 serial);
    QString SiteInformation(const CProgressObj &site) const;
    bool AskSameHost(const QString &host);
    int FileImage(const QString &name);
    void ShowMenu(const QPoint &globalPos);
    QList<QPixmap> MenuPictures(int command) const;

    CReportCtrl *m_list = nullptr;
    TransferRegistry m_registry;
    TransferQuestions m_questions;
    TransferredFileOpener m_fileOpener;
    TransferMaker::Maker m_httpMaker;
    // Hashed by serial: a tree's lookups went down a level per doubling of
    // the rows, each a likely cache miss, at every report of every row.
    // Rows keep their place in memory as others come and go.
    std::unordered_map<quint32, CProgressObj> m_rows;
    // Per FTP run: the row of its file under way, and whether that row
    // has a file begun (open) or taken already (used).
    struct FileRow
    {
        quint32 row = 0;
        bool open = false;
        bool used = false;
    };
    std::map<quint32, FileRow> m_fileRows;
    std::unordered_map<quint32, ReportTreeNode *> m_fileNodes;
    std::map<QString, ReportTreeNode *> m_siteNodes;
    // By the site row's own serial: the row that made the site row.
    std::map<quint32, CProgressObj> m_siteRows;
    std::map<quint32, QPointer<CDownloadStatusDlg>> m_statusDialogs;
    // By lower-case suffix; looked up by views too.
    std::map<QString, int, std::less<>> m_fileImages;
    QList<QIcon> m_images;
    std::unique_ptr<CNewDownloadDlg> m_newDownload;
    TransferPanelState m_state;
    bool m_stateRead = false;
    // What each figure column was last fitted for: its width then and the
    // largest sums of advances measured since, of figures without a picture
    // and with one (-1: none).
    struct FigureFit
    {
        int width = -1;
        qreal plain = -1;
        qreal pictured = -1;
    };
    std::array<FigureFit, TransferCells::ColumnCount> m_figureFits;
    // The list's font the advances are of: Latin-1's each, any other
    // character's the font's widest (0 until first read).
    QFont m_figureFont;
    std::array<qreal, 256> m_advances{};
    qreal m_wideAdvance = 0;
    quint32 m_lastRow = 0;
    // The row AddTransfer is adding: it draws it once, when the start is done.
    quint32 m_addingRow = 0;
};

// Hands a transfer to the panel of the process; without a panel it is
// deleted at once and the answer is false.
bool HandTransferToPanel(CTalOperation *operation);
