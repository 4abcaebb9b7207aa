#pragma once

#include "virnak_engine.h"

namespace host {

/// Sets the plug-in's handler on `channel`, answering every call with the error
/// "unimplemented": the plug-in's work is not part of the Windows build yet, and a caller must
/// never take a made-up success for a result.
void RegisterUnavailableChannel(VirnakPluginRegistrarRef registrar, const char* channel);

}  // namespace host
