/*
 * Sends a character's progression to the game server as one blocking gRPC call with a JSON
 * payload. The constructor prepares the stub and the authorization value once, and every report
 * reuses both with a fresh call context.
 */
#include "progress_reporter.h"

#include <grpcpp/grpcpp.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>

#include "base/log.h"
#include "nakama/auth_header.h"
#include "nakama_api.grpc.pb.h"

namespace zonepeer {

namespace api = ::nakama::api;

// Defined here so that the gRPC types stay out of the header.
struct ProgressReporter::Channel {
    std::unique_ptr<api::Nakama::Stub> stub;
};

ProgressReporter::ProgressReporter(const std::string& target, const QString& serverKey)
    : channel_(std::make_unique<Channel>()), authorization_(nakama::basicAuthorization(serverKey)) {
    // Creating a channel does not wait for a connection, so this succeeds with no server
    // listening; the failure shows up in report().
    channel_->stub = api::Nakama::NewStub(grpc::CreateChannel(target, grpc::InsecureChannelCredentials()));
}

// Defaulted here, where Channel is complete, because unique_ptr needs the full type to delete it.
ProgressReporter::~ProgressReporter() = default;

void ProgressReporter::report(const ProgressReport& progress) {
    const QJsonObject payload{{"user_id", progress.accountId},
                              {"character_id", progress.characterId},
                              {"lv", progress.level},
                              {"total_xp", qint64(progress.totalXp)}};
    // A client context serves a single call and cannot be reused.
    grpc::ClientContext context;
    context.AddMetadata("authorization", authorization_);
    // The deadline limits how long the calling thread can be held up to about two seconds.
    context.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(2));
    api::Rpc request, reply;
    request.set_id("zone_progress");
    request.set_payload(QJsonDocument(payload).toJson(QJsonDocument::Compact).toStdString());
    const grpc::Status status = channel_->stub->RpcFunc(&context, request, &reply);
    if (!status.ok())
        base::logLine(QStringLiteral("zone_server"),
                      QStringLiteral("progression of character %1 not kept: %2")
                          .arg(progress.characterId, QString::fromStdString(status.error_message())));
}

}  // namespace zonepeer
