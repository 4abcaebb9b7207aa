#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>

#include "base/lifetime.h"
#include "base/subscription.h"
#include "features/auth/entry_context.h"
#include "game_data/character.h"

class QAbstractButton;
class QBoxLayout;
class QLabel;

namespace entry {
class EntryBackground;
class EntryField;
class EntryPrimaryButton;
}  // namespace entry

namespace character {

class CharacterBaseSprite;
class CrossFadeBox;
class GenderCard;
class SpriteSwitcher;

/// Creates a character ("/characters/new") or edits the name and gender of one ("/characters/:id/edit")
/// beside a large animated preview of the chosen gender. A new character is entered at once; an edited
/// one returns to the list.
class CharacterFormPage : public QWidget {
public:
    CharacterFormPage(entry::EntryContext context, std::optional<QString> characterId);

    QCoro::Task<> submit();
    void chooseGender(CharacterGender gender);
    CharacterGender gender() const { return gender_; }
    bool loading() const { return loading_; }
    bool busy() const { return busy_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildForm();
    CharacterBaseSprite* makePreviewSprite(CharacterGender gender);
    void lookUp();
    void takeCharacter(const Character& character);
    void setBusy(bool busy);
    void setError(const std::optional<QString>& text);
    void updateCount();
    /// Preview beside the controls on a wide screen, above them on a narrow one.
    void arrangeForm();

    entry::EntryContext context_;
    std::optional<QString> characterId_;
    QString assetRoot_;
    entry::EntryBackground* background_;
    QWidget* content_;
    QWidget* loadingView_;
    QWidget* form_ = nullptr;
    QWidget* previewPanel_ = nullptr;
    QBoxLayout* formLayout_ = nullptr;
    CharacterBaseSprite* sprite_ = nullptr;
    SpriteSwitcher* spriteSwitcher_ = nullptr;
    entry::EntryField* name_ = nullptr;
    QLabel* count_ = nullptr;
    GenderCard* male_ = nullptr;
    GenderCard* female_ = nullptr;
    CrossFadeBox* error_ = nullptr;
    entry::EntryPrimaryButton* button_ = nullptr;
    CharacterGender gender_ = CharacterGender::male;
    bool loading_ = false;
    bool busy_ = false;
    std::optional<Character> editing_;
    base::Subscription lookupSubscription_;
    base::Lifetime lifetime_;
};

}  // namespace character
