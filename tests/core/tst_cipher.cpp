/*
 * Exercises CCryptoInterface against real component libraries: whole files, joined enciphered
 * files, short texts, and the failures of each. Tests that cipher first call Init on an interface
 * of their own and work in a temporary folder, so they share only constants and two byte-building
 * helpers. The file tests encipher known bytes, alter the result or the key, then try to decipher
 * it. Refusal is judged by what stays on disk as well as by the answer: an old destination keeps
 * its bytes and a new one is not created. Qt Test feeds the rows of a _data slot to its namesake.
 */
#include "core/security/CCryptoInterface.h"
#include "core/security/CipherSettings.h"
#include "platform/Registry.h"
#include "tests/common/FileBytes.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

// The build has to define TALIRO_BINARY_DIR as a string literal, because it is joined to the rest
// of the path at compile time.
const QString kLibrary = QStringLiteral(TALIRO_BINARY_DIR "/bin/libossaril.so");
// A library that is expected to fail in Init. The path is absolute, so initFailures uses it as it
// stands instead of looking in its temporary folder.
const QString kNoEntryLibrary = QStringLiteral(TALIRO_BINARY_DIR "/bin/libcipher_noentry.so");
const QString kCipherKey = QStringLiteral("{0123ABCD-4567-89EF-012-3456-789A-BCDEF0123456}");
// Written to a destination before a call that must fail. Finding the same bytes afterwards shows
// that the call neither emptied nor partly overwrote the file.
const QByteArray kOldDestination = "the destination as it was";

// Header, then 64 KiB chunks each sealed with a 17-byte tag.
constexpr qsizetype kHeaderSize = 52;
// A full chunk takes 65536 + 17 = 65553 bytes on disk, so chunk n, counted from 0, starts at 52 +
// n * 65553. The damage offsets below are built from these two constants and would hit other
// places if the file layout changed.
constexpr qsizetype kSealedChunk = 64 * 1024 + 17;

// Gives repeatable bytes: the generator is seeded with the size, so two calls with one size return
// the same data.
QByteArray randomBytes(qsizetype size)
{
    // Rounds up to whole 32-bit words, and the return cuts off the surplus. A size of 5 gives (5 +
    // 3) / 4 = 2 words, 8 bytes, of which 5 are kept; a size of 0 gives no words and an empty
    // array.
    QList<quint32> words((size + 3) / 4);
    QRandomGenerator(quint32(size)).fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char *>(words.constData()), size);
}

// Ways to spoil one enciphered file. WrongKey leaves the file as it is and changes the key used to
// open it.
enum class Damage { FlipHeader, FlipSalt, FlipMiddle, FlipLast, HeaderOnly, CutInChunk, CutAtChunk, DropLastByte,
                    TrailingByte, WrongKey, PlainFile, EmptyFile };

// Selects which call failedReadOrWriteCarriesItsError makes, so one table can cover calls with
// different answer types.
enum class Operation { Encipher, Decipher, Check, Digest };

// Ways to spoil two enciphered files joined end to end: in the first, in the second, or by bytes
// added after both.
enum class SegmentDamage { FlipInSecond, FlipSecondSalt, FlipFirstFinalChunk, CutSecondInChunk, CutSecondToHeader,
                           SecondLastByteMissing, SecondUnderOtherKey, TrailingByte, TrailingMagic, TrailingHeader };

// The enciphered form of `plain`, as the library writes a file.
QByteArray encipheredBytes(CCryptoInterface &crypto, const QString &folder, const QByteArray &plain,
                           const QString &key = kCipherKey)
{
    // Both names are fixed, so each call overwrites the files of the call before in the same
    // folder. Callers keep the returned bytes, not the paths.
    const QString plainPath = folder + QStringLiteral("/segment.plain");
    const QString sealedPath = folder + QStringLiteral("/segment.sealed");
    if (!WriteFileBytes(plainPath, plain) || !crypto.CipherFile(plainPath, sealedPath, key, CCryptoInterface::Encipher))
        return {};
    // The QVERIFY macros need a function that returns void, so a failure here shows only as an
    // empty array, and the caller's later checks have to notice it.
    return ReadFileBytes(sealedPath);
}

} // namespace

