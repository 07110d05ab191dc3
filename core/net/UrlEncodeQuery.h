#pragma once

#include <QString>

// Form-encodes typed words for a search URL: letters, digits and
// ! ' ( ) * - . _ ~ stay, a blank becomes "+", every other character is
// written as its UTF-8 bytes in "%xx" form with lower-case digits. A
// character outside the basic plane (a surrogate pair) is one character of
// four bytes; a lone surrogate, which is no character, is sent as "?" (%3f).
QString UrlEncodeQuery(const QString &words);
