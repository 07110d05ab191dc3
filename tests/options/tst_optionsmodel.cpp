#include "app/shell/CBrowserApp.h"
#include "core/options/COptionsModel.h"
#include "core/program/CRegistry.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/XmlLine.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <set>

using namespace Qt::StringLiterals;

namespace {

// Set in the environment of the second start.
const char SecondStartVariable[] = "TALIRO_TEST_SECOND_START";

// What the first start changed, one section a record, for the second.
QString ExpectedFile()
{
    return qEnvironmentVariable("TALIRO_HOME") + u"/expected-options"_s;
}

// The lines of the record's section in its database, trimmed.
QStringList StoredSection(const COptionsRecord &record)
{
    QStringList lines;
    bool inside = false;
    for (const QString &raw : GetDatabase(record.GetDatabaseType())->GetList()) {
        const QString line = raw.trimmed();
        if (!inside) {
            inside = line.startsWith(record.GetBeginTag());
            continue;
        }
        if (line.startsWith(record.GetEndTag()))
            break;
        lines << line;
    }
    return lines;
}

// The record's section as the record holds it now.
QStringList SectionOf(COptionsRecord &record)
{
    return record.Save() ? StoredSection(record) : QStringList{u"not saved: "_s + record.LastError()};
}

// Turns the first flag of the record's section in its database the other
// way; false when the section has none.
bool FlipFirstFlag(const COptionsRecord &record)
{
    static const QRegularExpression flag(u"=\"(true|false)\""_s);
    bool inside = false;
    for (QString &line : GetDatabase(record.GetDatabaseType())->GetList()) {
        const QString trimmed = line.trimmed();
        if (!inside) {
            inside = trimmed.startsWith(record.GetBeginTag());
            continue;
        }
        if (trimmed.startsWith(record.GetEndTag()))
            return false;
        const QRegularExpressionMatch match = flag.match(line);
        if (!match.hasMatch())
            continue;
        const bool on = match.captured(1) == u"true"_s;
        line.replace(match.capturedStart(1), match.capturedLength(1), on ? u"false"_s : u"true"_s);
        return true;
    }
    return false;
}

bool LoadData()
{
    CRegistry::LoadPaths();
    return Databases().InitDatabases() && CRegistry::LoadEnvironment(CBrowserApp::LoadStartOptions());
}

} // namespace

// The options model's one list: each record in it is changed, committed and
// saved by the model, and a second start of the program in a fresh process
// on the same data folder finds every change; each record the model keeps
// at its defaults has them there, whatever its stored section says. Nothing
// here names a record: a record added to the model is taken without a line
// more.
class OptionsModelTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyOptionsSectionHasARecord();
    void everyRecordSurvivesARestart();

private:
    std::unique_ptr<TestHome> m_home;
};

void OptionsModelTest::initTestCase()
{
    m_home = std::make_unique<TestHome>();
    QVERIFY(LoadData());
}

// Each options section the databases hold is a record's in the list.
void OptionsModelTest::everyOptionsSectionHasARecord()
{
    QStringList tags;
    COptionsModel &model = GetOptionsModel();
    for (const std::vector<COptionsRecord *> &records : {model.Records(), model.Unstored()}) {
        for (const COptionsRecord *record : records)
            tags << record->GetBeginTag();
    }
    for (int type = CDatabaseManager::Gui; type <= CDatabaseManager::Url; ++type) {
        const XmlObj::Lines *database = GetDatabase(type);
        if (!database)
            continue;
        for (const QString &raw : database->GetList()) {
            const QString line = raw.trimmed();
            if (line.startsWith(u"<options_"_s))
                QVERIFY2(tags.contains(line), qPrintable(line + u" has no record in the options model"_s));
        }
    }
}

void OptionsModelTest::everyRecordSurvivesARestart()
{
    COptionsModel &model = GetOptionsModel();
    QStringList expected;
    for (COptionsRecord *record : model.Records()) {
        const QString name = record->GetBeginTag();
        const QStringList before = SectionOf(*record);
        QVERIFY2(FlipFirstFlag(*record), qPrintable(name + u" has no flag to change"_s));
        QVERIFY2(record->Load(), qPrintable(record->LastError()));
        QSignalSpy changed(record->Notifier(), &COptionsNotifier::changed);
        QVERIFY(model.Commit(*record));
        QCOMPARE(changed.count(), 1);
        const QStringList after = StoredSection(*record);
        QVERIFY2(after != before, qPrintable(name + u" kept its values"_s));
        expected << after.join(u'\n');
    }
    QVERIFY(model.SaveAll());
    // The records kept at their defaults: a section of theirs that differs,
    // written after the save-all, is not read by the next start.
    std::set<int> databases;
    for (COptionsRecord *record : model.Unstored()) {
        const QString name = record->GetBeginTag();
        const QStringList defaults = SectionOf(*record);
        QVERIFY2(FlipFirstFlag(*record), qPrintable(name + u" has no flag to change"_s));
        QVERIFY2(StoredSection(*record) != defaults, qPrintable(name));
        expected << defaults.join(u'\n');
        databases.insert(record->GetDatabaseType());
    }
    for (const int database : databases)
        QVERIFY(SaveDatabase(database, true));
    QFile file(ExpectedFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QDataStream stream(&file);
    stream << expected;
    file.close();

    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(SecondStartVariable), u"1"_s);
    second.setProcessEnvironment(environment);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(QCoreApplication::applicationFilePath(), TestProgram::Arguments({}));
    QVERIFY(second.waitForStarted());
    QVERIFY(second.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(second.readAll());
    QVERIFY2(second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0, qPrintable(output));
    QVERIFY2(output.contains(u"Totals: "_s) && !output.contains(u"FAIL!"_s), qPrintable(output));
}

// The second start: the program's start-up load on the data folder the
// first process left.
class OptionsModelSecondStart : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void recordAfterRestart_data();
    void recordAfterRestart();
};

void OptionsModelSecondStart::initTestCase()
{
    QVERIFY(LoadData());
}

void OptionsModelSecondStart::recordAfterRestart_data()
{
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("changed");
    QFile file(ExpectedFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList expected;
    QDataStream stream(&file);
    stream >> expected;
    COptionsModel &model = GetOptionsModel();
    std::vector<COptionsRecord *> records = model.Records();
    const std::vector<COptionsRecord *> unstored = model.Unstored();
    records.insert(records.end(), unstored.begin(), unstored.end());
    QCOMPARE(qsizetype(records.size()), expected.size());
    for (size_t i = 0; i < records.size(); ++i) {
        QTest::newRow(qPrintable(records[i]->GetBeginTag()))
            << SectionOf(*records[i]).join(u'\n') << expected.at(qsizetype(i));
    }
}

void OptionsModelSecondStart::recordAfterRestart()
{
    QFETCH(QString, found);
    QFETCH(QString, changed);
    QCOMPARE(found, changed);
}

static int optionsModelMain(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    if (qEnvironmentVariableIsSet(SecondStartVariable)) {
        OptionsModelSecondStart second;
        return QTest::qExec(&second, argc, argv);
    }
    OptionsModelTest first;
    return QTest::qExec(&first, argc, argv);
}
TALIRO_TEST_REGISTER(optionsModelMain)

#include "tst_optionsmodel.moc"
