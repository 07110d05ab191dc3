/*
 * Lets the user manage the search engines and the number of remembered queries. List edits go
 * straight into the program's options record and into the tree, and the two must keep the same
 * order because rows and engines are matched by position alone. Check marks, the query number and
 * the off switch reach the record only in OnApply. m_saved holds the engines as they were last
 * filled or applied, and OnCancel puts them back. Apart from the page, the file gives the
 * quick-search bar its view of the same record.
 */
#include "options/CWebSearchOptionsPage.h"

#include "controls/CTalFileDlg.h"
#include "controls/CTalSliderCtrl.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/messages/BarMessages.h"
#include "core/messages/CMsg.h"
#include "core/options/COptionsModel.h"
#include "core/program/CRegistry.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/CXmlFileStream.h"
#include "core/storage/XmlLine.h"
#include "core/stores/typed/QueryHistory.h"
#include "core/text/TextIds.h"
#include "core/windows/TargetWindows.h"
#include "gui/CQSearchBar.h"
#include "gui/CTalMenu.h"
#include "options/CNewQueryOptionDlg.h"
#include "options/CSearchProvidersDlg.h"
#include "options/SiteIconRows.h"
#include "panels/CFavourites.h"
#include "webview/CWebViewDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTreeWidget>

namespace {

constexpr int QueryColumn = 1;
constexpr int ClearTimeoutMs = 2000;

QPushButton *Button(DialogTemplate &tpl, int id, const QString &text, const QRect &units)
{
    return tpl.add(id, new QPushButton(text), units);
}

// The function-static records of the three input dialogs keep their last values.
C2EditInput::Option2 &InputRecord(int use)
{
    // The caller gets a reference to the static record, so whatever it writes is still there next
    // time. A text that must not carry over has to be set or cleared before each use.
    static C2EditInput::Option2 records[3];
    return records[use];
}

// The values index the array of three in InputRecord, so a further use needs a larger array.
enum InputUse { InsertUse = 0, EditUse = 1, PreviewUse = 2 };

} // namespace

namespace {

// What the quick-search bar reads of the engines and options.
CQSearchBar::SearchOptions QuickSearchOptions()
{
    CWebSearchOptionsPage::Options &options = GetWebSearchOptions();
    CQSearchBar::SearchOptions bar;
    bar.disabled = options.IsWebSearchDisabled();
    bar.maxQueries = options.GetMaxQueries();
    bar.autoComplete = CRegistry::IsWebSearchAutoComplete();
    // Each entry points to the engine inside the record and is no copy, so it must not be used
    // once that engine has been removed from the list.
    for (CWebSearchOptionsPage::TalQueryEx &engine : options.GetProviders())
        bar.providers.push_back(
            {&engine, engine.IsNewWindow(), CFavourites::StoredSiteIcon(engine.GetQueryUrl()).pixmap(16, 16)});
    return bar;
}

} // namespace

// Passes the function and not its result, so that the engines and options are read when the bar
// asks for them.
void InstallQuickSearchOptions()
{
    CQSearchBar::SetOptionsSource(&QuickSearchOptions);
}

