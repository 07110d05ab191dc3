#include "controls/TextBoxLines.h"

#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QTextLayout>

bool TextBoxLines::ShowText(QPlainTextEdit *edit, const QString &text, int lines)
{
    // The widget shows line breaks as "\n".
    const QString shown = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Lines wrap at the box's width, breaking a long word if need be, so
    // nothing lies off to the side. The widget would still offer a sideways
    // bar when the vertical one narrows the box after the text was laid out
    // at the full width, and that bar hides a line.
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setPlainText(shown);
    FitShownLines(edit, lines);
    // Long lines wrap: counted as they show, or their end would be cut off
    // with nothing to scroll to.
    const bool scrolls = shown.count(QLatin1Char('\n')) > lines || WrappedLines(edit, shown) > lines;
    edit->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    return scrolls;
}

void TextBoxLines::FitShownLines(QPlainTextEdit *edit, int lines)
{
    const int spare = edit->contentsRect().height() - lines * edit->fontMetrics().lineSpacing();
    edit->document()->setDocumentMargin(qBound(0, spare / 2, 4));
}

int TextBoxLines::WrappedLines(const QPlainTextEdit *edit, const QString &text)
{
    const qreal width = edit->contentsRect().width() - 2 * edit->document()->documentMargin();
    QString shown = text;
    while (shown.endsWith(QLatin1Char('\n')))
        shown.chop(1);
    QTextOption option;
    option.setWrapMode(edit->wordWrapMode());
    int lines = 0;
    const QStringList paragraphs = shown.split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs) {
        QTextLayout layout(paragraph, edit->font());
        layout.setTextOption(option);
        layout.beginLayout();
        int paragraphLines = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            ++paragraphLines;
        }
        layout.endLayout();
        lines += qMax(1, paragraphLines);
    }
    return lines;
}