// These declarations let the enums serve as test data columns. They have to stand at global scope,
// outside the unnamed namespace that holds some of the types.
Q_DECLARE_METATYPE(Damage)
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(CCryptoInterface::Check)
Q_DECLARE_METATYPE(SegmentDamage)

class CipherTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    // Qt Test runs private slots in the order they are declared. A slot ending in _data is not a
    // test itself: it fills the table, and its namesake then runs once for each row.
    void roundTripGivesOriginalBytes_data();
    void roundTripGivesOriginalBytes();
    void decipherRefusesDamagedInput_data();
    void decipherRefusesDamagedInput();
    void appendedSegmentsDecipherInOrder_data();
    void appendedSegmentsDecipherInOrder();
    void appendedSegmentDamageFailsTheWhole_data();
    void appendedSegmentDamageFailsTheWhole();
    void missingSourceTouchesNothing();
    void unreadSourceIsNoFileThatDoesNotDecipher();
    void failedReadOrWriteCarriesItsError_data();
    void failedReadOrWriteCarriesItsError();
    void initFailures_data();
    void initFailures();
    void secondInitReplacesFirst();
    void unknownAcceptanceTextIsRefused();
    void textRoundTrip_data();
    void textRoundTrip();
    void textRefusals();
    void fileExists_data();
    void fileExists();
    void randomNameShape();
    void emptyKeyEnciphersNothing();
};

void CipherTest::roundTripGivesOriginalBytes_data()
{
    // The values streamed into a row must have exactly the column's type, hence the qsizetype
    // casts; a plain int would not match.
    QTest::addColumn<qsizetype>("size");
    QTest::newRow("empty") << qsizetype(0);
    QTest::newRow("small") << qsizetype(5);
    // The sizes sit around the 65536-byte chunk: nothing, far less than one, 65535 bytes, and
    // 131072 bytes, which fill two chunks with no short one left over.
    QTest::newRow("one short of a chunk") << qsizetype(64 * 1024 - 1);
    QTest::newRow("exactly two chunks") << qsizetype(128 * 1024);
    QTest::newRow("50 MB") << qsizetype(50 * 1024 * 1024);
}

void CipherTest::roundTripGivesOriginalBytes()
{
    QFETCH(qsizetype, size);
    QTemporaryDir dir;
    const QString plainPath = dir.filePath(QStringLiteral("plain"));
    const QString sealedPath = dir.filePath(QStringLiteral("sealed"));
    const QString backPath = dir.filePath(QStringLiteral("back"));
    const QByteArray plain = randomBytes(size);
    QVERIFY(WriteFileBytes(plainPath, plain));

    CCryptoInterface crypto;
    QVERIFY(crypto.Init(kLibrary));
    QVERIFY(crypto.CipherFile(plainPath, sealedPath, kCipherKey, CCryptoInterface::Encipher));
    const QByteArray sealed = ReadFileBytes(sealedPath);
    // Holds for the empty file too: no plain bytes still give a file with some content.
    QVERIFY(sealed.size() > plain.size());
    if (!plain.isEmpty())
        QVERIFY(!sealed.contains(plain.left(4096)));
    // A check deciphers it into nothing.
    QCOMPARE(crypto.CheckFile(sealedPath, kCipherKey).check, CCryptoInterface::Check::Deciphers);
    // Listed before anything is deciphered to disk, so only the two known files may be there.
    // Hidden files are included to catch a temporary file left by the check. QDir sorts by name,
    // so the expected names are in alphabetical order.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({QStringLiteral("plain"), QStringLiteral("sealed")}));

    QVERIFY(crypto.CipherFile(sealedPath, backPath, kCipherKey, CCryptoInterface::Decipher));
    QVERIFY(ReadFileBytes(backPath) == plain);

    // A fresh salt each time: the same input never enciphers the same way.
    QVERIFY(crypto.CipherFile(plainPath, sealedPath, kCipherKey, CCryptoInterface::Encipher));
    // The variable still holds the bytes read after the first run, while the file now holds those
    // of the second, which wrote over an existing destination.
    QVERIFY(ReadFileBytes(sealedPath) != sealed);
}

