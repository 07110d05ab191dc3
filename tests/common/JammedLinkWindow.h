#pragma once

#include <QString>

// A titled window of the link that takes one connection and never another:
// the link's check finds it there, and a post that follows cannot get
// through, as to a program that hangs or is going.
class JammedLinkWindow
{
public:
    explicit JammedLinkWindow(const QString &title);
    ~JammedLinkWindow();
    JammedLinkWindow(const JammedLinkWindow &) = delete;
    JammedLinkWindow &operator=(const JammedLinkWindow &) = delete;

    bool isOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    QString m_path;
};
