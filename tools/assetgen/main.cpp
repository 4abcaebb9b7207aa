// Generates the client's stand-in assets: maps with their tilesets and walkability bitsets, actor and
// town-character atlases, effect atlases, character-preview frames, images, the program icon, sounds
// and music. Every run writes the same bytes.
//   assetgen --assets <asset folder> --generated <build folder> [--jobs N]
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <exception>

#include "base/address_sanitizer_defaults.h"
#include "jobs.h"
#include "output.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString assetDir;
    QString generatedDir;
    int threads = 2;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--assets"))
            assetDir = args[i + 1];
        else if (args[i] == QLatin1String("--generated"))
            generatedDir = args[i + 1];
        else if (args[i] == QLatin1String("--jobs"))
            threads = std::max(1, args[i + 1].toInt());
    }
    if (assetDir.isEmpty() || generatedDir.isEmpty()) {
        std::fprintf(stderr, "usage: assetgen --assets <dir> --generated <dir> [--jobs N]\n");
        return 2;
    }
    try {
        assetgen::Output out(assetDir, generatedDir);
        assetgen::Jobs jobs;
        assetgen::addMapJobs(jobs, out);
        assetgen::addActorJobs(jobs, out);
        assetgen::addEffectJobs(jobs, out);
        assetgen::addPreviewJobs(jobs, out);
        assetgen::addImageJobs(jobs, out);
        assetgen::addAudioJobs(jobs, out);
        assetgen::runJobs(jobs, threads);
        out.writeManifests();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "[assetgen] failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
