#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <utility>
#include <qcoro/qcorotask.h>

#include "base/lifetime.h"
#include "l10n/localized_text.h"
#include "state/dm_conversation.h"
#include "ui/navigator.h"

class QLabel;
class QScrollArea;

namespace social_widgets {
class BottomAnchoredList;
}

namespace ui {
class Button;
class TextField;
}  // namespace ui

namespace dm {

/// The conversation with one peer, as a page (title and back arrow) or a sheet (handle, header and
/// close button): the lines, the error line and the input bar (at most 200 characters).
class DmChatView : public QWidget {
public:
    enum class Presentation { page, sheet };

    DmChatView(QString peerId, QString peerName, Presentation presentation, l10n::Lang lang,
               social::DmConversation::Deps deps, QWidget* parent = nullptr);

    /// Pushes the conversation as a page; completes when it closes.
    static QCoro::Task<> show(ui::Navigator& navigator, l10n::Lang lang, social::DmConversation::Deps deps,
                              QString peerId, QString peerName);
    /// Opens it as a bottom sheet; completes when it closes.
    static QCoro::Task<> showAsSheet(ui::Navigator& navigator, l10n::Lang lang, social::DmConversation::Deps deps,
                                     QString peerId, QString peerName);

    social::DmConversation& conversation() { return *conversation_; }
    ui::TextField* field() const { return field_; }
    QScrollArea* list() const { return list_; }
    /// The error line's text; empty when none.
    QString errorText() const;
    QCoro::Task<> sendFromField();

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    /// The widest a bubble may be: 70 % of the window's width.
    int bubbleMaxWidth() const;
    void refresh(social::DmConversation::Change change);
    void rebuildLines();

    l10n::Lang lang_;
    Presentation presentation_;
    std::unique_ptr<social::DmConversation> conversation_;
    QScrollArea* list_;
    QWidget* lines_;
    social_widgets::BottomAnchoredList* lineList_;
    QLabel* status_;
    QLabel* error_;
    ui::TextField* field_;
    ui::Button* send_;
    QWidget* joining_;
    int shownCount_ = 0;
    base::Lifetime lifetime_;
};

}  // namespace dm
