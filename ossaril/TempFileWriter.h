#pragma once

#include <cstddef>
#include <string>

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

private:
    void discard();

    std::string m_destination;
    std::string m_tempPath;
    int m_fd = -1;
};
