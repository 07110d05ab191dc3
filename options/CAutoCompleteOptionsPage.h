#pragma once

#include "core/options/AutoCompleteOptions.h"
#include "options/COptionsPage.h"

// The auto-complete options: which typed-in fields complete from earlier
// entries and whether remembered entries are cleared at exit. The sheet
// does not show this page, so the record keeps its defaults unless it is
// applied.
class CAutoCompleteOptionsPage : public COptionsPage
{
    Q_OBJECT

public:
    using Options = AutoCompleteOptions;

    enum { IDD = 197 };

    // Takes a copy of the record's values.
    explicit CAutoCompleteOptionsPage(QWidget *parent = nullptr);

    const Options &Values() const { return m_values; }
    // Writes the page's values into the record, saves it and tells the program.
    bool OnApply() override;

private:
    Options m_values;
};
