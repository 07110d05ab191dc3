/*
 * Returns a find request to empty text with its flags off.
 */
#include "core/records/SearchOption.h"

void SearchOption::Reset()
{
    text.clear();
    wholeWord = false;
    highlightAll = false;
    reserved = false;
}
