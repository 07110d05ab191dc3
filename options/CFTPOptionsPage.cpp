/*
 * Hands the fixed title FTP to the base page, untranslated.
 */
#include "options/CFTPOptionsPage.h"

CFTPOptionsPage::CFTPOptionsPage(QWidget *parent) : COptionsPage(QStringLiteral("FTP"), parent)
{
}
