/*
 * Collects new content in a temporary file and puts it in place with a single rename. The
 * constructor creates the file, write appends to it, and commit must come last, as it closes the
 * descriptor. An open m_fd and a non-empty m_tempPath mark what the destructor still has to clean
 * up.
 */
#include "ossaril/TempFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

TempFileWriter::TempFileWriter(const std::string &destination)
    : m_destination(destination)
{
    const std::size_t slash = destination.rfind('/');
    // The same folder keeps both names on one file system, which rename requires. "/data/a.db"
    // gives "/data/.ossaril-XXXXXX", and "a.db" gives "./.ossaril-XXXXXX".
    const std::string folder = slash == std::string::npos ? std::string(".") : destination.substr(0, slash + 1);
    m_tempPath = folder + (slash == std::string::npos ? "/" : "") + ".ossaril-XXXXXX";
    // mkostemp creates the file exclusively with mode 0600.
    m_fd = ::mkostemp(m_tempPath.data(), O_CLOEXEC);
    if (m_fd < 0) {
        m_error = errno;
        m_tempPath.clear();
    }
}

TempFileWriter::~TempFileWriter()
{
    discard();
}

bool TempFileWriter::write(const unsigned char *data, std::size_t size)
{
    while (size > 0 && m_fd >= 0) {
        const ssize_t done = ::write(m_fd, data, size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            m_error = errno;
            return false;
        }
        // A write may take only part of the data; the loop goes on with the rest.
        data += done;
        size -= static_cast<std::size_t>(done);
        m_written += done;
    }
    startWriteBack();
    return m_fd >= 0;
}

// A large file is sent to the disk as it is written, so the sync at the
// commit waits only for its last part, not for all of it at once.
void TempFileWriter::startWriteBack()
{
    constexpr off_t step = off_t(1) << 20;
    // Writes of 64 KiB add up until the sixteenth reaches 1 MiB and starts the write-back.
    if (m_fd < 0 || m_written - m_writingBack < step)
        return;
    ::sync_file_range(m_fd, m_writingBack, m_written - m_writingBack, SYNC_FILE_RANGE_WRITE);
    m_writingBack = m_written;
}

bool TempFileWriter::commit()
{
    if (m_fd < 0)
        return false;
    // Synced before the rename, so the destination's name never points to data still unwritten
    // after a crash.
    const bool synced = succeeded(::fsync(m_fd));
    const bool closed = succeeded(::close(m_fd));
    m_fd = -1;
    if (!synced || !closed || !succeeded(std::rename(m_tempPath.c_str(), m_destination.c_str()))) {
        ::unlink(m_tempPath.c_str());
        return false;
    }
    m_tempPath.clear();
    return true;
}

bool TempFileWriter::succeeded(int status)
{
    if (status == 0)
        return true;
    m_error = errno;
    return false;
}

void TempFileWriter::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.empty())
        ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
}