CWebSearchOptionsPage::CWebSearchOptionsPage(QWidget *parent) : COptionsPage(GetLangString(Text::WebSearchPage), parent)
{
    DialogTemplate tpl(this);
    tpl.resizeDialog(270, 271);
    auto *group = tpl.add(-1, new QGroupBox, QRect(5, 5, 260, 9));
    ShowOptionsIcon(tpl.add(IDC_ICON, new QLabel, QRect(15, 20, 20, 20)), 11);
    tpl.add(813, new QLabel(GetLangString(Text::WebSearchIntro)), QRect(45, 16, 210, 23))->setWordWrap(true);
    m_list = tpl.add(IDC_LIST, new QTreeWidget, QRect(45, 45, 214, 117));
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({GetLangString(Text::ProviderName), GetLangString(Text::QueryAddress)});
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    auto *up = Button(tpl, IDC_UP, QString(), QRect(22, 132, 19, 14));
    up->setIcon(QApplication::style()->standardIcon(QStyle::SP_ArrowUp));
    auto *down = Button(tpl, IDC_DOWN, QString(), QRect(22, 147, 19, 14));
    down->setIcon(QApplication::style()->standardIcon(QStyle::SP_ArrowDown));
    tpl.add(1294, new QLabel(GetLangString(Text::SelectWhatToSearch)), QRect(45, 165, 215, 20))->setWordWrap(true);
    auto *insert = Button(tpl, IDC_INSERT, GetLangString(Text::New), QRect(44, 190, 40, 13));
    auto *edit = Button(tpl, IDC_EDIT, GetLangString(Text::Edit), QRect(84, 190, 40, 13));
    auto *remove = Button(tpl, IDC_REMOVE, GetLangString(Text::RemoveEntry), QRect(124, 190, 40, 13));
    m_options = Button(tpl, IDC_OPTIONS, GetLangString(Text::OptionsMenu) + QLatin1String(" >>"), QRect(205, 190, 53, 13));
    // These are the buttons EnableControls switches together with the list; Clear Searches is
    // switched there by name.
    m_listButtons = {up, down, insert, edit, remove, m_options};
    tpl.add(-1, new QLabel, QRect(5, 209, 260, 1))->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    tpl.add(1083, new QLabel(GetLangString(Text::MaxQueriesToRemember)), QRect(14, 216, 240, 8));
    // The slider leaves Clear Searches the room of its whole label.
    m_slider = tpl.add(IDC_SLIDER, new CTalSliderCtrl, QRect(10, 227, 120, 14));
    // The slider reports to Invoke under this id, which Invoke checks.
    m_slider->SetNotify(IDC_SLIDER, this);
    m_slider->setRange(0, MaxQueriesLimit);
    m_slider->setTickInterval(100);
    m_slider->setTickPosition(QSlider::TicksBelow);
    // The edit field and its arrows are one spin box, which keeps the number
    // within 0..999 as it is typed.
    m_maxQueries = tpl.add(IDC_MAX_QUERIES, new QSpinBox, QRect(134, 229, 51, 14));
    m_maxQueries->setRange(0, MaxQueriesLimit);
    // Stepping past one end goes on at the other: up from 999 gives 0, and down from 0 gives 999.
    m_maxQueries->setWrapping(true);
    m_maxQueries->setAlignment(Qt::AlignRight);
    m_clearQueries = Button(tpl, IDC_CLEAR_QUERIES, GetLangString(Text::ClearSearches), QRect(188, 229, 75, 14));
    m_disable = tpl.add(IDC_DISABLE, new QCheckBox(GetLangString(Text::DisableWebSearch)), QRect(5, 256, 255, 10));
    group->lower();
    DialogHelpers::SetWindowFont(this, nullptr);

    // The handle must exist before Fill, which passes it along with the request for the site
    // icons.
    createHandle();
    Fill();
    connect(up, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
    connect(down, &QPushButton::clicked, this, [this] { MoveSelected(1); });
    connect(insert, &QPushButton::clicked, this, &CWebSearchOptionsPage::OnInsert);
    connect(edit, &QPushButton::clicked, this, &CWebSearchOptionsPage::OnEdit);
    connect(remove, &QPushButton::clicked, this, &CWebSearchOptionsPage::RemoveSelected);
    connect(m_options, &QPushButton::clicked, this, [this] {
        // Keeps the button looking pressed until TrackPopupAt returns.
        m_options->setDown(true);
        const QRect button(m_options->mapToGlobal(QPoint(0, 0)), m_options->size());
        CTalMenu *menu = BuildOptionsMenu();
        // Each opening builds a new menu, so it needs its own connection, and no command is
        // handled twice.
        connect(menu, &CTalMenu::commandChosen, this, &CWebSearchOptionsPage::OnMenuCommand);
        CTalMenu::TrackPopupAt(menu, CTalMenu::RightFromTop, &button, this);
        m_options->setDown(false);
    });
    // Clearing takes effect at once and does not wait for Apply. The message is sent with a
    // timeout, so a receiver that does not answer holds the page up for about two seconds at most.
    connect(m_clearQueries, &QPushButton::clicked, this, [this] {
        WinMsgCom::CMsg().Send(WinMsgCom::TargetToolbarPanel, Message::Bars::ClearLists,
                               Message::WParamOf(Message::Bars::ClearedList::QueryHistory), 0, WinMsgCom::ModeSendTimeout,
                               ClearTimeoutMs);
    });
    // The spin box and the slider set each other, and the exchange ends because setting an
    // unchanged value emits nothing. Typing 250 moves the slider to 250, which sets 250 in the
    // spin box again, without a signal.
    connect(m_maxQueries, &QSpinBox::valueChanged, this, [this](int value) {
        m_slider->setValue(value);
        SetModified();
    });
    // A drag shows its number when the button is released (Invoke); keys and
    // the wheel move the number at once.
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        if (!m_slider->isSliderDown())
            m_maxQueries->setValue(value);
    });
    // toggled also fires when code changes the box, unlike clicked, so the controls always follow
    // its state.
    connect(m_disable, &QCheckBox::toggled, this, [this] {
        EnableControls();
        SetModified();
    });
    // A click may have changed a check mark.
    connect(m_list, &QTreeWidget::itemChanged, this, [this] { SetModified(); });
}

