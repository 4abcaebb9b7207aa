// GUI test programs default to the offscreen platform, so that listing their cases (which
// happens outside the test environment) works without a display.
#include <QByteArray>
#include <QtGlobal>

namespace {
const bool offscreenByDefault = [] {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    return true;
}();
}  // namespace
