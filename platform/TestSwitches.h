#pragma once

#include <QByteArray>

namespace Platform {

// A switch the test harness sets in the environment (a preset message-box
// answer, a replaced certificate authority). Only a build configured with
// TALIRO_TEST_SWITCHES reads them; the installed programs always get an
// empty value, so nothing in a user's environment can answer their boxes or
// change whom their connections trust.
QByteArray testSwitch(const char *name);

} // namespace Platform
