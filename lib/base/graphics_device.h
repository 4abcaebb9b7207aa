#pragma once

#include <QDir>
#include <QStringList>

namespace base {

/// Whether the machine has a graphics device that OpenGL drivers could draw with. Without one, every
/// OpenGL context is a software rasteriser, and making one (even to find that out) maps the whole
/// driver into the process. Always true where devices cannot be listed this way.
/// Header only: the engine, which links nothing of lib/, asks it too.
inline bool graphicsDevicePresent() {
#if defined(Q_OS_LINUX)
    if (!QDir(QStringLiteral("/dev/dri")).entryList(QDir::System | QDir::NoDotAndDotDot).isEmpty()) return true;
    // The proprietary driver's devices, and the GPU of a Linux guest under a Windows host.
    return !QDir(QStringLiteral("/dev")).entryList({QStringLiteral("nvidia*"), QStringLiteral("dxg")}, QDir::System).isEmpty();
#else
    return true;
#endif
}

}  // namespace base
