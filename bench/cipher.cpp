// Enciphers and deciphers 100 MB through the cipher library and through
// libsodium's secret stream directly (same chunks, same temporary file,
// sync and rename), and prints the library's speed as a ratio to the raw one.
// Goal: at least 0.8.

#include "core/security/CCryptoInterface.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sodium.h>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

// A multiple of both 4 and the chunk size: 104857600 / 65536 is exactly 1600 chunks, with no
// partial one at the end.
constexpr qsizetype kFileSize = 100 * 1024 * 1024;
constexpr size_t kChunk = 64 * 1024;
// Each sealed chunk is longer than its plain text by this much, so both raw directions must size
// their buffers with it.
constexpr size_t kTag = crypto_secretstream_xchacha20poly1305_ABYTES;
constexpr int kRounds = 5;

using Step = std::function<bool(int in, int out)>;

// Runs one step from `source` into a temporary file renamed to `target`.
bool throughTempFile(const QString &source, const QString &target, const Step &step)
{
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    // mkostemp writes the final name over the six X's in this buffer, and the rename below reads
    // it from there. The name extends the target's own path, so both lie in one folder and the
    // rename never crosses file systems.
    QByteArray temp = QFile::encodeName(target) + ".XXXXXX";
    const int out = ::mkostemp(temp.data(), O_CLOEXEC);
    // The order counts: the step runs only when both descriptors opened, and the data is flushed
    // before the file takes the target's name.
    const bool ok = in >= 0 && out >= 0 && step(in, out) && ::fsync(out) == 0;
    ::close(in);
    ::close(out);
    return ok && ::rename(temp.constData(), QFile::encodeName(target).constData()) == 0;
}

// Repeats the read because one call may return less than asked. The raw loops depend on this: a
// count below size means to them that no more input follows.
size_t readFull(int fd, unsigned char *data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, data + done, size - done);
        if (got <= 0)
            break;
        done += size_t(got);
    }
    return done;
}

bool writeAll(int fd, const unsigned char *data, size_t size)
{
    // A short write counts as a failure and is not resumed.
    return ::write(fd, data, size) == ssize_t(size);
}

bool rawEncipher(const unsigned char *key, int in, int out)
{
    crypto_secretstream_xchacha20poly1305_state state;
    unsigned char header[crypto_secretstream_xchacha20poly1305_HEADERBYTES];
    crypto_secretstream_xchacha20poly1305_init_push(&state, header, key);
    // The header goes first in the file, since deciphering cannot set up its state without it.
    if (!writeAll(out, header, sizeof header))
        return false;
    std::vector<unsigned char> plain(kChunk), sealed(kChunk + kTag);
    for (;;) {
        const size_t got = readFull(in, plain.data(), kChunk);
        // Input that fills its last chunk exactly needs one more turn: for the 100 MB file, read
        // 1601 returns 0 and an empty final chunk is sealed, which adds only kTag bytes.
        const bool last = got < kChunk;
        unsigned long long size = 0;
        crypto_secretstream_xchacha20poly1305_push(&state, sealed.data(), &size, plain.data(), got, nullptr, 0,
                                                   last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : 0);
        if (!writeAll(out, sealed.data(), size_t(size)))
            return false;
        if (last)
            return true;
    }
}

bool rawDecipher(const unsigned char *key, int in, int out)
{
    crypto_secretstream_xchacha20poly1305_state state;
    unsigned char header[crypto_secretstream_xchacha20poly1305_HEADERBYTES];
    if (readFull(in, header, sizeof header) != sizeof header
        || crypto_secretstream_xchacha20poly1305_init_pull(&state, header, key) != 0)
        return false;
    // Reads must follow the sizes the enciphering wrote, kChunk + kTag each, or authentication
    // fails.
    std::vector<unsigned char> sealed(kChunk + kTag), plain(kChunk);
    for (;;) {
        const size_t got = readFull(in, sealed.data(), sealed.size());
        unsigned long long size = 0;
        unsigned char tag = 0;
        // Plain text is written only after its chunk authenticates. A file cut off before its
        // final chunk fails here too, because a read of 0 bytes is too short to hold a tag.
        if (crypto_secretstream_xchacha20poly1305_pull(&state, plain.data(), &size, &tag, sealed.data(), got, nullptr,
                                                       0)
                != 0
            || !writeAll(out, plain.data(), size_t(size)))
            return false;
        if (tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL)
            return true;
    }
}

