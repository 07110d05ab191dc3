#pragma once

#include <QWidget>

class QLabel;

// One page of the options sheet. Every change of a control marks the page
// modified, which enables the sheet's Apply; OK and Apply call OnApply on
// every page that has been shown in this run of the sheet.
class COptionsPage : public QWidget
{
    Q_OBJECT

public:
    explicit COptionsPage(const QString &title, QWidget *parent = nullptr);

    // Copies the controls into the record, saves it and tells the program.
    // False refuses the apply: the sheet stays open on this page.
    virtual bool OnApply() = 0;
    bool IsModified() const { return m_modified; }
    void SetModified(bool on = true);

    // Puts large options icon index into the label.
    static void ShowOptionsIcon(QLabel *label, int index);

signals:
    void modified();

private:
    bool m_modified = false;
};