void CipherTest::decipherRefusesDamagedInput_data()
{
    QTest::addColumn<Damage>("damage");
    // What a check finds: a file under its header is refused, one without
    // it was never enciphered.
    QTest::addColumn<CCryptoInterface::Check>("check");
    using Check = CCryptoInterface::Check;
    QTest::newRow("flipped magic") << Damage::FlipHeader << Check::NotEnciphered;
    QTest::newRow("flipped salt") << Damage::FlipSalt << Check::Refused;
    QTest::newRow("flipped byte in a middle chunk") << Damage::FlipMiddle << Check::Refused;
    QTest::newRow("flipped last byte") << Damage::FlipLast << Check::Refused;
    QTest::newRow("header only") << Damage::HeaderOnly << Check::Refused;
    QTest::newRow("cut inside a chunk") << Damage::CutInChunk << Check::Refused;
    QTest::newRow("cut at a chunk boundary") << Damage::CutAtChunk << Check::Refused;
    QTest::newRow("last byte missing") << Damage::DropLastByte << Check::Refused;
    QTest::newRow("byte after the end") << Damage::TrailingByte << Check::Refused;
    QTest::newRow("wrong key") << Damage::WrongKey << Check::Refused;
    QTest::newRow("plain file") << Damage::PlainFile << Check::NotEnciphered;
    QTest::newRow("empty file") << Damage::EmptyFile << Check::NotEnciphered;
}

// Enciphers a good file, spoils it or the key in one way, and expects the same refusal whether the
// destination already exists or not.
void CipherTest::decipherRefusesDamagedInput()
{
    QFETCH(Damage, damage);
    QFETCH(CCryptoInterface::Check, check);
    QTemporaryDir dir;
    const QString plainPath = dir.filePath(QStringLiteral("plain"));
    const QString sealedPath = dir.filePath(QStringLiteral("sealed"));
    const QString destination = dir.filePath(QStringLiteral("destination"));
    const QString fresh = dir.filePath(QStringLiteral("fresh"));
    // Makes three full chunks and a short one. On disk that is 52 + 3 * 65553 + 117 = 196828
    // bytes, enough for a middle chunk to be damaged with whole chunks on either side.
    const QByteArray plain = randomBytes(3 * 64 * 1024 + 100);
    QVERIFY(WriteFileBytes(plainPath, plain));
    QVERIFY(WriteFileBytes(destination, kOldDestination));

    CCryptoInterface crypto;
    QVERIFY(crypto.Init(kLibrary));
    QVERIFY(crypto.CipherFile(plainPath, sealedPath, kCipherKey, CCryptoInterface::Encipher));
    QByteArray sealed = ReadFileBytes(sealedPath);
    // A copy, so that WrongKey can change it; the check and both decipher calls below use this
    // one.
    QString key = kCipherKey;
    switch (damage) {
    case Damage::FlipHeader: sealed[0] = char(sealed[0] ^ 1); break;
    // Byte 20 is inside the 52-byte header but past the magic, so the file is still recognised as
    // enciphered and is refused rather than reported as NotEnciphered.
    case Damage::FlipSalt: sealed[20] = char(sealed[20] ^ 0x80); break;
    // Offset 52 + 65553 + 1000 = 66605 is inside the second chunk. The first chunk is intact, so
    // the damage comes to light only after good data has been read.
    case Damage::FlipMiddle: sealed[kHeaderSize + kSealedChunk + 1000] = char(sealed[kHeaderSize + kSealedChunk + 1000] ^ 4); break;
    case Damage::FlipLast: sealed[sealed.size() - 1] = char(sealed[sealed.size() - 1] ^ 1); break;
    case Damage::HeaderOnly: sealed.truncate(kHeaderSize); break;
    case Damage::CutInChunk: sealed.truncate(kHeaderSize + kSealedChunk + 500); break;
    // Keeps the header and two whole chunks, 131158 bytes. Nothing that remains is altered, so the
    // refusal has to come from the missing final chunk.
    case Damage::CutAtChunk: sealed.truncate(kHeaderSize + 2 * kSealedChunk); break;
    case Damage::DropLastByte: sealed.chop(1); break;
    case Damage::TrailingByte: sealed.append('x'); break;
    // Index 1 is the first digit after the brace. It turns from 0 into 1, which gives a key of the
    // same shape and length.
    case Damage::WrongKey: key[1] = key[1] == u'0' ? u'1' : u'0'; break;
    case Damage::PlainFile: sealed = plain; break;
    case Damage::EmptyFile: sealed.clear(); break;
    }
    QVERIFY(WriteFileBytes(sealedPath, sealed));

    QCOMPARE(crypto.CheckFile(sealedPath, key).check, check);
    // First against a destination that exists and must keep its bytes, then against one that does
    // not exist and must not appear.
    QVERIFY(!crypto.CipherFile(sealedPath, destination, key, CCryptoInterface::Decipher));
    QCOMPARE(ReadFileBytes(destination), kOldDestination);
    QVERIFY(!crypto.CipherFile(sealedPath, fresh, key, CCryptoInterface::Decipher));
    QVERIFY(!QFile::exists(fresh));
    // Hidden files are listed as well, so a partly written temporary file left by either failed
    // call would fail the comparison.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left, QStringList({QStringLiteral("destination"), QStringLiteral("plain"), QStringLiteral("sealed")}));
}

