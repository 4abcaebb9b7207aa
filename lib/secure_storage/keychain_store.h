#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

namespace secure_storage {

/// What one keychain operation came to.
enum class KeychainStatus { Ok, NotFound, Unavailable };

struct KeychainRead {
    KeychainStatus status;
    std::optional<QString> value;
    QString problem;  // why the keychain could not serve, for the log
};

struct KeychainWrite {
    KeychainStatus status;
    QString problem;
};

/// Entries of one service in the desktop's keychain (the Secret Service on Linux) through
/// QtKeychain, never with its plain-text fallback. Operations start in call order and the
/// keychain runs them one after another.
class KeychainStore {
public:
    explicit KeychainStore(QString service) : service_(std::move(service)) {}

    QCoro::Task<KeychainRead> read(QString key);
    QCoro::Task<KeychainWrite> write(QString key, QString value);
    QCoro::Task<KeychainWrite> remove(QString key);

private:
    QString service_;
};

}  // namespace secure_storage
