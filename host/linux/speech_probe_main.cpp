// virnak-speech-probe: loads speech model files the way the client would and runs a short silence
// through them, so that a file the speech library cannot take ends this process, never the client.
#include <QCoreApplication>

#include "services/voice/speech_model_check.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    return voice::runSpeechModelProbe(QCoreApplication::arguments().mid(1));
}
