#pragma once

#include "options/COptionsPage.h"

// The FTP page: it has no controls and no record of its own.
class CFTPOptionsPage : public COptionsPage
{
    Q_OBJECT

public:
    enum { IDD = 199 };

    explicit CFTPOptionsPage(QWidget *parent = nullptr);

    bool OnApply() override { return true; }
};
