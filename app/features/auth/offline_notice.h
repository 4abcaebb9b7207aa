#pragma once

#include <QWidget>
#include <memory>

#include "base/subscription.h"
#include "l10n/localized_text.h"
#include "ui/cached_paint.h"

namespace core {
class ConnectivityController;
}

namespace entry {

/// The red card "Please connect to the internet" with a Retry button that asks for a new probe; it
/// takes no space while the device is online and goes by itself when it is online again.
class OfflineNotice : public QWidget {
public:
    OfflineNotice(l10n::Lang lang, std::shared_ptr<core::ConnectivityController> connectivity, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<core::ConnectivityController> connectivity_;
    ui::CachedPaint<int> painted_;
    base::Subscription subscription_;
};

}  // namespace entry