QByteArray fileHash(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
}

// Times one run in seconds; negative when it failed.
double timed(const std::function<bool()> &run)
{
    QElapsedTimer timer;
    timer.start();
    return run() ? timer.nsecsElapsed() / 1e9 : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A positive result means the library was already initialised, so only a negative one is an
    // error.
    if (sodium_init() < 0)
        return 1;
    CCryptoInterface crypto;
    if (!crypto.Init(CCryptoInterface::libraryPath())) {
        std::fprintf(stderr, "cannot load %s\n", qPrintable(CCryptoInterface::libraryPath()));
        return 1;
    }
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain"));
    const QString sealed = dir.filePath(QStringLiteral("sealed"));
    const QString rawSealed = dir.filePath(QStringLiteral("raw-sealed"));
    const QString back = dir.filePath(QStringLiteral("back"));
    {
        // The inner scope frees this buffer and closes the file before any timing starts.
        QByteArray bytes(kFileSize, Qt::Uninitialized);
        // The fixed seed gives the same bytes on each run. The generator fills 32-bit words, hence
        // the size divided by 4.
        QRandomGenerator(1).fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        QFile file(plain);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
    }
    const QString key = QStringLiteral("{0123ABCD-4567-89EF-012-3456-789A-BCDEF0123456}");
    unsigned char rawKey[crypto_secretstream_xchacha20poly1305_KEYBYTES];
    crypto_secretstream_xchacha20poly1305_keygen(rawKey);

    // The disk's flushes vary a lot from one run to the next: the runs are
    // interleaved and the best of each kind is kept.
    ::sync();
    double ourEncipher = 1e9, rawEncipherTime = 1e9, ourDecipher = 1e9, rawDecipherTime = 1e9;
    bool ok = true;
    // A failed run's -1 also lands in best, but ok is then false and the figures are never
    // printed.
    const auto keepBest = [&ok](double &best, double seconds) {
        ok = ok && seconds >= 0;
        best = std::min(best, seconds);
    };
    for (int round = 0; round < kRounds && ok; ++round) {
        keepBest(ourEncipher, timed([&] { return crypto.CipherFile(plain, sealed, key, CCryptoInterface::Encipher); }));
        keepBest(rawEncipherTime, timed([&] {
                     return throughTempFile(plain, rawSealed,
                                            [&](int in, int out) { return rawEncipher(rawKey, in, out); });
                 }));
        keepBest(ourDecipher, timed([&] { return crypto.CipherFile(sealed, back, key, CCryptoInterface::Decipher); }));
        // Checked outside the timed calls, and before the raw deciphering below replaces the same
        // file.
        ok = ok && fileHash(back) == fileHash(plain);
        keepBest(rawDecipherTime, timed([&] {
                     return throughTempFile(rawSealed, back,
                                            [&](int in, int out) { return rawDecipher(rawKey, in, out); });
                 }));
    }
    if (!ok) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    // Decimal megabytes, about 104.86, so the printed MB/s are in millions of bytes.
    const double mb = kFileSize / 1e6;
    std::printf("encipher 100 MB: library %.3f s (%.0f MB/s), raw %.3f s (%.0f MB/s), ratio %.2f\n", ourEncipher,
                mb / ourEncipher, rawEncipherTime, mb / rawEncipherTime, rawEncipherTime / ourEncipher);
    std::printf("decipher 100 MB: library %.3f s (%.0f MB/s), raw %.3f s (%.0f MB/s), ratio %.2f\n", ourDecipher,
                mb / ourDecipher, rawDecipherTime, mb / rawDecipherTime, rawDecipherTime / ourDecipher);
    // Sums the best times before dividing, so the slower direction weighs more: raw 0.2 + 0.2 s
    // against 0.2 + 0.3 s gives 0.80.
    const double ratio = (rawEncipherTime + rawDecipherTime) / (ourEncipher + ourDecipher);
    std::printf("both: ratio %.2f (goal 0.80) %s\n", ratio, ratio >= 0.8 ? "met" : "NOT MET");
    // Exit code 2 sets a missed goal apart from a run that failed, which returns 1.
    return ratio >= 0.8 ? 0 : 2;
}