CWebSearchOptionsPage::~CWebSearchOptionsPage()
{
    // The preview is a window of its own that the page does not own, so it has to be closed
    // explicitly when the page goes.
    ClosePreview();
    destroyHandle();
}

// Shows the record in the controls. The blockers keep the filling from counting as a change by the
// user.
void CWebSearchOptionsPage::Fill()
{
    const Options &options = GetWebSearchOptions();
    // Taken before any edit, as the state OnCancel returns to.
    m_saved = options.GetProviders();
    const QSignalBlocker blockList(m_list);
    QList<QTreeWidgetItem *> rows;
    for (const TalQueryEx &engine : options.GetProviders())
        rows.append(AddRow(engine));
    RequestSiteIcons(rows);
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    FitColumns();
    const QSignalBlocker blockSpin(m_maxQueries);
    // A stored number out of range goes to the nearer end: -3 shows as 0 and 5000 as 999.
    m_maxQueries->setValue(qBound(0, options.GetMaxQueries(), int(MaxQueriesLimit)));
    m_slider->setValue(m_maxQueries->value());
    const QSignalBlocker blockCheck(m_disable);
    m_disable->setChecked(options.IsWebSearchDisabled());
    // With its signals blocked the check box does not run its toggled handler, so the controls are
    // switched here.
    EnableControls();
}

// Appends the row when the position is negative or beyond the end, else inserts it there. The row
// is made without a parent and belongs to the tree once added. The check mark stands for opening
// in a new window, and the general browser picture serves until a site icon replaces it.
QTreeWidgetItem *CWebSearchOptionsPage::AddRow(const TalQueryEx &engine, int position)
{
    auto *row = new QTreeWidgetItem({engine.GetLabel(), engine.GetQueryUrl()});
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(0, engine.IsNewWindow() ? Qt::Checked : Qt::Unchecked);
    row->setIcon(0, QIcon(QStringLiteral(":/gui/pictures/16/web-browser.png")));
    if (position < 0 || position > m_list->topLevelItemCount())
        m_list->addTopLevelItem(row);
    else
        m_list->insertTopLevelItem(position, row);
    return row;
}

// The answers come back to the given handle as messages, which messageProc hands to
// SiteIconRows::Apply.
void CWebSearchOptionsPage::RequestSiteIcons(const QList<QTreeWidgetItem *> &rows)
{
    SiteIconRows::Request(handle(), rows, QueryColumn);
}

// Takes the slider's report at the end of a drag. The result is 0 when handled and 1 for other
// senders or codes.
int CWebSearchOptionsPage::Invoke(int sender, int code, void *data)
{
    if (sender != IDC_SLIDER || code != 0)
        return 1;
    // The number itself travels in the pointer value, so data must not be dereferenced.
    m_maxQueries->setValue(int(reinterpret_cast<qintptr>(data)));
    return 0;
}

// Returns 1 when the message was one that updates the icons, else 0.
Platform::LResult CWebSearchOptionsPage::messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam)
{
    return SiteIconRows::Apply(m_list, QueryColumn, msg, wParam, lParam) ? 1 : 0;
}

// With web search off, only its check box stays usable.
void CWebSearchOptionsPage::EnableControls()
{
    const bool on = !m_disable->isChecked();
    for (QWidget *control : std::initializer_list<QWidget *>{m_list, m_slider, m_maxQueries, m_clearQueries})
        control->setEnabled(on);
    for (QPushButton *button : std::as_const(m_listButtons))
        button->setEnabled(on);
}

