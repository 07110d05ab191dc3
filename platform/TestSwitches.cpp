#include "platform/TestSwitches.h"

namespace Platform {

QByteArray testSwitch(const char *name)
{
#ifdef TALIRO_TEST_SWITCHES
    return qgetenv(name);
#else
    Q_UNUSED(name);
    return {};
#endif
}

} // namespace Platform
