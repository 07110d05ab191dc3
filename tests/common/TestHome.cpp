#include "tests/common/TestHome.h"

#include <QDir>

namespace {
const char *const kVariables[] = {"TALIRO_HOME", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                  "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"};
}

TestHome::TestHome()
{
    const QString root = m_dir.path();
    for (const char *name : kVariables) {
        m_saved.append({name, qgetenv(name)});
        const QString sub = root + QLatin1Char('/') + QString::fromLatin1(name).toLower();
        QDir().mkpath(sub);
        QFile::setPermissions(sub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(name, QFile::encodeName(sub));
    }
}

TestHome::~TestHome()
{
    for (const auto &[name, value] : m_saved) {
        if (value.isNull())
            qunsetenv(name.constData());
        else
            qputenv(name.constData(), value);
    }
}

QString TestHome::dataFolder() const
{
    return QString::fromLocal8Bit(qgetenv("TALIRO_HOME"));
}
