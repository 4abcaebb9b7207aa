/*
 * Connects the direct-message and board screens to the running app. Each entry point finds the app
 * root and a navigator from a widget, reads the shared services from the root's provider container
 * and packs them into callbacks for the screen it opens. The callbacks hold the auth controller
 * weakly and ask for the session at each call, so a screen that stays open notices a sign-out or a
 * new session. Without a root or a navigator the entry points open nothing.
 */
#include "features/dm/social_entry.h"

#include "base/clock.h"
#include "features/auth/guest_gate.h"
#include "features/board/board_post_view.h"
#include "features/board/board_sheet.h"
#include "features/dm/dm_chat_view.h"
#include "features/dm/dm_thread_list.h"
#include "net/nakama_client_provider.h"
#include "shell/navigation.h"
#include "shell/virnak_app.h"
#include "state/auth_providers.h"
#include "state/social_providers.h"

namespace social_entry {

namespace {

// Counts as true only with both pointers set; callers test it before they dereference either one.
struct Context {
    app::VirnakApp* root = nullptr;
    ui::Navigator* navigator = nullptr;
    explicit operator bool() const { return root != nullptr && navigator != nullptr; }
};

// Prefers the app's root navigator, so that a screen opens there even when `widget` sits under
// another one. The navigator found from the widget is used only when the root key has no current
// state.
Context contextOf(QWidget* widget) {
    Context context{app::VirnakApp::of(widget), app::rootNavigatorKey.currentState()};
    if (context.navigator == nullptr) context.navigator = ui::Navigator::of(widget);
    return context;
}

// A free function, not a coroutine lambda, because its parameter lives in the coroutine frame
// while a lambda's captures go away with the closure. The locked pointer keeps the controller
// alive until the refresh is done; a controller that is already gone gives false.
QCoro::Task<bool> refreshNow(std::weak_ptr<state::AuthController> weakAuth) {
    const auto auth = weakAuth.lock();
    if (!auth) co_return false;
    co_return co_await auth->refreshNow();
}

// Gives a function that reads the session when called, not a copy taken now. A destroyed
// controller looks the same to the caller as being signed out: both give an empty optional.
std::function<std::optional<nakama::Session>()> sessionOf(const std::shared_ptr<state::AuthController>& auth) {
    return [weak = std::weak_ptr<state::AuthController>(auth)]() -> std::optional<nakama::Session> {
        const auto controller = weak.lock();
        return controller ? controller->session() : std::nullopt;
    };
}

// The returned braces fill the fields of Deps by position, so the entries have to keep the order
// in which the struct declares them.
social::DmConversation::Deps dmDeps(app::VirnakApp& root) {
    // Static, so the clock outlives each conversation that is given it.
    static const base::SystemClock clock;
    ui::ProviderContainer& container = root.container();
    const auto auth = container.read(state::authControllerProvider);
    const auto client = container.read(app::nakamaClientProvider);
    const auto hooks = container.read(social::socialHooksProvider);
    const auto session = sessionOf(auth);
    return {*container.read(social::partyControllerProvider),
            *client,
            session,
            [weak = std::weak_ptr<state::AuthController>(auth)] { return refreshNow(weak); },
            [session, client]() -> std::optional<social::DmRepository> {
                // Builds a repository from the session of the moment, so that a session renewed by
                // the refresh callback is picked up at the next call.
                const auto current = session();
                if (!current) return std::nullopt;
                return social::DmRepository(*client, *current);
            },
            [hooks](const QString& peerId, const QString& text) {
                // The hook may be unset. It is looked up at each message, so one that is set or
                // removed after the chat opens takes effect.
                if (hooks->zoneDmBubble) hooks->zoneDmBubble(peerId, text);
            },
            [hooks] { return hooks->currentCharacterName(); },
            clock};
}

/// The account's guest gate, as the HUD uses it: for a guest its notice and the account-upgrade sheet.
std::function<bool()> guestGate(QWidget* context) {
    // Follows the widget with a QPointer, since it can be destroyed before the gate is asked; the
    // root navigator then takes its place. With neither of them the answer is false.
    return [anchor = QPointer<QWidget>(context)] {
        QWidget* at = anchor ? anchor.data() : app::rootNavigatorKey.currentState();
        return at != nullptr && entry::blockIfGuest(at);
    };
}

// Serves both the page and the tab. The opener does nothing once the anchor widget is gone, and
// otherwise goes through showDmConversation(), so the conversation opens as a page from either
// form.
dm::DmListDeps listDeps(QWidget* context, app::VirnakApp& root) {
    const auto auth = root.container().read(state::authControllerProvider);
    const auto client = root.container().read(app::nakamaClientProvider);
    const auto session = sessionOf(auth);
    QPointer<QWidget> anchor(context);
    return {[session, client]() -> std::optional<social::DmRepository> {
                const auto current = session();
                if (!current) return std::nullopt;
                return social::DmRepository(*client, *current);
            },
            guestGate(context),
            [anchor](QString peerId, QString peerName) -> QCoro::Task<> {
                if (anchor) co_await showDmConversation(anchor, peerId, peerName);
            }};
}

// Like listDeps(), but for the board. The user id is an empty string while nobody is signed in.
board::BoardDeps boardDeps(app::VirnakApp& root, QWidget* context) {
    const auto auth = root.container().read(state::authControllerProvider);
    const auto client = root.container().read(app::nakamaClientProvider);
    const auto hooks = root.container().read(social::socialHooksProvider);
    const auto session = sessionOf(auth);
    return {[session, client]() -> std::optional<social::BoardRepository> {
                const auto current = session();
                if (!current) return std::nullopt;
                return social::BoardRepository(*client, *current);
            },
            [session] {
                const auto current = session();
                return current ? current->userId() : QString();
            },
            guestGate(context),
            [hooks] { return hooks->currentCharacterName(); }};
}

}  // namespace

QCoro::Task<> showDmListPage(QWidget* widget) {
    const Context context = contextOf(widget);
    if (!context) co_return;
    co_await dm::showDmListPage(*context.navigator, context.root->lang(), listDeps(widget, *context.root));
}

// An empty peer id opens nothing, as there would be nobody to talk to. An empty name is let
// through, because a notification supplies only the id.
QCoro::Task<> showDmConversation(QWidget* widget, QString peerId, QString peerName) {
    const Context context = contextOf(widget);
    if (!context || peerId.isEmpty()) co_return;
    co_await dm::DmChatView::show(*context.navigator, context.root->lang(), dmDeps(*context.root), peerId, peerName);
}

// Has the same conditions and services as the page; only the presentation differs.
QCoro::Task<> showDmConversationSheet(QWidget* widget, QString peerId, QString peerName) {
    const Context context = contextOf(widget);
    if (!context || peerId.isEmpty()) co_return;
    co_await dm::DmChatView::showAsSheet(*context.navigator, context.root->lang(), dmDeps(*context.root), peerId,
                                         peerName);
}

QCoro::Task<> showBoardSheet(QWidget* widget) {
    const Context context = contextOf(widget);
    if (!context) co_return;
    co_await board::BoardSheet::show(*context.navigator, context.root->lang(), boardDeps(*context.root, widget));
}

namespace {

/// Fetches a post and, when the navigator is still there, opens its page without waiting for it to
/// close; the reason when it could not be fetched.
QCoro::Task<std::optional<QString>> openNotifiedPost(QPointer<ui::Navigator> navigator, QString categoryId,
                                                     QString postKey) {
    app::VirnakApp* root = navigator ? app::VirnakApp::of(navigator) : nullptr;
    if (!root) co_return QStringLiteral("no root");
    // Everything needed from the root is fetched before the request, so the code after the await
    // depends on the navigator alone.
    board::BoardDeps deps = boardDeps(*root, navigator.data());
    const l10n::Lang lang = root->lang();
    const std::optional<social::BoardRepository> repository = deps.repository();
    if (!repository) co_return QStringLiteral("signed out");
    const auto post = co_await repository->postGet(categoryId, postKey);
    if (!post) co_return post.failure().text();
    // The navigator may have gone during the fetch, and the QPointer shows this as null. show() is
    // not awaited, so the caller hears back once the page has been opened, not when it closes. An
    // empty optional means that there is no failure to report.
    if (navigator) board::BoardPostView::show(*navigator, lang, std::move(deps), post.value());
    co_return std::nullopt;
}

}  // namespace

// Works on its own copy of `targets`: the openers set below are replaced and the rest goes back as
// it came.
core::NotificationRouter::Targets withNotificationOpeners(core::NotificationRouter::Targets targets) {
    targets.openDm = [](ui::Navigator& navigator, const QString& peerUserId) {
        // Started without being awaited, so the router does not wait for the conversation to
        // close.
        showDmConversation(&navigator, peerUserId, QString());
    };
    // Asked at each call: the board counts as available while there is a root and a signed-in
    // session, since boardDeps() gives no repository without one.
    targets.boardAvailable = [] {
        ui::Navigator* navigator = app::rootNavigatorKey.currentState();
        app::VirnakApp* root = navigator ? app::VirnakApp::of(navigator) : nullptr;
        return root && boardDeps(*root, navigator).repository().has_value();
    };
    targets.openBoardPost = [](ui::Navigator& navigator, QString categoryId, QString postKey) {
        return openNotifiedPost(QPointer<ui::Navigator>(&navigator), std::move(categoryId), std::move(postKey));
    };
    targets.openBoardSheet = [](ui::Navigator& navigator) { showBoardSheet(&navigator); };
    return targets;
}

// With no root or navigator it still returns a widget, an empty one owned by `parent`, so the
// sheet can put the result into its layout without a null test.
QWidget* makeDmSheetTab(QWidget* widget, QWidget* parent) {
    const Context context = contextOf(widget);
    if (!context) return new QWidget(parent);
    return new dm::DmThreadList(dm::DmThreadList::Form::tab, context.root->lang(), listDeps(widget, *context.root),
                                parent);
}

}  // namespace social_entry
