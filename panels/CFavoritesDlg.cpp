/*
 * Runs one form in three modes: adding a page, editing an existing favourite, or choosing a folder
 * for all open windows. DoModal copies the record, starts the folder tree at the record's serial
 * and lets Fill set and enable the fields for the mode. OK checks the texts and writes the fields
 * back into m_record, which the caller reads through GetRecord. OK, Cancel and Less end in Finish,
 * which keeps the window's rectangle for the next showing in a static shared by all instances.
 */
#include "panels/CFavoritesDlg.h"

#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/program/CRegistry.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "panels/CFavourites.h"
#include "panels/FavoritesDlgPlacement.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using WinMsgCom::CFileProperties;

namespace {

// The dots come on top of the limit: 600 characters cut at 512 give 515.
QString cut(const QString &text, int limit)
{
    return text.size() > limit ? text.left(limit) + QStringLiteral("...") : text;
}

// Returns a reference so that Finish and ForgetLastRect can assign to the one stored rectangle.
QRect &lastRect()
{
    static QRect rect;
    return rect;
}

int headingText(int mode)
{
    switch (mode) {
    case CFavoritesDlg::PropertiesMode:
        return Text::FavoriteProperties;
    case CFavoritesDlg::FolderMode:
        return Text::AddOpenWindows;
    default:
        return Text::AddToFavorites;
    }
}

} // namespace

// The widgets are children of the dialog, so Qt deletes them with it and the destructor has
// nothing to free.
CFavoritesDlg::CFavoritesDlg(QWidget *parent, CFavouritesStore *store)
    : QDialog(parent), m_title(new QLineEdit(this)), m_address(new QLineEdit(this)),
      m_description(new QPlainTextEdit(this)), m_siteIcon(new QCheckBox(GetLangString(Text::ShowSiteIcon), this)),
      m_created(new QLineEdit(this)), m_visits(new QLineEdit(this)), m_tree(new CFavourites(this, store)),
      m_newFolder(new QPushButton(GetLangString(Text::NewFolderName), this)),
      m_less(new QPushButton(GetLangString(Text::Less) + QStringLiteral(" <<"), this)), m_heading(new QLabel(this))
{
    setObjectName(QStringLiteral("CFavoritesDlg"));
    setWindowTitle(GetLangString(Text::FavoritesPanel));
    DialogTemplate::setId(m_title, IDC_TITLE);
    DialogTemplate::setId(m_address, IDC_ADDRESS);
    DialogTemplate::setId(m_description, IDC_DESCRIPTION);
    DialogTemplate::setId(m_siteIcon, IDC_SITE_ICON);
    DialogTemplate::setId(m_created, IDC_CREATED);
    DialogTemplate::setId(m_visits, IDC_VISITS);
    DialogTemplate::setId(m_tree, IDC_TREE);
    DialogTemplate::setId(m_newFolder, IDC_NEW_FOLDER);
    DialogTemplate::setId(m_less, IDC_LESS);
    DialogTemplate::setId(m_heading, IDC_HEADING);
    m_created->setReadOnly(true);
    m_visits->setReadOnly(true);
    m_description->setMaximumHeight(60);
    auto *form = new QFormLayout;
    form->addRow(GetLangString(Text::TitleColumn), m_title);
    form->addRow(GetLangString(Text::AddressColumn), m_address);
    form->addRow(GetLangString(Text::Description), m_description);
    form->addRow(QString(), m_siteIcon);
    form->addRow(GetLangString(Text::Created), m_created);
    form->addRow(GetLangString(Text::Visits), m_visits);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(GetLangString(Text::Ok), QDialogButtonBox::AcceptRole);
    buttons->addButton(GetLangString(Text::Cancel), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CFavoritesDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CFavoritesDlg::reject);
    connect(m_newFolder, &QPushButton::clicked, m_tree, &CFavourites::OnNewFolder);
    // Leaves without reading the fields, so m_record is still what DoModal was given and typed
    // text is dropped.
    connect(m_less, &QPushButton::clicked, this, [this] { Finish(ResultSwitch); });
    auto *column = new QVBoxLayout(this);
    column->addWidget(m_heading);
    column->addLayout(form);
    column->addWidget(new QLabel(GetLangString(Text::CreateIn), this));
    // The stretch of 1 gives the tree the extra height when the dialog grows.
    column->addWidget(m_tree, 1);
    auto *row = new QHBoxLayout;
    row->addWidget(m_newFolder);
    row->addWidget(m_less);
    row->addStretch();
    row->addWidget(buttons);
    column->addLayout(row);
    resize(420, 460);
}

CFavoritesDlg::~CFavoritesDlg() = default;

