#pragma once

#include <QList>
#include <QWidget>
#include <QCoro/QCoroTask>
#include <functional>
#include <optional>

#include "base/lifetime.h"
#include "base/subscription.h"
#include "base/value_notifier.h"
#include "nakama/nakama_client.h"
#include "services/ai_chat/ai_chat_context.h"
#include "services/ai_chat/chat_message.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace ui {
class Navigator;
class Switch;
}

namespace companion {

/// What the AI guide sheet reads of the application.
struct AiChatDeps {
    /// The account layer's session; none while signed out.
    std::function<std::optional<nakama::Session>()> session;
    nakama::NakamaClient* client = nullptr;
    /// The game's state at this moment.
    std::function<AiChatContext()> snapshot;
    /// The display locale's language code as it is ("fr" stays "fr"; the texts then read English).
    QString localeCode;
    std::function<std::int64_t()> nowMs;
};

/// The AI guide: a modal sheet in which the player types questions to the companion or picks them from a
/// guide menu. Typed questions and the two level- and place-dependent guide items go to the AI chat
/// service; the other items show fixed answers at once. Replies are spoken while the voice switch is on.
class AiChatSheet : public QWidget {
public:
    explicit AiChatSheet(AiChatDeps deps, QWidget* parent = nullptr);

    /// Opens the sheet (registered as closable by a voice command); completes when it closes.
    static QCoro::Task<> show(ui::Navigator& navigator, AiChatDeps deps);
    /// Whether replies of the sheet are spoken; on at start, never stored.
    static base::ValueNotifier<bool>& chatVoiceEnabled();
    /// Speaks the reply when the voice switch is on and the reply is not blank.
    static void maybeSpeak(const QString& reply);

    void send();
    void pickGuide(const QString& itemId);
    const QList<ChatMessage>& messages() const { return messages_; }
    bool sending() const { return sending_; }
    QPlainTextEdit* input() const { return input_; }
    QString lang() const { return deps_.localeCode; }

    static constexpr int kMaxInput = 1000;
    /// Tall enough to take the sheet's whole share of the screen.
    QSize sizeHint() const override { return {480, 4000}; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildGuideBar();
    QWidget* buildInputBar();
    QCoro::Task<> ask(QString question);
    void addMessage(const QString& role, const QString& text);
    void setSending(bool sending);
    void rebuild();
    bool signedIn() const;

    AiChatDeps deps_;
    QList<ChatMessage> messages_;
    bool sending_ = false;
    QScrollArea* scroll_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
    QLabel* placeholder_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QWidget* guideBar_ = nullptr;
    QWidget* inputBar_ = nullptr;
    QPlainTextEdit* input_ = nullptr;
    QToolButton* sendButton_ = nullptr;
    ui::Switch* voiceSwitch_ = nullptr;
    base::Subscription voiceSub_;
    base::Lifetime lifetime_;
};

}  // namespace companion
