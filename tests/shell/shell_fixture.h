#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "base/manual_clock.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"
#include "router.h"
#include "services/audio/audio_cue.h"
#include "shell/virnak_app.h"
#include "state/providers.h"
#include "ui/frame.h"
#include "ui/motion.h"
#include "ui/navigator.h"
#include "ui/placeholder_page.h"
#include "ui/router.h"
#include "ui/ui_feedback.h"

namespace shell_test {

/// Turns the UI loop a few times so that everything already posted has been delivered.
inline void pump(int turns = 8) {
    for (int i = 0; i < turns; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

/// Records the interface cues instead of playing them; steps animations on a manual clock (jumping to
/// their ends unless a test turns reduced motion off) and ends the frame between tests.
class FeedbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::Frame::end();
        ui::Motion::setTimeSource(clock, clock);
        ui::Motion::setReducedOverride(true);
        app::UiFeedback::setCuePlayer([this](game_audio::AudioCue cue) { cues.push_back(cue); });
    }
    void TearDown() override {
        ui::Frame::end();
        ui::Frame::end();
        app::UiFeedback::setCuePlayer({});
        ui::Motion::setReducedOverride(std::nullopt);
        ui::Motion::resetTimeSource();
    }

    int count(game_audio::AudioCue cue) const { return int(std::count(cues.begin(), cues.end(), cue)); }

    base::ManualClock clock;
    std::vector<game_audio::AudioCue> cues;
};

/// The root shell over real widgets on the offscreen platform, with the sign-in state, the version gate,
/// the zone link and the device locale under the test's control, and the platform side of
/// "virnak/lifecycle".
class ShellTest : public FeedbackTest {
protected:
    void SetUp() override {
        FeedbackTest::SetUp();
        platform.setMethodCallHandler([this](const engine::MethodCall& call, engine::MethodReply reply) {
            events.push_back(call.method);
            reply.success();
        });
    }
    void TearDown() override {
        root.reset();
        pump();
        FeedbackTest::TearDown();
    }

    void start(app::SignInState initial = app::SignInState::signedOut(), const QString& locale = QStringLiteral("en_US")) {
        start(initial, locale, {app::gateStateProvider.overrideWithValue(gate), app::zoneLinkProvider.overrideWithValue(zone)});
    }

    /// Starts with the given overrides in place of the test's gate and zone link.
    void start(app::SignInState initial, const QString& locale, std::vector<ui::Override> overrides) {
        signIn = std::make_shared<app::SignInNotifier>(initial);
        overrides.push_back(app::signInStateProvider.overrideWithValue(signIn));
        overrides.push_back(app::deviceLocaleProvider.overrideWithValue(QLocale(locale)));
        auto container = std::make_unique<ui::ProviderContainer>(std::move(overrides));
        root = std::make_unique<app::VirnakApp>(std::move(container), &pair.app());
        root->resize(1280, 720);
        root->show();
        pump();
    }

    ui::Navigator& navigator() const { return *app::rootNavigatorKey.currentState(); }
    ui::Router& router() const { return root->router(); }

    /// The screen name of the top page.
    QString screen() const {
        for (int i = navigator().depth() - 1; i >= 0; --i) {
            const ui::Route* route = navigator().routeAt(i);
            if (route->kind() != ui::RouteKind::page) continue;
            if (auto* page = dynamic_cast<app::PlaceholderPage*>(route->content())) return page->screen();
            return route->content()->objectName();
        }
        return {};
    }

    void requestClose() {
        platform.invokeMethod("onCloseRequested", {}, [this](const engine::MethodResult&) { ++closeReplies; });
        pump();
    }

    QWidget* closeDialog() const { return root->findChild<QWidget*>(QStringLiteral("closeDialog")); }
    int closeDialogs() const { return int(root->findChildren<QWidget*>(QStringLiteral("closeDialog")).size()); }

    void click(const char* objectName) {
        auto* widget = root->findChild<QWidget*>(QString::fromLatin1(objectName));
        ASSERT_NE(widget, nullptr) << objectName;
        QTest::mouseClick(widget, Qt::LeftButton);
        pump();
    }

    engine::MessengerPair pair;
    engine::MethodChannel platform{pair.platform(), app::VirnakApp::kLifecycleChannel};
    std::vector<std::string> events;
    int closeReplies = 0;
    std::shared_ptr<app::SignInNotifier> signIn;
    std::shared_ptr<app::GateNotifier> gate = std::make_shared<app::GateNotifier>(app::GateState{});
    std::shared_ptr<app::ZoneLink> zone = std::make_shared<app::ZoneLink>();
    std::unique_ptr<app::VirnakApp> root;
};

}  // namespace shell_test