QRect CFavoritesDlg::LastRect()
{
    return lastRect();
}

void CFavoritesDlg::ForgetLastRect()
{
    lastRect() = QRect();
}

int CFavoritesDlg::DoModal(const CFileProperties &record, int mode, const QRect &target)
{
    m_record = record;
    m_mode = mode;
    CFavourites::Options options;
    // On the way in the serial names the folder to start from; accept replaces it with the chosen
    // folder's serial, except in PropertiesMode.
    options.startFolder = record.GetSerial();
    options.foldersOnly = true;
    options.hasMenu = false;
    options.canDrag = false;
    m_tree->SetOptions(options);
    m_tree->Activate();
    Fill();
    // Placed after filling and before exec, so the dialog is in position when it first appears.
    PlaceFavoritesDialog(this, target, lastRect(), true);
    return exec();
}

void CFavoritesDlg::Fill()
{
    // FolderMode covers many pages at once, so title, address and description are emptied and
    // locked, and accept skips them.
    const bool texts = m_mode != FolderMode;
    m_title->setText(texts ? m_record.GetName() : QString());
    m_address->setText(texts ? m_record.GetHref() : QString());
    m_description->setPlainText(texts ? m_record.GetDescription() : QString());
    // The casts give the three pointers one common type, which the braced list needs.
    for (QWidget *box : {static_cast<QWidget *>(m_title), static_cast<QWidget *>(m_address),
                         static_cast<QWidget *>(m_description)})
        box->setEnabled(texts);
    m_siteIcon->setChecked(m_record.IsWebsiteIcon());
    QString created;
    WinMsgCom::FormatDateTime(created, m_record.GetCreated());
    m_created->setText(created);
    m_visits->setText(QString::number(m_record.GetHits()));
    m_heading->setText(GetLangString(headingText(m_mode)));
    // The properties of a favourite do not move it; only adding one page has a short form.
    m_tree->setEnabled(m_mode != PropertiesMode);
    m_newFolder->setEnabled(m_mode != PropertiesMode);
    m_less->setEnabled(m_mode == AddMode);
    // Must follow the setChecked above, as it overrides the record's own choice. Since accept
    // reads the box, OK then stores false in the record.
    if (CRegistry::IsMinimizeResource()) {
        m_siteIcon->setChecked(false);
        m_siteIcon->setEnabled(false);
    }
}

// The title is checked first, so with both fields bad its message wins. Lengths are measured after
// trimming: " a " has one character and is refused. An address that is too long is refused rather
// than cut, since a shortened one would lead elsewhere, while title and description are cut.
// Double quotes in title and address become single ones.
int CFavoritesDlg::CheckInput(QString &title, QString &address, QString &description)
{
    title = title.trimmed();
    if (title.isEmpty())
        return Text::TypeTitle;
    address = address.trimmed();
    if (address.size() < MinAddress || address.size() > MaxAddress)
        return Text::AddressCannotBeOpened;
    title = cut(title, MaxTitle).replace(u'"', u'\'');
    address.replace(u'"', u'\'');
    description = cut(description, MaxDescription);
    return 0;
}

void CFavoritesDlg::accept()
{
    if (m_mode != FolderMode) {
        // The check works on local copies, so after a failure the fields keep what was typed,
        // m_record is unchanged and the form stays open.
        QString title = m_title->text();
        QString address = m_address->text();
        QString description = m_description->toPlainText();
        if (const int problem = CheckInput(title, address, description)) {
            ShowMessageBox(GetLangString(problem), MB_ICONINFORMATION, this);
            (problem == Text::TypeTitle ? m_title : m_address)->setFocus();
            return;
        }
        m_record.SetName(title);
        m_record.SetHref(address);
        m_record.SetDescription(description);
    }
    m_record.SetWebsiteIcon(m_siteIcon->isChecked());
    // Goes from the selected entry to its target folder, then to that folder's record and serial.
    // In PropertiesMode the serial stays as it came in.
    if (m_mode != PropertiesMode)
        m_record.SetSerial(m_tree->Store().Record(m_tree->Store().TargetFolder(m_tree->SelectedEntry())).GetSerial());
    Finish(ResultOk);
}

// Escape and the window's close button arrive here as well. QDialog's own reject would end with 0,
// which this form uses for ResultSwitch.
void CFavoritesDlg::reject()
{
    Finish(ResultCancel);
}

void CFavoritesDlg::Finish(int result)
{
    // Read before done() hides the window. Qt emits accepted() for 1 and rejected() for 0, so Less
    // triggers rejected() while Cancel, with 2, emits only finished(); callers should go by the
    // result of DoModal.
    lastRect() = geometry();
    done(result);
}
