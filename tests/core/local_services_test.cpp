/*
 * Exercises the services that keep small local state: application paths, the diagnostics log, the
 * memory report, stored preferences and the clean-exit marker. Nearly all of them run against real
 * files in a temporary folder, because permissions, links and pipes behave as they do only on a
 * real file system. A recurring rule is that a local storage failure must not disturb the caller:
 * log lines are dropped, preferences fall back to empty and a missing marker is ignored.
 * Asynchronous calls are finished with QCoro::waitFor before their results are checked.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "base/log.h"
#include "base/manual_clock.h"
#include "services/app_paths.h"
#include "services/crashlytics_service.h"
#include "services/diagnostics_log.h"
#include "services/local_prefs.h"
#include "services/memory_probe.h"
#include "services/preferences_store.h"
#include "storage/in_memory_key_value_store.h"

namespace {

// A file that cannot be opened gives the same empty result as an empty file, so callers compare
// against text that is not empty.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Uses lstat, so a symbolic link reports its own mode and not its target's. Failure gives 0, which
// matches none of the modes expected here.
mode_t modeOf(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return 0;
    // Keeps the nine permission bits and drops the file type, so that the result compares directly
    // with values such as 0600.
    return info.st_mode & 0777;
}

// --- Paths -------------------------------------------------------------------------------------

TEST(AppPaths, diagnosticsLiveInTheUsersOwnStateFolder) {
    // The log follows the state folder and the support files follow the data folder. A relative
    // XDG value would depend on the current directory, so it is treated as unset.
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> vars;
        const char* log;
        const char* support;
    } cases[] = {
        {"XDG folders",
         {{"HOME", "/home/u"}, {"XDG_STATE_HOME", "/s"}, {"XDG_DATA_HOME", "/d"}},
         "/s/virnak/virnak_diag.log",
         "/d/virnak"},
        {"defaults under HOME",
         {{"HOME", "/home/u"}},
         "/home/u/.local/state/virnak/virnak_diag.log",
         "/home/u/.local/share/virnak"},
        {"relative XDG values are ignored",
         {{"HOME", "/home/u"}, {"XDG_STATE_HOME", "tmp"}, {"XDG_DATA_HOME", "x"}},
         "/home/u/.local/state/virnak/virnak_diag.log",
         "/home/u/.local/share/virnak"},
    };
    for (const auto& c : cases) {
        QProcessEnvironment env;
        for (const auto& [k, v] : c.vars) env.insert(k, v);
        EXPECT_EQ(core::diagnosticsLogPath(env), c.log) << c.name;
        EXPECT_EQ(core::appSupportDir(env), c.support) << c.name;
    }
}

// --- Diagnostics log ---------------------------------------------------------------------------

TEST(DiagnosticsLog, lineFormatIsLocalTimeWithMilliseconds) {
    // Milliseconds are padded to three digits: 89 becomes .089, since .89 would read as 890.
    const QDateTime time(QDate(2026, 3, 4), QTime(5, 6, 7, 89), Qt::LocalTime);
    EXPECT_EQ(core::DiagnosticsLog::formatLine(time, "hello"), "2026-03-04T05:06:07.089 hello\n");
    // A whole second still prints .000, which keeps all timestamps the same width. The text is not
    // ASCII, to show that it passes through unchanged.
    const QDateTime whole(QDate(2026, 12, 31), QTime(23, 59, 59, 0), Qt::LocalTime);
    EXPECT_EQ(core::DiagnosticsLog::formatLine(whole, QString::fromUtf8("음성 인식")),
              QString::fromUtf8("2026-12-31T23:59:59.000 음성 인식\n"));
}

class DiagnosticsLogTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    base::ManualClock clock;
    // None of the folders in this path exist at first, so an append has to create three levels.
    QString path() const { return dir.filePath("state/deeper/virnak/virnak_diag.log"); }
};

TEST_F(DiagnosticsLogTest, createsItsFoldersAndAppendsInOrder) {
    const core::DiagnosticsLog log(path(), clock);
    log.append("first");
    clock.advance(1500);
    log.append("second");
    // The last line also ends in a newline, and without SkipEmptyParts the split would give an
    // empty third entry.
    const QStringList lines = QString::fromUtf8(readAll(path())).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    static const QRegularExpression pattern(
        "^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}\\.\\d{3} (first|second)$");
    EXPECT_TRUE(pattern.match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(" first"));
    EXPECT_TRUE(lines[1].endsWith(" second"));

    // A second log on the same path while the first still exists; the count of three newlines
    // shows that the two earlier lines survived.
    const core::DiagnosticsLog reopened(path(), clock);  // never truncated
    reopened.append("third");
    EXPECT_EQ(QString::fromUtf8(readAll(path())).count('\n'), 3);
}

TEST_F(DiagnosticsLogTest, fileAndNewFoldersAreTheOwnersOnly) {
    core::DiagnosticsLog(path(), clock).append("x");
    EXPECT_EQ(modeOf(path()), 0600u);
    EXPECT_EQ(modeOf(dir.filePath("state/deeper/virnak")), 0700u);
    // The topmost new folder is checked as well as the innermost one, so restricting only the last
    // level would not pass.
    EXPECT_EQ(modeOf(dir.filePath("state")), 0700u);
}

TEST_F(DiagnosticsLogTest, refusesASymbolicLinkInItsPlace) {
    const QString target = dir.filePath("victim.txt");
    {
        QFile victim(target);
        ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
        victim.write("untouched\n");
    }
    // Made here so that the append gets as far as the link instead of failing on a missing folder.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path()).absolutePath()));
    ASSERT_TRUE(QFile::link(target, path()));
    core::DiagnosticsLog(path(), clock).append("must not land in the target");
    EXPECT_EQ(readAll(target), "untouched\n");
    // The link must still be there: replacing it with a regular file is not an accepted outcome
    // either.
    EXPECT_TRUE(QFileInfo(path()).isSymLink());

    // A dangling link is not followed to create its target either.
    const QString dangling = dir.filePath("dangling.log");
    // Opening a path with permission to create follows a dangling link and creates its target, so
    // leaving an existing target untouched would not be enough.
    ASSERT_TRUE(QFile::link(dir.filePath("created-through-link"), dangling));
    core::DiagnosticsLog(dangling, clock).append("x");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("created-through-link")));
}

TEST_F(DiagnosticsLogTest, aFolderThatCannotBeMadeLosesTheLineSilently) {
    {
        // A plain file where a folder is needed makes creating anything below it fail, whatever
        // rights the test runs with.
        QFile blocker(dir.filePath("blocker"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    core::DiagnosticsLog(dir.filePath("blocker/virnak/virnak_diag.log"), clock).append("lost");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("blocker/virnak")));

    // Opening a pipe for writing normally blocks until a reader appears, and there is none here,
    // so a log that opened it that way would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo.log")).constData(), 0600), 0);
    core::DiagnosticsLog(dir.filePath("fifo.log"), clock).append("not into a pipe");  // returns, never blocks
}

// --- Memory report -----------------------------------------------------------------------------

TEST(MemoryReport, residentSizeInRoundedMebibytes) {
    const struct {
        std::int64_t bytes;
        const char* line;
    } cases[] = {
        {1572864, "rss=2MB avail=n/a"},  // 1.5 MiB rounds up
        {1572863, "rss=1MB avail=n/a"}, {0, "rss=0MB avail=n/a"},
        {524288, "rss=1MB avail=n/a"},  {-1, "rss=n/a avail=n/a"},
    };
    for (const auto& c : cases) EXPECT_EQ(core::memoryReportFor(c.bytes), c.line) << c.bytes;
    // The live reading differs from run to run, so only its sign and the shape of the report are
    // checked.
    EXPECT_GT(core::currentRssBytes(), 0);
    EXPECT_TRUE(QRegularExpression("^rss=\\d+MB avail=n/a$").match(core::memoryReport()).hasMatch());
}

// --- Preferences -------------------------------------------------------------------------------

TEST(PreferencesStore, keepsValuesAcrossReopening) {
    QTemporaryDir dir;
    // The support folder does not exist yet, so the store has to create it.
    const QString path = dir.filePath("support/preferences.json");
    QString error;
    {
        // This store goes out of scope before the file is opened again, so the later reads depend
        // on what reached the disk and not on values held in memory.
        auto store = core::PreferencesStore::open(path, &error);
        ASSERT_NE(store, nullptr) << error.toStdString();
        EXPECT_EQ(QCoro::waitFor(store->read("k")), std::nullopt);
        EXPECT_TRUE(QCoro::waitFor(store->write("k", QString::fromUtf8("값"))));
        EXPECT_TRUE(QCoro::waitFor(store->write("gone", "x")));
        EXPECT_TRUE(QCoro::waitFor(store->remove("gone")));
    }
    auto store = core::PreferencesStore::open(path, &error);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(QCoro::waitFor(store->read("k")), QString::fromUtf8("값"));
    EXPECT_EQ(QCoro::waitFor(store->read("gone")), std::nullopt);
}

TEST(PreferencesStore, aMalformedOrOversizedFileStartsEmptyAndIsReplaced) {
    // A well-formed object just past the size bound: its value is not read.
    QByteArray oversized = "{\"last_played_character_id\": \"c1\"}";
    // The blanks go in after the opening brace, where JSON allows them. Adding kMaxFileBytes + 1 -
    // size blanks to size bytes gives exactly one byte over the bound, so size is the only reason
    // to reject it.
    oversized.insert(1, QByteArray(core::PreferencesStore::kMaxFileBytes + 1 - oversized.size(), ' '));
    for (const QByteArray& contents : {QByteArray("{\"last_played_character_id\": "), oversized}) {
        SCOPED_TRACE(contents.size());
        QTemporaryDir dir;
        const QString path = dir.filePath("preferences.json");
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        QString error;
        auto store = core::PreferencesStore::open(path, &error);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(QCoro::waitFor(store->read("last_played_character_id")), std::nullopt);
        EXPECT_TRUE(QCoro::waitFor(store->write("a", "b")));
        // Compared byte for byte: the next write replaces the bad contents completely and leaves
        // nothing of the old entry or its padding.
        EXPECT_EQ(readAll(path), "{\"a\":\"b\"}");
    }
}

TEST(PreferencesStore, anUnusableFolderFailsToOpen) {
    QTemporaryDir dir;
    {
        QFile blocker(dir.filePath("blocker"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    // Opening is the one step that reports failure to its caller, as a null store together with a
    // text that says why.
    QString error;
    EXPECT_EQ(core::PreferencesStore::open(dir.filePath("blocker/preferences.json"), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
}

// The value is loaded from the store by init() and answered from memory afterwards, so the getter
// needs no waiting.
TEST(LocalPrefs, remembersTheLastPlayedCharacter) {
    storage::InMemoryKeyValueStore store;
    QCoro::waitFor(store.write("last_played_character_id", "c-41"));
    core::LocalPrefs prefs([&]() -> QCoro::Task<core::PreferencesOpen> {
        co_return core::PreferencesOpen{&store, {}};
    });
    EXPECT_EQ(prefs.lastPlayedCharacterId(), std::nullopt);  // before init
    QCoro::waitFor(prefs.init());
    EXPECT_EQ(prefs.lastPlayedCharacterId(), "c-41");
    prefs.setLastPlayedCharacterId("c-42");
    EXPECT_EQ(prefs.lastPlayedCharacterId(), "c-42");
    // Setting also passes the value on to the store, so it would be found again at the next start.
    EXPECT_EQ(store.contents().value("last_played_character_id"), "c-42");
}

TEST(LocalPrefs, withoutAStoreReadsNoneAndDropsWrites) {
    base::LogCapture capture;
    // Simulates a store that failed to open: no pointer, only the reason, which init() is expected
    // to log once.
    core::LocalPrefs prefs([]() -> QCoro::Task<core::PreferencesOpen> {
        co_return core::PreferencesOpen{nullptr, QStringLiteral("disk on fire")};
    });
    QCoro::waitFor(prefs.init());
    EXPECT_EQ(
        capture.matching(QString::fromUtf8("LocalPrefs init 실패(기본값으로 동작): disk on fire")).size(), 1);
    prefs.setLastPlayedCharacterId("c-1");
    // The write is dropped altogether. Not even the copy in memory changes, so the getter does not
    // report a value that would be gone after a restart.
    EXPECT_EQ(prefs.lastPlayedCharacterId(), std::nullopt);
}

// --- Clean-exit marker -------------------------------------------------------------------------

TEST(CrashlyticsService, cleanExitRemovesTheMarker) {
    QTemporaryDir dir;
    int asked = 0;
    // The folder comes from a callback, and counting its calls shows whether the path is worked
    // out again on later use.
    core::CrashlyticsService service([&] {
        ++asked;
        return dir.path();
    });
    const QString marker = dir.filePath("virnak_session_heartbeat.json");
    EXPECT_EQ(service.markerPath(), marker);
    {
        // Opening for writing is enough to create the marker; it stays empty, since removal
        // depends on its presence and not its contents.
        QFile file(marker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    service.markCleanExit();
    EXPECT_FALSE(QFileInfo::exists(marker));
    service.markCleanExit();  // nothing to remove: ignored
    EXPECT_EQ(asked, 1);      // the path is worked out once
}

}  // namespace
