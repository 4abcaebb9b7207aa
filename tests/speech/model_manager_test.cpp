// The synthesizer's model manager against the web host peer, and the speech settings.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>

#include "services/voice/tovan/tovan_model_manager.h"
#include "services/voice/tovan/tovan_settings.h"
#include "storage/in_memory_key_value_store.h"
#include "support/speech_test_support.h"

using namespace speech_test;
using voice::TovanModelManager;
using voice::TovanModelStatus;

namespace {

// Serves as the key for injected faults and as the path fileRequests() leaves out, so it has to be
// the exact path the manager asks for.
const QString kManifestPath = QStringLiteral("/models/tovan/manifest.json");

// GoogleTest builds a new fixture for each test, so the web host and the support folder start
// afresh. Within one test, managers share both, and a second manager finds on disk what the first
// one left.
class ModelManagerTest : public ::testing::Test {
protected:
    std::unique_ptr<TovanModelManager> makeManager(voice::ModelFilePin manifestPin = standinManifestPin()) {
        return std::make_unique<TovanModelManager>(
            host.network, host.scheduler,
            TovanModelManager::Config{QUrl(host.peer.baseUrl()), host.supportDir(), manifestPin, 10'000});
    }
    // Counts requests, not distinct files: a file asked for twice counts twice. Zero still allows
    // a request for the manifest, which is why tests that care about that one look at
    // requestsFor(kManifestPath).
    int fileRequests() const {
        int count = 0;
        for (const auto& request : host.peer.requests())
            if (request.path != kManifestPath) ++count;
        return count;
    }

    WebHostFixture host;
};

TEST_F(ModelManagerTest, freshDownloadFillsTheVersionFolderAndReportsProgress) {
    serveStandinSynthesizer(host.peer);
    auto manager = makeManager();
    std::vector<double> progress;
    // Listening starts before ensureModel() runs, so the first values are recorded too.
    auto subscription = manager->progress().listen([&](const double& value) { progress.push_back(value); });
    runTask(manager->ensureModel());
    ASSERT_TRUE(manager->ready());
    // The last folder is the manifest's own version, "v1", which is why the parser has to refuse a
    // version that is a path.
    EXPECT_EQ(manager->modelDir(), QDir(host.supportDir()).filePath("tovan/v1"));
    EXPECT_EQ(manager->modelFiles()->sha256ByName.size(), 7);
    EXPECT_EQ(fileRequests(), 7);
    // A single value would pass the sorted check without showing any progress, and back() needs a
    // list that is not empty.
    ASSERT_GE(progress.size(), 2u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    for (const QString& name : voice::TovanModelFiles::requiredNames())
        EXPECT_FALSE(QFileInfo::exists(*manager->modelDir() + "/" + name + ".partial"));
}

// The manager asks only a web host the deployment may use, and an answer that points elsewhere (here
// another origin on this machine serving the same files) is not followed, for the manifest or a file.
TEST_F(ModelManagerTest, aRefusedWebHostIsNotAskedAndNoRedirectLeadsElsewhere) {
    // This peer serves the very files the pin and the manifest describe. A redirect that was
    // followed would therefore end in a ready manager, and no digest check could hide it.
    testpeers::WebHostPeer elsewhere;
    ASSERT_TRUE(elsewhere.listen());
    serveStandinSynthesizer(elsewhere);
    serveStandinSynthesizer(host.peer);
    const QString away = QStringLiteral("http://localhost:%1").arg(elsewhere.port());
    const QString fileInVersion = QStringLiteral("/models/tovan/v1/tts.json");
    // The rows run in order against one host and one support folder. The manifest's redirect is
    // spent on a single request, so the last row gets the real manifest again and fails at
    // tts.json, as its error text expects.
    const struct {
        const char* name;
        QUrl base;
        std::function<void()> arrange;
        const char* error;
    } cases[] = {
        {"plain http far away", QUrl("http://www.example.com/files"), {}, "plain http only on a loopback host, not www.example.com"},
        {"no web host", QUrl(), {}, "no usable web host"},
        {"manifest redirected", QUrl(host.peer.baseUrl()),
         [&] { host.peer.inject(kManifestPath, {testpeers::WebHostFault::Kind::redirect, 0, 0, 1, {}, away + kManifestPath}); },
         "manifest HTTP 302"},
        {"model file redirected", QUrl(host.peer.baseUrl()),
         [&] { host.peer.inject(fileInVersion, {testpeers::WebHostFault::Kind::redirect, 0, 0, 1, {}, away + fileInVersion}); },
         "tts.json model download HTTP 302"},
    };
    for (const auto& c : cases) {
        // The first two rows arrange nothing, and calling an empty std::function throws.
        if (c.arrange) c.arrange();
        // Built directly because makeManager() always uses the peer's own address, while here the
        // base is what varies.
        TovanModelManager manager(host.network, host.scheduler, {c.base, host.supportDir(), standinManifestPin(), 10'000});
        runTask(manager.ensureModel());
        EXPECT_EQ(manager.status().value(), TovanModelStatus::error) << c.name;
        EXPECT_TRUE(manager.error().contains(QString::fromLatin1(c.error))) << c.name << ": " << manager.error().toStdString();
        EXPECT_FALSE(manager.ready()) << c.name;
        // The list is not cleared between rows, so a stray request from an earlier row would show
        // here as well.
        EXPECT_TRUE(elsewhere.requests().isEmpty()) << c.name;
    }
}

TEST_F(ModelManagerTest, completeCacheIsReadyWithoutDownloadsAndWithoutTouchingProgress) {
    serveStandinSynthesizer(host.peer);
    // The temporary manager lives until the end of the full expression, so it outlasts the run
    // that fills the folder.
    runTask(makeManager()->ensureModel());
    host.peer.clearRequests();

    // A new manager remembers nothing of the first run, so it can become ready only from the files
    // on disk.
    auto manager = makeManager();
    runTask(manager->ensureModel());
    EXPECT_TRUE(manager->ready());
    EXPECT_EQ(fileRequests(), 0);
    // Still the starting value: a run that has nothing to fetch does not jump to 1.0.
    EXPECT_DOUBLE_EQ(manager->progress().value(), 0.0);
}

TEST_F(ModelManagerTest, corruptFileIsDeletedAndTheNextRunFetchesOnlyWhatIsMissing) {
    serveStandinSynthesizer(host.peer);
    // The bytes sent do not fit the digest in the manifest. The fault is spent on the first run,
    // so the second run gets the real file.
    host.peer.inject("/models/tovan/v1/vocoder.int8.onnx", {testpeers::WebHostFault::Kind::wrongBytes});
    auto manager = makeManager();
    runTask(manager->ensureModel());
    EXPECT_EQ(manager->status().value(), TovanModelStatus::error);
    EXPECT_FALSE(manager->ready());
    EXPECT_FALSE(QFileInfo::exists(QDir(host.supportDir()).filePath("tovan/v1/vocoder.int8.onnx")));

    host.peer.clearRequests();
    runTask(manager->ensureModel());
    EXPECT_TRUE(manager->ready());
    // Files are fetched one after another and the run stops at the first failure. The three before
    // the vocoder were kept, which leaves 7 - 3 = 4 to fetch.
    EXPECT_EQ(fileRequests(), 4);  // the vocoder and the three files after it
}

// Nothing is served here, so the run fails at its first request, the one for the manifest.
TEST_F(ModelManagerTest, manifestRefusedStatusSetsError) {
    auto manager = makeManager();
    runTask(manager->ensureModel());
    EXPECT_EQ(manager->status().value(), TovanModelStatus::error);
}

// A manifest of the web host's own choosing: made-up files with their own digests.
QByteArray madeUpFile(const QString& name) { return "made up " + name.toUtf8(); }

// The manifest is sound in itself: it lists the required names, and its digests and sizes fit the
// files served, so nothing but the pin can refuse it. Repeated calls give the same bytes, because
// QJsonObject keeps its keys sorted; the pins computed from a separate call rely on that.
QByteArray madeUpManifest() {
    QJsonArray files;
    for (const QString& name : voice::TovanModelFiles::requiredNames())
        files.append(QJsonObject{{"name", name}, {"sha256", sha256Hex(madeUpFile(name))}, {"size", madeUpFile(name).size()}});
    return QJsonDocument(QJsonObject{{"version", "evil-1"}, {"files", files}}).toJson(QJsonDocument::Compact);
}

// The deployment decides which synthesizer files load: a manifest the web host serves is used only
// when it matches the deployment's pin. Nothing is fetched or written otherwise, and the error says why.
struct PinCase {
    // Becomes the end of the test's name, so it must be unique in the suite and made of letters,
    // digits or underscores.
    const char* name;
    voice::ModelFilePin pin;
    const char* error;
};

class ManifestPinTest : public ModelManagerTest, public ::testing::WithParamInterface<PinCase> {};

TEST_P(ManifestPinTest, aManifestOtherThanThePinnedOneIsRefusedBeforeAnyFileIsFetchedOrWritten) {
    // The files are really there to be had, so a manager that took this manifest would go on to
    // fetch and write them.
    for (const QString& name : voice::TovanModelFiles::requiredNames())
        host.peer.serve("/models/tovan/evil-1/" + name, madeUpFile(name));
    host.peer.serve(kManifestPath, madeUpManifest());
    auto manager = makeManager(GetParam().pin);
    runTask(manager->ensureModel());
    EXPECT_EQ(manager->status().value(), TovanModelStatus::error);
    EXPECT_FALSE(manager->ready());
    EXPECT_EQ(manager->error(), QString::fromUtf8(GetParam().error));
    EXPECT_EQ(fileRequests(), 0);
    EXPECT_FALSE(QDir(host.supportDir() + "/tovan").exists());
    // Without a pin there is nothing to check a manifest against, so none is asked for.
    EXPECT_EQ(host.peer.requestsFor(kManifestPath).size(), GetParam().pin.sha256.isEmpty() ? 0 : 1);
}

// The three rows are no pin, a pin with a foreign digest, and a pin with the right digest whose
// size is one byte more than is served. The last shows that a matching digest does not make up for
// a wrong size.
INSTANTIATE_TEST_SUITE_P(
    Pins, ManifestPinTest,
    ::testing::Values(
        PinCase{"noPinInTheDeployment", {}, "the deployment pins no speech model manifest"},
        PinCase{"pinOfAnotherManifest", standinManifestPin(), "manifest does not match its pin in the deployment"},
        PinCase{"rightDigestWrongSize", {pinOf(madeUpManifest()).size + 1, pinOf(madeUpManifest()).sha256},
                "manifest does not match its pin in the deployment"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModelManagerTest, aDigestPinnedInUpperCaseMatchesAndAnErrorClearsOnTheNextRun) {
    serveStandinSynthesizer(host.peer);
    // The first run fails before any digest is compared, so it is the second run that checks the
    // upper-case pin.
    host.peer.inject(kManifestPath, {testpeers::WebHostFault::Kind::status, 503});
    voice::ModelFilePin pin = standinManifestPin();
    pin.sha256 = pin.sha256.toUpper();
    auto manager = makeManager(pin);
    runTask(manager->ensureModel());
    EXPECT_EQ(manager->error(), QStringLiteral("manifest HTTP 503"));
    runTask(manager->ensureModel());
    EXPECT_TRUE(manager->ready());
    // The same manager ran twice, so the text of the failed run has to be removed by the run that
    // succeeds.
    EXPECT_TRUE(manager->error().isEmpty());
}

// The local stack as scripts/play runs it: the web host serves the generated tree, and the deployment
// file carries the generated pins under "speechModels"; the manifest served is the one pinned.
TEST_F(ModelManagerTest, theLocalStackServesTheManifestItsDeploymentPins) {
    ASSERT_TRUE(host.peer.serveDirectory(QStringLiteral(VIRNAK_SPEECH_WEBROOT)));
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    // The pins file is pasted in as it stands, so it has to be a complete JSON value by itself.
    writeFile(data.filePath("deployment.json"),
              "{\"speechModels\": " + fileBytes(QStringLiteral(VIRNAK_SPEECH_LOCAL_PINS)) + "}");
    // The empty environment keeps variables set on the machine that runs the test out of the
    // result.
    const voice::SpeechModelPins pins = voice::SpeechModelPins::load(data.path(), QProcessEnvironment());
    // Stops here if no digest was read; otherwise the manager would fail later with an error about
    // the pin, away from the cause.
    ASSERT_TRUE(voice::isSha256Hex(pins.synthesizerManifest.sha256));
    auto manager = makeManager(pins.synthesizerManifest);
    runTask(manager->ensureModel());
    EXPECT_TRUE(manager->ready()) << manager->error().toStdString();
    EXPECT_EQ(fileRequests(), 7);
}

// The parser's own refusals hold even for a manifest the deployment pinned.
struct HostileManifest {
    const char* name;
    // Replaced wherever it occurs, so "sha256" changes in all file entries. It has to match the
    // manifest's compact text exactly, without a space after the colon; text that is not found
    // leaves a valid manifest, and the test then fails.
    const char* from;
    const char* to;
};

class HostileManifestTest : public ModelManagerTest, public ::testing::WithParamInterface<HostileManifest> {};

TEST_P(HostileManifestTest, isRefusedBeforeAnyFileIsFetchedOrWritten) {
    serveStandinSynthesizer(host.peer);
    QByteArray manifest = standinManifest("v1");
    manifest.replace(GetParam().from, GetParam().to);
    host.peer.serve(kManifestPath, manifest);
    // The pin is taken after the edit, so the manifest passes the pin check and the refusal has to
    // come from the parser.
    auto manager = makeManager(pinOf(manifest));
    runTask(manager->ensureModel());
    EXPECT_EQ(manager->status().value(), TovanModelStatus::error);
    EXPECT_TRUE(manager->error().startsWith("manifest refused: ")) << manager->error().toStdString();
    EXPECT_EQ(fileRequests(), 0);
    EXPECT_FALSE(QDir(host.supportDir() + "/tovan").exists());
}

// The size rows keep the JSON well formed by moving the old number to a spare key: "size":120
// becomes "size":0,"x":120. Renaming voice.bin leaves seven entries, so that row is refused for
// the missing name and not for the count.
INSTANTIATE_TEST_SUITE_P(
    Manifests, HostileManifestTest,
    ::testing::Values(HostileManifest{"versionClimbsOut", "\"version\":\"v1\"", "\"version\":\"../../x\""},
                      HostileManifest{"versionIsANumber", "\"version\":\"v1\"", "\"version\":1"},
                      HostileManifest{"nameWithSlash", "\"name\":\"tts.json\"", "\"name\":\"../tts.json\""},
                      HostileManifest{"nameNotText", "\"name\":\"tts.json\"", "\"name\":7"},
                      HostileManifest{"digestMissing", "\"sha256\"", "\"sha\""},
                      HostileManifest{"sizeMissing", "\"size\"", "\"siz\""},
                      HostileManifest{"sizeZero", "\"size\":", "\"size\":0,\"x\":"},
                      HostileManifest{"sizeOverTheCap", "\"size\":", "\"size\":1099511627776,\"x\":"},
                      HostileManifest{"sizeNotANumber", "\"size\":", "\"size\":\"1\",\"x\":"},
                      HostileManifest{"filesNotAList", "\"files\":[", "\"files\":{\"x\":["},
                      HostileManifest{"requiredFileMissing", "\"name\":\"voice.bin\"", "\"name\":\"voice2.bin\""},
                      HostileManifest{"notJson", "{", "<"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ManifestTest, missingVersionReadsAsUnknownAndUpperCaseDigestsAreAccepted) {
    QJsonObject manifest = QJsonDocument::fromJson(standinManifest("v1")).object();
    manifest.remove("version");
    QJsonArray files = manifest["files"].toArray();
    // Iterating a non-const QJsonArray yields references to its elements, so even with plain auto
    // the assignment to entry below writes into files.
    for (auto entry : files) {
        QJsonObject file = entry.toObject();
        file["sha256"] = file["sha256"].toString().toUpper();
        entry = file;
    }
    // toArray() returned a copy, so the changed list has to be put back into the manifest.
    manifest["files"] = files;
    QString problem;
    const auto parsed = voice::parseTovanManifest(QJsonDocument(manifest).toJson(), &problem);
    ASSERT_TRUE(parsed.has_value()) << problem.toStdString();
    // A version that is absent is accepted, unlike one of the wrong type, which the hostile
    // manifests show to be refused.
    EXPECT_EQ(parsed->version, QStringLiteral("unknown"));
    EXPECT_EQ(parsed->files.first().sha256, parsed->files.first().sha256.toLower());
}

TEST(SpeechSettingsTest, volumeIsClampedAndInvalidVoicesAreRefused) {
    storage::InMemoryKeyValueStore store;
    voice::TovanSettings settings(store, false);
    runTask(settings.setVolume(1.7));
    EXPECT_DOUBLE_EQ(settings.volume().value(), 1.0);
    // What is stored is the clamped value, not the 1.7 that was asked for.
    EXPECT_EQ(store.contents().value("tovan.volume"), QStringLiteral("1"));
    runTask(settings.setVoiceSid(12));
    // An invalid voice is not clamped to the nearest valid one: the current voice stays and
    // nothing is written to the store.
    EXPECT_EQ(settings.voiceSid().value(), 3);
    EXPECT_FALSE(store.contents().contains("tovan.voice_sid"));
    runTask(settings.setVoiceSid(7));
    EXPECT_EQ(settings.voiceSid().value(), 7);
    EXPECT_EQ(settings.effectiveElumaSid(), 3);  // outside staging the companion keeps her voice
}

TEST(SpeechSettingsTest, storedValuesLoadWithFallbacks) {
    storage::InMemoryKeyValueStore store;
    runTask(store.write("tovan.volume", "0.4"));
    runTask(store.write("tovan.voice_sid", "12"));
    voice::TovanSettings settings(store, true);
    runTask(settings.load());
    EXPECT_DOUBLE_EQ(settings.volume().value(), 0.4);
    // The keys are judged separately: the stored 12 falls back to voice 3 while the volume beside
    // it still loads.
    EXPECT_EQ(settings.voiceSid().value(), 3);
    runTask(store.write("tovan.voice_sid", "8"));
    runTask(settings.load());
    // With the second constructor argument true, the chosen voice also applies to the companion;
    // with false, in the test above, she stays at 3.
    EXPECT_EQ(settings.effectiveElumaSid(), 8);
    // Whatever else stands under the keys leaves the defaults: a volume must be a finite number.
    for (const char* volume : {"nan", "-nan", "inf", "loud", ""}) {
        // A good value is loaded first, so the default seen afterwards must have been put back by
        // load() and cannot be left over from the start.
        runTask(store.write("tovan.volume", "0.4"));
        runTask(settings.load());
        runTask(store.write("tovan.volume", volume));
        runTask(settings.load());
        EXPECT_DOUBLE_EQ(settings.volume().value(), voice::TovanSettings::kDefaultVolume) << volume;
    }
    // A finite number below the range goes to the nearest bound, 0.0, and not to the default,
    // which is kept for text that gives no finite number.
    runTask(store.write("tovan.volume", "-3"));
    runTask(settings.load());
    EXPECT_DOUBLE_EQ(settings.volume().value(), 0.0) << "a number out of range is clamped";
}

}  // namespace
