#include "services/app_paths.h"

#include <QDir>

namespace core {

namespace {

const QString kAppFolder = QStringLiteral("virnak");

// An XDG base folder: the variable when it holds an absolute path (relative ones are ignored,
// as the XDG rules say), else the fallback under the home folder.
QString xdgBase(const QProcessEnvironment& environment, const char* variable, const char* homeFallback) {
    const QString value = environment.value(QString::fromLatin1(variable));
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
    QString home = environment.value(QStringLiteral("HOME"));
    if (home.isEmpty() || !QDir::isAbsolutePath(home)) home = QDir::homePath();
    return QDir::cleanPath(home + QLatin1Char('/') + QString::fromLatin1(homeFallback));
}

}  // namespace

#ifdef _WIN32

QString appSupportDir(const QProcessEnvironment& environment) {
    return QDir::cleanPath(environment.value(QStringLiteral("APPDATA"), QDir::homePath()) + QLatin1Char('/') +
                           kAppFolder);
}

QString diagnosticsLogPath(const QProcessEnvironment&) {
    return QStringLiteral("C:/temp/virnak_diag.log");
}

#else

QString appSupportDir(const QProcessEnvironment& environment) {
    return xdgBase(environment, "XDG_DATA_HOME", ".local/share") + QLatin1Char('/') + kAppFolder;
}

QString diagnosticsLogPath(const QProcessEnvironment& environment) {
    return xdgBase(environment, "XDG_STATE_HOME", ".local/state") + QLatin1Char('/') + kAppFolder +
           QStringLiteral("/virnak_diag.log");
}

#endif

}  // namespace core
