#pragma once

class QPlainTextEdit;
class QString;

// The read-only text box of a question or notice shows a set number of lines
// whole and gets its scroll bar once the text takes more, counting long
// lines as they wrap.
class TextBoxLines
{
public:
    // Puts the text (line breaks "\r\n" or "\n") in the box and sets its
    // scroll bar; true when the box scrolls.
    static bool ShowText(QPlainTextEdit *edit, const QString &text, int lines);
    // The usual margin around the text gives way to the lines where the box
    // is short for its font.
    static void FitShownLines(QPlainTextEdit *edit, int lines);
    // The lines the text takes in the box once long ones wrap; the empty
    // line after a closing break holds nothing to read.
    static int WrappedLines(const QPlainTextEdit *edit, const QString &text);
};
