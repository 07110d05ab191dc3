/*
 * Hands the fixed title Favorites to the base page, untranslated.
 */
#include "options/CFavoritesPage.h"

CFavoritesPage::CFavoritesPage(QWidget *parent) : COptionsPage(QStringLiteral("Favorites"), parent)
{
}
