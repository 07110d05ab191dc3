#pragma once

#include <QString>
#include <QTemporaryDir>

// Gives a test function a fresh, private data folder: TALIRO_HOME, HOME and
// the XDG folders point into a temporary folder that is removed afterwards.
class TestHome
{
public:
    TestHome();
    ~TestHome();

    QString path() const { return m_dir.path(); }
    QString dataFolder() const;

private:
    QTemporaryDir m_dir;
    QList<QPair<QByteArray, QByteArray>> m_saved;
};