void CWebSearchOptionsPage::FitColumns()
{
    m_list->resizeColumnToContents(0);
    m_list->resizeColumnToContents(QueryColumn);
}

// Gives -1 when no row is current; callers have to test for it before using it as an index.
int CWebSearchOptionsPage::SelectedRow() const
{
    QTreeWidgetItem *row = m_list->currentItem();
    return row ? m_list->indexOfTopLevelItem(row) : -1;
}

// Finds the engine by counting to the row's position, which is right only while both lists have
// the same order. The pointer leads into the record, so writing through it changes the options,
// and it ends with the removal of the engine.
CWebSearchOptionsPage::TalQueryEx *CWebSearchOptionsPage::SelectedEngine() const
{
    const int row = SelectedRow();
    return row < 0 ? nullptr : &*std::next(GetWebSearchOptions().GetProviders().begin(), row);
}

// The record carries both the question and the answer. It is written only after OK, so a cancelled
// dialog leaves it as the caller prepared it.
bool CWebSearchOptionsPage::AskInput(C2EditInput::Option2 &record)
{
    C2EditInput input(C2EditInput::IDD, this);
    input.SetOption(record);
    if (input.DoModal() != IDOK)
        return false;
    record.CopyAll(input.GetOption());
    return true;
}

bool CWebSearchOptionsPage::MoveSelected(int step)
{
    const int from = SelectedRow();
    const int to = from + step;
    const int count = m_list->topLevelItemCount();
    // Nothing moves at the ends: from row 0 a step of -1 gives -1, and from the last row a step of
    // 1 gives the count itself.
    if (count < 2 || from < 0 || to < 0 || to >= count)
        return false;
    Providers &engines = GetWebSearchOptions().GetProviders();
    auto source = std::next(engines.begin(), from);
    // Copied first because erase destroys the original. The target needs no correction after the
    // erase: with A, B, C and 0 moved to 1, B, C remain, and inserting at 1 gives B, A, C. Moving
    // 1 to 2 inserts at the end and gives A, C, B.
    const TalQueryEx moved = *source;
    engines.erase(source);
    engines.insert(std::next(engines.begin(), to), moved);
    // The row keeps the check mark the user sees, which Apply turns into the flag.
    const QSignalBlocker block(m_list);
    QTreeWidgetItem *row = m_list->takeTopLevelItem(from);
    m_list->insertTopLevelItem(to, row);
    // Taking the row out made another one current, so this one is selected again for the next
    // click.
    m_list->setCurrentItem(row);
    SetModified();
    return true;
}

// Adds the pairs to the record and the tree, then asks for all their icons in one request. The
// list's signals are blocked meanwhile, so the change is reported once at the end.
void CWebSearchOptionsPage::AddEngines(const QList<QPair<QString, QString>> &engines)
{
    const QSignalBlocker block(m_list);
    QList<QTreeWidgetItem *> rows;
    for (const auto &[label, queryUrl] : engines) {
        GetWebSearchOptions().AddProvider(label, queryUrl);
        // The row is made from the last engine in the record and not from the pair, so it shows
        // what the record holds. This relies on AddProvider adding at the end.
        rows.append(AddRow(GetWebSearchOptions().GetProviders().back()));
    }
    RequestSiteIcons(rows);
    FitColumns();
    SetModified();
}

void CWebSearchOptionsPage::RemoveSelected()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    Providers &engines = GetWebSearchOptions().GetProviders();
    // The engine and its row go at the same index, which keeps the later rows matched.
    engines.erase(std::next(engines.begin(), row));
    delete m_list->takeTopLevelItem(row);
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    SetModified();
}