void CipherTest::appendedSegmentsDecipherInOrder_data()
{
    QTest::addColumn<QList<qsizetype>>("sizes");
    constexpr qsizetype chunk = 64 * 1024;
    QTest::newRow("whole chunk, then short") << QList<qsizetype>{chunk, 5};
    QTest::newRow("short, then several chunks") << QList<qsizetype>{100, 3 * chunk + 100};
    // The first final chunk leaves one byte, then three, of the next magic in its block.
    QTest::newRow("one short of a chunk, empty, one byte") << QList<qsizetype>{chunk - 1, 0, 1};
    QTest::newRow("three short of a chunk, then short") << QList<qsizetype>{chunk - 3, 10};
    QTest::newRow("two whole chunks each, then short") << QList<qsizetype>{2 * chunk, 2 * chunk, 7};
}

// Joins separately enciphered files byte for byte and expects the result to decipher in one call
// to the joined plain bytes.
void CipherTest::appendedSegmentsDecipherInOrder()
{
    QFETCH(QList<qsizetype>, sizes);
    QTemporaryDir dir;
    CCryptoInterface crypto;
    QVERIFY(crypto.Init(kLibrary));
    QByteArray plain;
    QByteArray sealed;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        // Each begins with its own letter, so segments of one size differ.
        const QByteArray segment = randomBytes(sizes[i]).prepend(char('a' + i));
        // Both sides grow in step. If enciphering a segment failed, an empty array would be added
        // to the sealed side only, and the final comparison would fail.
        plain += segment;
        sealed += encipheredBytes(crypto, dir.path(), segment);
    }
    const QString sealedPath = dir.filePath(QStringLiteral("sealed"));
    const QString backPath = dir.filePath(QStringLiteral("back"));
    QVERIFY(WriteFileBytes(sealedPath, sealed));
    QCOMPARE(crypto.CheckFile(sealedPath, kCipherKey).check, CCryptoInterface::Check::Deciphers);
    QVERIFY(crypto.CipherFile(sealedPath, backPath, kCipherKey, CCryptoInterface::Decipher));
    QVERIFY(ReadFileBytes(backPath) == plain);
}

void CipherTest::appendedSegmentDamageFailsTheWhole_data()
{
    QTest::addColumn<SegmentDamage>("damage");
    QTest::newRow("flipped byte in the second") << SegmentDamage::FlipInSecond;
    QTest::newRow("flipped salt of the second") << SegmentDamage::FlipSecondSalt;
    QTest::newRow("flipped byte in the first's final chunk") << SegmentDamage::FlipFirstFinalChunk;
    QTest::newRow("second cut inside a chunk") << SegmentDamage::CutSecondInChunk;
    QTest::newRow("second cut to its header") << SegmentDamage::CutSecondToHeader;
    QTest::newRow("second's last byte missing") << SegmentDamage::SecondLastByteMissing;
    QTest::newRow("second under another key") << SegmentDamage::SecondUnderOtherKey;
    QTest::newRow("byte after the last") << SegmentDamage::TrailingByte;
    QTest::newRow("magic after the last") << SegmentDamage::TrailingMagic;
    QTest::newRow("header after the last") << SegmentDamage::TrailingHeader;
}

