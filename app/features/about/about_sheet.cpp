/*
 * Collects what the About sheet shows from the app's root, builds the view and shows it as a
 * bottom sheet until it is closed. The view lays out its header and body once and keeps the
 * information rows in a layout of their own. Those rows are thrown away and built again each time
 * the version gate reports a change, because the server's build may become known only while the
 * sheet is open.
 */
#include "features/about/about_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "features/auth/entry_terminal.h"
#include "features/auth/entry_texts.h"
#include "net/v5_config.h"
#include "services/firebase_auth_service.h"
#include "shell/navigation.h"
#include "shell/virnak_app.h"
#include "state/auth_controller.h"
#include "state/auth_providers.h"
#include "ui/button.h"
#include "ui/elided_value_label.h"
#include "ui/fonts.h"
#include "ui/navigator.h"
#include "ui/provider_container.h"

namespace entry {

QString loginEmailOr(const core::FirebaseAuthService& firebase, const QString& fallback) {
    const auto user = firebase.currentUser();
    if (user && !user->email.isEmpty()) return user->email;
    return fallback;
}

// The label keeps to the left. The spacer has a stretch of 1 and the value 2, so the value is
// offered twice the spacer's share of the width left over, and a long one is elided in the middle.
AboutInfoRow::AboutInfoRow(const QString& label, const QString& value, QColor valueColor, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(plainLabel(label, 15, QColor(255, 255, 255, 150), this));
    row->addStretch(1);
    // A long value (an e-mail address) keeps its ends, against the row's right edge.
    auto* valueLabel = new ui::ElidedValueLabel(Qt::ElideMiddle, this);
    valueLabel->setText(value);
    QFont font = valueLabel->font();
    font.setPixelSize(15);
    font.setBold(true);
    valueLabel->setFont(font);
    QPalette palette = valueLabel->palette();
    palette.setColor(QPalette::WindowText, valueColor);
    valueLabel->setPalette(palette);
    valueLabel->setObjectName(QStringLiteral("aboutValue"));
    valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(valueLabel, 2);
}

// The order at the end matters: rows_ must exist before rebuildRows() fills it, and the gate is
// listened to only after that, since its callback uses the same layout.
AboutView::AboutView(l10n::Lang lang, AboutSources sources, std::function<void()> back, bool compact, QWidget* parent)
    : QWidget(parent), lang_(lang), sources_(std::move(sources)) {
    setObjectName(QStringLiteral("aboutView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(8, 8, 8, 8);
    auto* backButton = new ui::Button(QString(), ui::Button::Style::text, ui::Icons::arrowBack, this);
    backButton->setObjectName(QStringLiteral("aboutBack"));
    backButton->setToolTip(QStringLiteral("Back"));
    backButton->setColors(Qt::transparent, Qt::white);
    QObject::connect(backButton, &QAbstractButton::clicked, this, [back] {
        // An empty callback is allowed; the button then does nothing.
        if (back) back();
    });
    header->addWidget(backButton);
    header->addWidget(plainLabel(entry_texts::kAbout.in(lang), 18, Qt::white, this, true), 1);
    column->addLayout(header);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.12);"));
    column->addWidget(divider);
    auto* body = new QWidget(this);
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(20, 24, 20, 24);
    bodyColumn->setSpacing(14);
    if (!compact) {
        auto* logo = plainLabel(QString(QChar(0xe32a)), 56, QColor::fromRgba(kAmber), body);
        logo->setFont(ui::Fonts::icons(56));
        logo->setAlignment(Qt::AlignCenter);
        bodyColumn->addWidget(logo);
        auto* name = plainLabel(entry_texts::kProduct.in(lang), 22, Qt::white, body, true);
        name->setAlignment(Qt::AlignCenter);
        bodyColumn->addWidget(name);
        bodyColumn->addSpacing(28);
    }
    rows_ = new QVBoxLayout;
    rows_->setSpacing(14);
    bodyColumn->addLayout(rows_);
    bodyColumn->addStretch(1);
    column->addWidget(body, 1);
    rebuildRows();
    // The callback ignores the value it is given, as rebuildRows() reads the gate itself. Without
    // a gate the rows stay as first built.
    if (sources_.versionGate)
        gateSubscription_ = sources_.versionGate->listen([this](const auto&) { rebuildRows(); });
}

// Starts from an empty layout every time, so repeated calls never add a row twice.
void AboutView::rebuildRows() {
    while (QLayoutItem* item = rows_->takeAt(0)) {
        // takeAt() hands the item over to the caller, and deleting the item does not delete its
        // widget, so both are deleted. The loop ends when takeAt() returns null.
        delete item->widget();
        delete item;
    }
    // Read again at each rebuild. No identity service, no signed-in user and a user without an
    // e-mail address all show as guest.
    const QString account = sources_.firebase ? loginEmailOr(*sources_.firebase, entry_texts::kGuest.in(lang_))
                                              : entry_texts::kGuest.in(lang_);
    // Created without a parent; adding the row to the layout gives it one, which then owns it.
    auto* accountRow = new AboutInfoRow(entry_texts::kAccount.in(lang_), account);
    accountRow->setObjectName(QStringLiteral("aboutAccount"));
    rows_->addWidget(accountRow);
    rows_->addWidget(new AboutInfoRow(entry_texts::kVersion.in(lang_), QString::fromLatin1(kAppVersionText)));
    auto* server = new AboutInfoRow(entry_texts::kServer.in(lang_),
                                    sources_.staging ? QStringLiteral("Staging") : QStringLiteral("Production"),
                                    QColor::fromRgba(sources_.staging ? 0xFFFFB300 : 0xFF66BB6A));
    server->setObjectName(QStringLiteral("aboutServer"));
    rows_->addWidget(server);
    // The row is left out until the gate holds a value with a non-empty build, so no blank line is
    // shown.
    if (sources_.versionGate && sources_.versionGate->value() && !sources_.versionGate->value()->serverBuild.isEmpty()) {
        auto* build = new AboutInfoRow(entry_texts::kServerBuild.in(lang_), sources_.versionGate->value()->serverBuild);
        build->setObjectName(QStringLiteral("aboutServerBuild"));
        rows_->addWidget(build);
    }
}

QCoro::Task<> showAboutSheet(QWidget* context) {
    app::VirnakApp* root = app::VirnakApp::of(context);
    // A QPointer, because the back button's callback keeps it while the sheet is open and must
    // notice if the navigator has been destroyed.
    QPointer<ui::Navigator> navigator = app::rootNavigatorKey.currentState();
    // Without an app root or a navigator the task completes at once and nothing is shown.
    if (root == nullptr || navigator == nullptr) co_return;
    AboutSources sources;
    // A plain pointer into the account controller: the view does not keep the service alive, so it
    // must outlive the sheet. The version gate below is shared and needs no such care.
    sources.firebase = &root->container().read(state::authControllerProvider)->firebase();
    sources.staging = core::V5Config::isStaging();
    sources.versionGate = root->container().read(app::versionGateProvider);
    auto* view = new AboutView(root->lang(), std::move(sources), [navigator] {
        if (navigator) navigator->pop();
    }, true);
    ui::setRouteSurface(view, QColor::fromRgba(0xFA07151F), 16);
    ui::RouteResult closed = navigator->showModalBottomSheet(view, QStringLiteral("aboutSheet"), 0.4);
    // Keeps the task pending until the sheet's route is closed, whichever way that happens.
    co_await closed;
}

}  // namespace entry
