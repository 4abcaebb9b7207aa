/*
 * Builds the root widget: a centred title label on a filled background, with the provider
 * container moved in and owned from then on.
 */
#include "virnak_app.h"

#include <QLabel>
#include <QVBoxLayout>

namespace app {

namespace {
const QString kProductName = QStringLiteral("virnak");
}

VirnakApp::VirnakApp(std::unique_ptr<ui::ProviderContainer> container, QWidget* parent)
    : QWidget(parent), container_(std::move(container)) {
    setObjectName(QStringLiteral("VirnakApp"));
    setAutoFillBackground(true);
    auto* title = new QLabel(kProductName, this);
    title->setObjectName(QStringLiteral("productName"));
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setPointSize(32);
    title->setFont(font);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
}

// The container is destroyed before the child widgets, because QWidget's own destructor deletes
// those after the members are gone.
VirnakApp::~VirnakApp() = default;

}  // namespace app