// Puts two enciphered files together with one fault and expects nothing to be deciphered, not even
// the part before the fault.
void CipherTest::appendedSegmentDamageFailsTheWhole()
{
    QFETCH(SegmentDamage, damage);
    QTemporaryDir dir;
    CCryptoInterface crypto;
    QVERIFY(crypto.Init(kLibrary));
    // The first holds a full chunk and a final one of 100 + 17 = 117 bytes. The second holds two
    // full chunks and a final one of 30 + 17 = 47 bytes.
    const QByteArray first = encipheredBytes(crypto, dir.path(), randomBytes(64 * 1024 + 100));
    QByteArray second = encipheredBytes(crypto, dir.path(), randomBytes(2 * 64 * 1024 + 30),
                                        damage == SegmentDamage::SecondUnderOtherKey ? CipherSettings::makeKey()
                                                                                     : kCipherKey);
    QByteArray trailing;
    QByteArray firstBytes = first;
    switch (damage) {
    case SegmentDamage::FlipInSecond: second[kHeaderSize + kSealedChunk + 9] = char(second[kHeaderSize + kSealedChunk + 9] ^ 2); break;
    case SegmentDamage::FlipSecondSalt: second[20] = char(second[20] ^ 0x40); break;
    // Fifty bytes from the end falls within the 117 bytes of the final chunk, so the first full
    // chunk stays good and the fault lies just before the second file begins.
    case SegmentDamage::FlipFirstFinalChunk: firstBytes[firstBytes.size() - 50] = char(firstBytes[firstBytes.size() - 50] ^ 1); break;
    case SegmentDamage::CutSecondInChunk: second.truncate(kHeaderSize + kSealedChunk + 700); break;
    case SegmentDamage::CutSecondToHeader: second.truncate(kHeaderSize); break;
    case SegmentDamage::SecondLastByteMissing: second.chop(1); break;
    case SegmentDamage::SecondUnderOtherKey: break;
    case SegmentDamage::TrailingByte: trailing = "x"; break;
    // Only one case runs, so the second file is undamaged here and lends its own first 8 bytes as
    // the start of a third file that never follows.
    case SegmentDamage::TrailingMagic: trailing = second.left(8); break;
    case SegmentDamage::TrailingHeader: trailing = second.left(kHeaderSize); break;
    }
    const QString sealedPath = dir.filePath(QStringLiteral("sealed"));
    const QString destination = dir.filePath(QStringLiteral("destination"));
    QVERIFY(WriteFileBytes(sealedPath, firstBytes + second + trailing));
    QVERIFY(WriteFileBytes(destination, kOldDestination));

    // In all rows but one the first file is intact and could be deciphered alone. The old
    // destination must survive even so, which means no output may reach it before the last byte
    // has been accepted.
    QVERIFY(!crypto.CipherFile(sealedPath, destination, kCipherKey, CCryptoInterface::Decipher));
    QCOMPARE(ReadFileBytes(destination), kOldDestination);
}

void CipherTest::missingSourceTouchesNothing()
{
    QTemporaryDir dir;
    const QString destination = dir.filePath(QStringLiteral("destination"));
    QVERIFY(WriteFileBytes(destination, kOldDestination));
    CCryptoInterface crypto;
    QVERIFY(crypto.Init(kLibrary));
    // Tried in both directions with a working library and a valid key, so the missing source is
    // the only cause of the failure.
    for (const int mode : {CCryptoInterface::Encipher, CCryptoInterface::Decipher})
        QVERIFY(!crypto.CipherFile(dir.filePath(QStringLiteral("missing")), destination, kCipherKey, mode));
    QCOMPARE(ReadFileBytes(destination), kOldDestination);
}

// A source the system gives no bytes of (a folder here, a bad block on a
// disk) is a read that failed, with its error, never a file that does not
// decipher.
void CipherTest::unreadSourceIsNoFileThatDoesNotDecipher()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("folder"));
    QVERIFY(QDir().mkpath(folder));
    CCryptoInterface crypto;
    QVERIFY(crypto.Init(kLibrary));
    // On Linux a folder can be opened for reading, but reading from it fails with EISDIR. That
    // gives a read error without needing a bad disk.
    QCOMPARE(crypto.CheckFile(folder, kCipherKey).check, CCryptoInterface::Check::ReadFailed);
    for (const int mode : {CCryptoInterface::Encipher, CCryptoInterface::Decipher}) {
        const CCryptoInterface::Ciphered ciphered =
            crypto.Cipher(folder, dir.filePath(QStringLiteral("out")), kCipherKey, mode);
        QCOMPARE(ciphered.result, CCryptoInterface::Result::ReadFailed);
        QCOMPARE(ciphered.error, EISDIR);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out"))));
    }
}

