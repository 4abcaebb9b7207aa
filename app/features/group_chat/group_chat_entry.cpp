#include "features/group_chat/group_chat_entry.h"

#include "features/dm/social_entry.h"
#include "features/group_chat/chat_dialogs.h"
#include "features/group_chat/group_chat_sheet.h"
#include "shell/navigation.h"
#include "shell/virnak_app.h"
#include "state/auth_providers.h"
#include "state/social_providers.h"

namespace group_chat {

namespace {
ui::Navigator* navigatorFor(QWidget* context) {
    if (ui::Navigator* root = app::rootNavigatorKey.currentState()) return root;
    return ui::Navigator::of(context);
}
}  // namespace

QCoro::Task<> showGroupChatSheet(QWidget* context, std::function<void()> openAiChat) {
    app::VirnakApp* root = app::VirnakApp::of(context);
    ui::Navigator* navigator = navigatorFor(context);
    if (root == nullptr || navigator == nullptr) co_return;
    const std::shared_ptr<social::ChatController> chat = root->container().read(social::chatControllerProvider);
    const std::shared_ptr<state::AuthController> auth = root->container().read(state::authControllerProvider);
    GroupChatDeps deps{*chat, [auth] { return auth->session().has_value(); },
                       [context = QPointer<QWidget>(context)](QWidget* parent) {
                           return social_entry::makeDmSheetTab(context, parent);
                       },
                       std::move(openAiChat)};
    co_await GroupChatSheet::show(*navigator, root->lang(), std::move(deps));
}

QCoro::Task<> showBlockedListSheet(QWidget* context) {
    app::VirnakApp* root = app::VirnakApp::of(context);
    ui::Navigator* navigator = navigatorFor(context);
    if (root == nullptr || navigator == nullptr) co_return;
    const std::shared_ptr<social::ChatController> chat = root->container().read(social::chatControllerProvider);
    co_await showBlockedListSheet(*navigator, root->lang(), *chat);
}

}  // namespace group_chat
