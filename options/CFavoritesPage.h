#pragma once

#include "options/COptionsPage.h"

// The favourites page: it has no controls and no record of its own.
class CFavoritesPage : public COptionsPage
{
    Q_OBJECT

public:
    enum { IDD = 227 };

    explicit CFavoritesPage(QWidget *parent = nullptr);

    bool OnApply() override { return true; }
};
