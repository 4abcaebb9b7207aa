#pragma once

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace testing_support {

/// Points the user's home, its XDG folders and the session bus at a temporary folder where no
/// keyring answers. Create it before anything reads them; the bus a process first uses stays its bus.
struct HomeWithoutKeyring {
    HomeWithoutKeyring() {
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
        qputenv("XDG_STATE_HOME", (home.path() + "/.local/state").toUtf8());
        qputenv("XDG_CACHE_HOME", (home.path() + "/.cache").toUtf8());
        qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + home.path() + "/no-bus").toUtf8());
    }

    /// Files anywhere under the home whose bytes contain `needle`.
    QStringList filesHolding(const QByteArray& needle) const {
        QStringList found;
        QDirIterator it(home.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle)) found << file.fileName();
        }
        return found;
    }

    QTemporaryDir home;
};

}  // namespace testing_support
