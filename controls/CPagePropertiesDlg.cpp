/*
 * Shows the known properties of a page as a form of captions and selectable values. Rows picks the
 * rows from the properties once, in the constructor, and m_rows keeps them; both the form and
 * Value work from that copy, so later changes to the properties object do not reach an open
 * dialog.
 */
#include "controls/CPagePropertiesDlg.h"

#include "controls/DialogHelpers.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using WinMsgCom::TalProperties::CTalProperties;

namespace {

// The least width of a value label in pixels. The labels wrap their text, and without a minimum
// the layout could squeeze a long address into a narrow column.
constexpr int kValueWidth = 360;

} // namespace

CPagePropertiesDlg::CPagePropertiesDlg(const CTalProperties &properties, QWidget *parent)
    : QDialog(parent), m_rows(Rows(properties))
{
    const QFont font = DialogHelpers::DefaultFont();
    setFont(font);
    // Trimmed for the caption only: a title of nothing but blanks counts as none and adds no dash.
    const QString title = properties.GetTitle().trimmed();
    setWindowTitle(title.isEmpty() ? GetLangString(Text::PageProperties)
                                   : GetLangString(Text::PageProperties) + QStringLiteral(" - ") + title);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (const auto &[textId, value] : m_rows) {
        auto *shown = new QLabel(value);
        // A page's title or address is shown as it is, never as markup.
        shown->setTextFormat(Qt::PlainText);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        shown->setWordWrap(true);
        shown->setMinimumWidth(kValueWidth);
        // The text id in decimal serves as the object name, so a value's label can be found
        // through findChild.
        shown->setObjectName(QString::number(textId));
        form->addRow(GetLangString(textId) + u':', shown);
    }
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(GetLangString(Text::Ok));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

CPagePropertiesDlg::~CPagePropertiesDlg() = default;

QList<QPair<int, QString>> CPagePropertiesDlg::Rows(const CTalProperties &properties)
{
    // The certificate text is read by line: subject, issuer, validity. section() gives an empty
    // string for a line that does not exist, so "A\nB" yields subject A and issuer B, and the
    // validity row is dropped below; an empty certificate drops all three.
    const QList<QPair<int, QString>> all{
        {Text::TitleColumn, properties.GetTitle()},
        {Text::AddressColumn, properties.GetUrl()},
        {Text::Protocol, properties.GetProtocol()},
        {Text::Security, properties.GetConnection()},
        {Text::CertificateSubject, properties.GetCertificate().section(u'\n', 0, 0)},
        {Text::CertificateIssuer, properties.GetCertificate().section(u'\n', 1, 1)},
        {Text::CertificateValidity, properties.GetCertificate().section(u'\n', 2, 2)},
        {Text::DocumentType, properties.GetMimeType()},
        {Text::Size, properties.GetSize()},
        {Text::Created, properties.GetDateCreated()},
        {Text::Modified, properties.GetLastModified()},
    };
    QList<QPair<int, QString>> rows;
    for (const auto &row : all) {
        // Title and address are always shown, the rest where known.
        if (row.second.trimmed().isEmpty() && row.first != Text::TitleColumn && row.first != Text::AddressColumn)
            continue;
        rows.append(row);
    }
    return rows;
}

// An empty result is not proof that the row is missing: the title and address rows are kept even
// when their values are empty.
QString CPagePropertiesDlg::Value(int textId) const
{
    for (const auto &[id, value] : m_rows) {
        if (id == textId)
            return value;
    }
    return {};
}
