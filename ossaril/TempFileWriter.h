#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

// Writes a file beside its destination under a temporary name and renames
// it over the destination only when everything was written and synced, so
// the old destination stays whole until the new one is complete.
class TempFileWriter
{
public:
    explicit TempFileWriter(const std::string &destination);
    ~TempFileWriter();
    TempFileWriter(const TempFileWriter &) = delete;
    TempFileWriter &operator=(const TempFileWriter &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    bool write(const unsigned char *data, std::size_t size);
    // Syncs, closes and renames over the destination.
    bool commit();
    // The system's error of the step that failed (making the file, a
    // write, the sync, the rename); 0 while none did.
    int error() const { return m_error; }

private:
    void discard();
    // Whether a call's status is success; if not, its error is kept.
    bool succeeded(int status);

    void startWriteBack();

    std::string m_destination;
    std::string m_tempPath;
    int m_fd = -1;
    int m_error = 0;
    // Bytes written, and those handed to the disk ahead of the sync.
    off_t m_written = 0;
    off_t m_writingBack = 0;
};