// Adds engines in one of two ways: chosen from a fetched list of providers, or typed in as a name
// and a query address. Both end in AddEngines, and cancelling a dialog on the way adds nothing.
void CWebSearchOptionsPage::OnInsert()
{
    CNewQueryOptionDlg choice(this);
    if (choice.exec() != QDialog::Accepted)
        return;
    if (choice.Choice() == CNewQueryOptionDlg::FromList) {
        CSearchProvidersDlg providers(this);
        // The list dialog is not run at all when the fetch cannot be started.
        if (!providers.StartFetch() || providers.exec() != QDialog::Accepted)
            return;
        QList<QPair<QString, QString>> engines;
        for (const CRSSObject::CItem &item : providers.Result()) {
            const QPair<QString, QString> provider = CSearchProvidersDlg::EngineOf(item);
            // A query address from the server opens only as a web address.
            TalQuery engine;
            // This engine serves only to test the address. A provider that fails the test is left
            // out, and the others are still added.
            engine.SetQueryUrl(provider.second);
            if (engine.IsWebQueryUrl())
                engines.append(provider);
        }
        AddEngines(engines);
        return;
    }
    C2EditInput::Option2 &record = InputRecord(InsertUse);
    record.caption = GetLangString(Text::NewSearchProvider);
    record.prompt = GetLangString(Text::ProviderName);
    // The record is static and would otherwise offer the texts entered last time.
    record.text.clear();
    record.secondPrompt = GetLangString(Text::QueryAddressPrompt);
    record.secondText.clear();
    record.secondEnabled = true;
    if (AskInput(record))
        AddEngines({{record.text, record.secondText}});
}

// Edits the selected engine in place, through a pointer into the record, and then brings its row
// up to date. The new texts are in the record before Apply; OnCancel undoes them from m_saved.
void CWebSearchOptionsPage::OnEdit()
{
    TalQueryEx *engine = SelectedEngine();
    if (!engine)
        return;
    C2EditInput::Option2 &record = InputRecord(EditUse);
    record.caption = GetLangString(Text::EditSearchProvider);
    record.prompt = GetLangString(Text::ProviderName);
    record.text = engine->GetLabel();
    record.secondPrompt = GetLangString(Text::QueryAddress);
    record.secondText = engine->GetQueryUrl();
    record.secondEnabled = true;
    if (!AskInput(record))
        return;
    engine->SetLabel(record.text);
    engine->SetQueryUrl(record.secondText);
    QTreeWidgetItem *item = m_list->currentItem();
    item->setText(0, record.text);
    item->setText(QueryColumn, record.secondText);
    FitColumns();
    SetModified();
}

// Asks for search words and shows the selected engine's result page for them. It uses the address
// in the record, so an edit can be tried before it is applied.
void CWebSearchOptionsPage::OnPreview()
{
    const TalQueryEx *engine = SelectedEngine();
    if (!engine)
        return;
    C2EditInput::Option2 &record = InputRecord(PreviewUse);
    record.caption = GetLangString(Text::Preview);
    record.prompt = GetLangString(Text::QueryAddress);
    record.text.clear();
    record.secondPrompt.clear();
    record.secondText = engine->GetQueryUrl();
    // The address is shown for information and cannot be changed here.
    record.secondEnabled = false;
    if (!AskInput(record))
        return;
    // The words go in as typed, so the user sees what the engine receives.
    const QString url = engine->BuildUrl(record.text);
    // A preview that is still open is reused and brought to the front, so there is at most one for
    // the page.
    if (m_preview && m_preview->IsCreated()) {
        m_preview->Navigate(url, true);
        m_preview->show();
        m_preview->raise();
        return;
    }
    // The page's own rectangle in screen coordinates, given to the new window for its placement.
    const QRect placed(mapToGlobal(QPoint(0, 0)), size());
    // It deletes itself as it closes; one that cannot show the page is gone already.
    m_preview = CWebViewDlg::Open(url, &placed, false, true).release();
}

// Called on apply, on cancel and from the destructor. Clearing the pointer makes a second call do
// nothing.
void CWebSearchOptionsPage::ClosePreview()
{
    if (m_preview)
        m_preview->DestroyDialog();
    m_preview.clear();
}

CTalMenu *CWebSearchOptionsPage::BuildOptionsMenu()
{
    // The previous menu is deleted only when the next one is built, so a menu is still there while
    // its chosen command is handled. On the first call the pointer is null and delete does
    // nothing.
    delete m_menu;
    m_menu = new CTalMenu(false, this);
    const bool any = m_list->topLevelItemCount() > 0;
    m_menu->InsertItem(-1, GetLangString(Text::PreviewEngine), PreviewCommand);
    m_menu->InsertItem(-1, GetLangString(Text::RemoveAll), RemoveAllCommand);
    m_menu->AddSeparator();
    m_menu->InsertItem(-1, GetLangString(Text::ImportList) + QLatin1String("..."), ImportCommand);
    m_menu->InsertItem(-1, GetLangString(Text::ExportList) + QLatin1String("..."), ExportCommand);
    // These commands need at least one engine. Import stays available with an empty list.
    for (const int command : {int(PreviewCommand), int(RemoveAllCommand), int(ExportCommand)})
        m_menu->EnableItem(command, any);
    return m_menu;
}