void CipherTest::failedReadOrWriteCarriesItsError_data()
{
    QTest::addColumn<Operation>("operation");
    // What the source and the destination are: "sealed" an enciphered file,
    // "plain" a plain one, "folder" a folder, "gone/out" a file in a folder
    // that is not there, "plain/out" a file in what is a file.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    // The errno value expected with the answer; 0 means the file was read without trouble and
    // refused for its content.
    QTest::addColumn<int>("error");

    QTest::newRow("encipher into a folder that is gone")
        << Operation::Encipher << u"plain"_s << u"gone/out"_s << ENOENT;
    QTest::newRow("decipher into a file's place of a folder")
        << Operation::Decipher << u"sealed"_s << u"plain/out"_s << ENOTDIR;
    QTest::newRow("decipher of a folder") << Operation::Decipher << u"folder"_s << u"out"_s << EISDIR;
    // Check and digest write no file, so their destination is empty and is not used.
    QTest::newRow("check of a folder") << Operation::Check << u"folder"_s << QString() << EISDIR;
    QTest::newRow("digest of a folder") << Operation::Digest << u"folder"_s << QString() << EISDIR;
    QTest::newRow("check under another key") << Operation::Check << u"other key"_s << QString() << 0;
}

// The library's error of the read or the write that failed comes back with
// its answer, whatever the calls made after it: it tells a full or failing
// disk from a file that does not decipher.
void CipherTest::failedReadOrWriteCarriesItsError()
{
    QFETCH(Operation, operation);
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(int, error);
    QTemporaryDir dir;
    const QString plainPath = dir.filePath(u"plain"_s);
    QVERIFY(WriteFileBytes(plainPath, "some plain text"));
    QVERIFY(QDir().mkpath(dir.filePath(u"folder"_s)));
    CCryptoInterface crypto;
    QVERIFY(crypto.Init(kLibrary));
    QVERIFY(crypto.CipherFile(plainPath, dir.filePath(u"sealed"_s), kCipherKey, CCryptoInterface::Encipher));
    // The same plain text under a different key. The file itself is whole and readable, so
    // checking it with kCipherKey has to give Refused and no error.
    QVERIFY(crypto.CipherFile(plainPath, dir.filePath(u"other key"_s), u"another key"_s, CCryptoInterface::Encipher));

    const QString from = dir.filePath(source);
    switch (operation) {
    case Operation::Encipher:
    case Operation::Decipher: {
        const int mode = operation == Operation::Encipher ? CCryptoInterface::Encipher : CCryptoInterface::Decipher;
        const CCryptoInterface::Ciphered ciphered = crypto.Cipher(from, dir.filePath(destination), kCipherKey, mode);
        // A source that cannot be read has a result of its own. The rows with a bad destination
        // read their source well and give Failed, and only the error number tells ENOENT from
        // ENOTDIR.
        QCOMPARE(ciphered.result, source == u"folder"_s ? CCryptoInterface::Result::ReadFailed
                                                        : CCryptoInterface::Result::Failed);
        QCOMPARE(ciphered.error, error);
        break;
    }
    case Operation::Check: {
        const CCryptoInterface::Checked checked = crypto.CheckFile(from, kCipherKey);
        QCOMPARE(checked.check, error ? CCryptoInterface::Check::ReadFailed : CCryptoInterface::Check::Refused);
        QCOMPARE(checked.error, error);
        break;
    }
    case Operation::Digest: {
        const CCryptoInterface::Digest digest = crypto.PlainDigest(from, kCipherKey);
        // A failed read must not pass for a digest: there are no bytes, and readFailed says why.
        QVERIFY(!digest.bytes);
        QVERIFY(digest.readFailed);
        QCOMPARE(digest.error, error);
        break;
    }
    }
    // In the ENOTDIR row this file stands where a folder would have to be; it must not be replaced
    // or removed to make room.
    QCOMPARE(ReadFileBytes(plainPath), QByteArray("some plain text"));
}

void CipherTest::initFailures_data()
{
    QTest::addColumn<QString>("library");
    QTest::newRow("not a library") << QStringLiteral("notalibrary.so");
    QTest::newRow("no entry point") << kNoEntryLibrary;
    QTest::newRow("missing file") << QStringLiteral("missing.so");
}

