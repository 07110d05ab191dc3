#include "tests/common/TestHome.h"

#include <QDir>

namespace {
const char *const kVariables[] = {"TALIRO_HOME", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                  "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"};

// The web engine's profile and worker threads may write into a home again
// after its test let go of it, until the application ends: such homes are
// removed for good once main has returned.
class SpentHomes
{
public:
    ~SpentHomes()
    {
        for (const QString &path : std::as_const(m_paths))
            QDir(path).removeRecursively();
    }

    void Add(const QString &path) { m_paths.append(path); }

private:
    QStringList m_paths;
};

SpentHomes &Spent()
{
    static SpentHomes homes;
    return homes;
}
} // namespace

TestHome::TestHome()
{
    // Removed with the spent homes, never while the engine may still write.
    m_dir.setAutoRemove(false);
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
    Spent().Add(m_dir.path());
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