// Returns true for the four commands of the menu and false for any other number.
bool CWebSearchOptionsPage::OnMenuCommand(int command)
{
    switch (command) {
    case PreviewCommand:
        OnPreview();
        return true;
    case RemoveAllCommand:
        // The engines stay in m_saved, so OnCancel can bring them back.
        GetWebSearchOptions().GetProviders().clear();
        m_list->clear();
        return true;
    case ImportCommand:
        OnImport();
        return true;
    case ExportCommand:
        OnExport();
        return true;
    default:
        return false;
    }
}

void CWebSearchOptionsPage::OnImport()
{
    const QString path = CTalFileDlg::PromptFileName(GetLangString(Text::ImportList), QStringLiteral(".iq"), true, this);
    if (path.isEmpty())
        return;
    // Marks where the imported engines begin, counting on ImportFrom to add at the end. With 5
    // engines before and 8 after, rows are added for the indexes 5, 6 and 7.
    const std::size_t before = GetWebSearchOptions().GetProviders().size();
    // On failure the user is told, and no rows are added.
    if (!GetWebSearchOptions().ImportFrom(path)) {
        ShowMessageBox(GetLangString(Text::FileNotRead) + QLatin1String("\n\n") + path, MB_ICONERROR, this);
        return;
    }
    const QSignalBlocker block(m_list);
    const Providers &engines = GetWebSearchOptions().GetProviders();
    QList<QTreeWidgetItem *> rows;
    for (auto engine = std::next(engines.begin(), qsizetype(before)); engine != engines.end(); ++engine)
        rows.append(AddRow(*engine));
    RequestSiteIcons(rows);
    FitColumns();
    // Needed because the blocked list does not report its new rows.
    SetModified();
    ShowMessageBox(GetLangString(Text::ListImported) + QLatin1String("\n\n") + path, MB_ICONINFORMATION, this);
}

void CWebSearchOptionsPage::OnExport()
{
    const QString path = CTalFileDlg::PromptFileName(GetLangString(Text::ExportList), QStringLiteral(".iq"), false, this);
    if (path.isEmpty())
        return;
    // The record is what gets written, so list edits not yet applied are included, while a check
    // mark changed since the last Apply is not.
    if (GetWebSearchOptions().ExportTo(path))
        ShowMessageBox(GetLangString(Text::ListExported) + QLatin1String("\n\n") + path, MB_ICONINFORMATION, this);
    else
        ShowMessageBox(GetLangString(Text::FileNotWritten) + QLatin1String("\n\n") + path, MB_ICONERROR, this);
}

bool CWebSearchOptionsPage::OnApply()
{
    ClosePreview();
    Options &options = GetWebSearchOptions();
    // The setter takes the number as text; GetMaxQueries gives it back as a number for the query
    // history.
    options.SetMaxQueries(QString::number(m_maxQueries->value()));
    // The search boxes keep the new number of queries from now on.
    QueryHistory::Instance().SetLimit(options.GetMaxQueries());
    options.SetWebSearchDisabled(m_disable->isChecked());
    // Rows and engines are walked in step, the first row giving the flag of the first engine. An
    // engine without a row would get false.
    int row = 0;
    for (TalQueryEx &engine : options.GetProviders()) {
        const QTreeWidgetItem *item = m_list->topLevelItem(row++);
        engine.SetNewWindow(item && item->checkState(0) == Qt::Checked);
    }
    // Taken after the flags are set, so a Cancel that follows an Apply returns to the applied
    // engines.
    m_saved = options.GetProviders();
    const bool saved = GetOptionsModel().Commit(GetWebSearchOptions());
    SetModified(false);
    // The result of the commit becomes the page's answer to the sheet, where false means that the
    // page refused.
    return saved;
}

// Undoes the list edits, which were made in the record itself. The query number and the off switch
// need no undoing, as they are written only in OnApply.
void CWebSearchOptionsPage::OnCancel()
{
    ClosePreview();
    GetWebSearchOptions().GetProviders() = m_saved;
}