void CipherTest::initFailures()
{
    QFETCH(QString, library);
    QTemporaryDir dir;
    QVERIFY(WriteFileBytes(dir.filePath(QStringLiteral("notalibrary.so")), "just some text\n"));
    QVERIFY(WriteFileBytes(dir.filePath(QStringLiteral("source")), "data"));
    // Bare names are looked up in the temporary folder, where only notalibrary.so has been
    // written, so missing.so really is missing.
    const QString path = QFileInfo(library).isAbsolute() ? library : dir.filePath(library);

    CCryptoInterface crypto;
    QCOMPARE(crypto.errorText(), QString());
    // Has to come before Init. It hides the expected warning and also requires it: the test fails
    // if no matching message arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^cannot load component library ")));
    QVERIFY(!crypto.Init(path));
    QCOMPARE(crypto.errorText(), QStringLiteral("CreateDLL Failed"));
    // After a failed Init the object can still be called, but it must answer false and create no
    // output.
    QVERIFY(!crypto.CipherFile(dir.filePath(QStringLiteral("source")), dir.filePath(QStringLiteral("out")), kCipherKey,
                               CCryptoInterface::Encipher));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out"))));
}

void CipherTest::secondInitReplacesFirst()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source"));
    const QString out = dir.filePath(QStringLiteral("out"));
    QVERIFY(WriteFileBytes(source, "data"));
    CCryptoInterface crypto;
    QVERIFY(crypto.Init(kLibrary));
    QVERIFY(crypto.Init(kLibrary));
    QVERIFY(crypto.CipherFile(source, out, kCipherKey, CCryptoInterface::Encipher));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^cannot load component library ")));
    // The failed Init comes after two that worked. The refusal that follows shows that the earlier
    // library is no longer used once a later one fails to load.
    QVERIFY(!crypto.Init(kNoEntryLibrary));
    QVERIFY(!crypto.CipherFile(source, dir.filePath(QStringLiteral("again")), kCipherKey, CCryptoInterface::Encipher));
}

void CipherTest::unknownAcceptanceTextIsRefused()
{
    TestHome home;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source"));
    const QString out = dir.filePath(QStringLiteral("out"));
    QVERIFY(WriteFileBytes(source, "data"));
    // The text has to be stored before Init, which then fails on a library that loads in the other
    // tests.
    QVERIFY(Platform::Registry::setText(QStringLiteral("HKLM\\Software\\Moravel\\Taliro Pro\\Cipher"),
                                        QStringLiteral("AcceptanceText"),
                                        QStringLiteral("SOME_OTHER_CALLER_00000000_0000_0000_0000_000000000000_ACCEPT_X_H_")));
    CCryptoInterface crypto;
    QVERIFY(!crypto.Init(kLibrary));
    // The text stays empty here, unlike the "CreateDLL Failed" of a library that cannot be loaded,
    // so callers can tell the two failures apart.
    QCOMPARE(crypto.errorText(), QString());
    // The component is held but refuses to work for a caller it did not accept.
    QVERIFY(!crypto.CipherFile(source, out, kCipherKey, CCryptoInterface::Encipher));
    QVERIFY(!QFile::exists(out));
    QVERIFY(crypto.EncipherText(QStringLiteral("text"), kCipherKey).isEmpty());
}

void CipherTest::textRoundTrip_data()
{
    QTest::addColumn<QString>("plain");
    QTest::newRow("short, not ASCII") << QStringLiteral("relay.example.org:587 Grüße ✓");
    // Larger than the client's first guess of the room needed.
    QTest::newRow("16 MB") << QString(16 * 1024 * 1024, u'r');
}

void CipherTest::textRoundTrip()
{
    QFETCH(QString, plain);
    CCryptoInterface crypto;
    QVERIFY(crypto.Init(kLibrary));
    const QString sealed = crypto.EncipherText(plain, kCipherKey);
    QVERIFY(!sealed.isEmpty());
    // Looks for the first 16 characters only, "relay.example.or" in the first row, which is enough
    // to show plain text passing through.
    QVERIFY(!sealed.contains(plain.left(16)));
    QString back;
    QVERIFY(crypto.DecipherText(sealed, kCipherKey, 0, back));
    QVERIFY(back == plain);
}

void CipherTest::textRefusals()
{
    CCryptoInterface crypto;
    // Starts with content so that the next call, made before Init, has to clear it; a failed call
    // must not leave an older result behind.
    QString back = QStringLiteral("stale");
    QVERIFY(!crypto.DecipherText(QStringLiteral("text"), kCipherKey, 0, back));
    QVERIFY(back.isEmpty());
    QVERIFY(crypto.Init(kLibrary));
    const QString sealed = crypto.EncipherText(QStringLiteral("account"), kCipherKey);
    QString tampered = sealed;
    // An A becomes a B and anything else becomes an A, so the character changes whatever it was.
    // The sealed text must be at least 71 characters long for index 70 to exist.
    tampered[70] = tampered[70] == u'A' ? u'B' : u'A';
    const QString otherKey = CipherSettings::makeKey();
    QVERIFY(!crypto.DecipherText(sealed, otherKey, 0, back));
    QVERIFY(!crypto.DecipherText(tampered, kCipherKey, 0, back));
    QVERIFY(!crypto.DecipherText(QStringLiteral("not base64 at all!"), kCipherKey, 0, back));
    // Right key and untouched text: only the third argument differs from the 0 that works in
    // textRoundTrip, and that alone is enough for a refusal.
    QVERIFY(!crypto.DecipherText(sealed, kCipherKey, 1, back));
    QVERIFY(back.isEmpty());
}

void CipherTest::fileExists_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");
    QTest::newRow("empty path") << QString() << false;
    QTest::newRow("file") << QStringLiteral("file") << true;
    QTest::newRow("folder") << QStringLiteral("folder") << true;
    QTest::newRow("missing") << QStringLiteral("missing") << false;
    QTest::newRow("question mark, though it exists") << QStringLiteral("what?") << false;
}

void CipherTest::fileExists()
{
    QFETCH(QString, name);
    QFETCH(bool, exists);
    QTemporaryDir dir;
    QVERIFY(WriteFileBytes(dir.filePath(QStringLiteral("file")), "x"));
    // This file is really created, so the expected false comes from the question mark in the name
    // and not from a missing file.
    QVERIFY(WriteFileBytes(dir.filePath(QStringLiteral("what?")), "x"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    // The empty name is passed on as it is, because filePath of an empty name gives the temporary
    // folder itself, which exists.
    QCOMPARE(CCryptoInterface::FileExists(name.isEmpty() ? name : dir.filePath(name)), exists);
}

void CipherTest::randomNameShape()
{
    const QRegularExpression five(QStringLiteral("^[0-9A-F]+-[0-9A-F]+-[0-9A-F]+-[0-9A-F]+-[0-9A-F]+$"));
    const QString first = CCryptoInterface::MakeRandomName(5);
    QVERIFY2(five.match(first).hasMatch(), qPrintable(first));
    // Two calls in a row must differ, so a fixed name of the right shape would not pass.
    QVERIFY(CCryptoInterface::MakeRandomName(5) != first);
    const QRegularExpression two(QStringLiteral("^[0-9A-F]+-[0-9A-F]+$"));
    // Asking for 0 groups still gives two, so a caller does not get an empty name.
    QVERIFY(two.match(CCryptoInterface::MakeRandomName(0)).hasMatch());
}

void CipherTest::emptyKeyEnciphersNothing()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source"));
    const QString out = dir.filePath(QStringLiteral("out"));
    QVERIFY(WriteFileBytes(source, "plain data"));
    QVERIFY(WriteFileBytes(out, kOldDestination));
    CCryptoInterface crypto;
    QVERIFY(crypto.Init(kLibrary));
    // The library is loaded and the source exists, so the empty key is the only reason to refuse.
    // The old destination must be left alone.
    QVERIFY(!crypto.CipherFile(source, out, QString(), CCryptoInterface::Encipher));
    QCOMPARE(ReadFileBytes(out), kOldDestination);
    QVERIFY(crypto.EncipherText(QStringLiteral("text"), QString()).isEmpty());
}

// The moc output is included after the class because Q_OBJECT is used in a source file, not a
// header; without it the class would lack its meta-object code and the program would not link.
TALIRO_TEST_GUILESS_MAIN(CipherTest)
#include "tst_cipher.moc"
