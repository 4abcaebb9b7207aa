/*
 * Runs the form that creates a character or edits an existing one. Without an id the form is built
 * in the constructor; with one, a progress ring stays up until the characters listing has data,
 * and the form is then built from the character found there. A gender choice retints both panels
 * and swaps the preview sprite. Submitting checks the name, awaits the repository, invalidates the
 * characters provider and then routes away. The form's widgets are null until it is built, so code
 * that can run earlier tests for that, and busy_ holds off a second submit or a gender change
 * during a request.
 */
#include "features/character/character_form_page.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include "features/auth/entry_background.h"
#include "features/auth/entry_icons.h"
#include "features/auth/entry_layout.h"
#include "features/auth/entry_terminal.h"
#include "features/character/character_base_sprite.h"
#include "features/character/character_name_rule.h"
#include "features/character/character_texts.h"
#include "features/character/cross_fade_box.h"
#include "features/character/gender_card.h"
#include "features/character/sprite_switcher.h"
#include "net/connectivity_provider.h"
#include "services/local_prefs.h"
#include "state/account_providers.h"
#include "ui/button.h"
#include "ui/fonts.h"
#include "ui/frame.h"
#include "ui/provider_container.h"
#include "ui/router.h"
#include "ui/tween.h"
#include "ui/progress_ring.h"

namespace character {

namespace {

/// The error box's fade in, change and fade out.
constexpr int kErrorFadeMs = 180;

// Both colours are opaque (the leading FF is the alpha), so the painting code can take a copy and
// set its own alpha for each fill and line.
QColor formAccent(CharacterGender gender) {
    return QColor::fromRgba(gender == CharacterGender::female ? 0xFFC783FF : 0xFF58D9F6);
}

/// A rounded panel tinted with the chosen gender's accent.
class TintedPanel : public QWidget {
public:
    TintedPanel(int radius, QWidget* parent) : QWidget(parent), radius_(radius) {}
    /// Blends to the accent over 360 ms (at once the first time and under reduced motion).
    void setAccent(QColor accent) {
        // The first accent is taken as it is, so a form that opens on a female character doesn't
        // start by fading from the default blue.
        if (!accentSet_) {
            accentSet_ = true;
            accent_ = accent;
            update();
            return;
        }
        // The start colour is copied so that each step mixes from a fixed point; reading accent_
        // inside the callback would compound the steps. Going from blue to violet, red runs from
        // 88 to 255 and stands near 171 at t = 0.5. A change made in the middle of a blend starts
        // from the mixed colour then showing.
        const QColor from = accent_;
        blend_.start(0, 1, 360, QEasingCurve(QEasingCurve::OutCubic), [this, from, accent](double t) {
            accent_ = QColor::fromRgbF(float(from.redF() + (accent.redF() - from.redF()) * t),
                                       float(from.greenF() + (accent.greenF() - from.greenF()) * t),
                                       float(from.blueF() + (accent.blueF() - from.blueF()) * t));
            update();
        });
    }
    /// The preview panel also draws its stage.
    bool stage = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset keeps the 1-pixel border whole: on a 100-pixel panel the path runs
        // from 0.5 to 99.5, so its stroke covers 0 to 100 and isn't cut at the edge.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(box, radius_, radius_);
        QColor fill = accent_;
        fill.setAlphaF(0.08f);
        // The dark base goes down first and the 8% accent over it; the other way round the base
        // would swallow most of the tint.
        p.fillPath(path, QColor(6, 12, 20, 190));
        p.fillPath(path, fill);
        // The stage comes after the fills, which would dim it, and before the border, which must
        // stay on top.
        if (stage) paintStage(p);
        QColor border = accent_;
        border.setAlphaF(0.34f);
        p.strokePath(path, QPen(border, 1));
    }

private:
    // Positions follow the panel's size, so the stage scales with it. The ellipses take both radii
    // from the width, which keeps their flattened shape the same at either panel height.
    void paintStage(QPainter& p) {
        const double w = width();
        const double h = height();
        // Inside this lambda width is the pen's width, not the panel's.
        const auto paint = [&](double alpha, double width) {
            QColor c = accent_;
            c.setAlphaF(float(alpha));
            return QPen(c, width);
        };
        // The light cone fades to nothing at 86% of the height, exactly where the polygon ends, so
        // it shows no hard lower edge.
        QLinearGradient cone(QPointF(0, 0), QPointF(0, 0.86 * h));
        QColor top = accent_;
        top.setAlphaF(0.11f);
        cone.setColorAt(0, top);
        cone.setColorAt(1, Qt::transparent);
        p.setPen(Qt::NoPen);
        p.setBrush(cone);
        p.drawPolygon(QPolygonF({QPointF(0.36 * w, 0), QPointF(0.64 * w, 0), QPointF(0.78 * w, 0.86 * h),
                                 QPointF(0.22 * w, 0.86 * h)}));
        p.setBrush(Qt::NoBrush);
        p.setPen(paint(0.10, 0.8));
        // Each start point sends one line to the right and one to the left, making a crossed
        // floor. The lines drift 0.72 h sideways on their way down, so the starts must reach a
        // full height beyond both edges; starting at 0 and stopping at w would leave the lower
        // corners bare.
        for (double x = -h; x < w + h; x += 42) {
            p.drawLine(QPointF(x, 0.58 * h), QPointF(x + 0.72 * h, h));
            p.drawLine(QPointF(x, 0.58 * h), QPointF(x - 0.72 * h, h));
        }
        const QPointF c(0.5 * w, 0.67 * h);
        QColor pedestal = accent_;
        pedestal.setAlphaF(0.07f);
        p.setPen(Qt::NoPen);
        p.setBrush(pedestal);
        p.drawEllipse(c, 0.29 * w, 0.09 * w);
        p.setBrush(Qt::NoBrush);
        p.setPen(paint(0.34, 1.2));
        p.drawEllipse(c, 0.31 * w, 0.1 * w);
        p.setPen(paint(0.10, 0.8));
        p.drawEllipse(c, 0.21 * w, 0.065 * w);
        p.setPen(paint(0.09, 0.7));
        p.drawEllipse(c, 0.39 * w, 0.125 * w);
        // Sixteen ticks, 22.5 degrees apart, end on the outermost ring because they use its radii,
        // 0.39 w and 0.125 w. Every fourth one, at 0, 90, 180 and 270 degrees, is drawn stronger.
        for (int k = 0; k < 16; ++k) {
            const double a = k * 22.5 * M_PI / 180;
            p.setPen(k % 4 == 0 ? paint(0.34, 1.2) : paint(0.10, 0.8));
            p.drawLine(c + QPointF(0.35 * w * std::cos(a), 0.108 * w * std::sin(a)),
                       c + QPointF(0.39 * w * std::cos(a), 0.125 * w * std::sin(a)));
        }
        p.setPen(paint(0.34, 1.2));
        // Four corner brackets, mirrored by the sign of dx: the left ones run from x = 18 to 42,
        // the right ones from w - 18 to w - 42.
        for (const bool left : {true, false}) {
            const double x = left ? 18 : w - 18;
            const double dx = left ? 24 : -24;
            p.drawLine(QPointF(x, 74), QPointF(x, 50));
            p.drawLine(QPointF(x, 50), QPointF(x + dx, 50));
            p.drawLine(QPointF(x, h - 92), QPointF(x, h - 68));
            p.drawLine(QPointF(x, h - 68), QPointF(x + dx, h - 68));
        }
    }

    int radius_;
    QColor accent_{QColor::fromRgba(0xFF58D9F6)};
    bool accentSet_ = false;
    ui::Tween blend_;
};

}  // namespace

// loading_ is set from the member characterId_, since the parameter has been moved from by then.
// This relies on characterId_ being declared before loading_ in the class, as members are
// initialised in declaration order.
CharacterFormPage::CharacterFormPage(entry::EntryContext context, std::optional<QString> characterId)
    : context_(context),
      characterId_(std::move(characterId)),
      assetRoot_(context.container->read(entry::assetRootProvider)),
      loading_(characterId_.has_value()) {
    setObjectName(QStringLiteral("CharacterFormPage"));
    const l10n::Lang lang = context_.lang;
    content_ = new QWidget;
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto* header = new QHBoxLayout;
    auto* back = new ui::Button(QString(), ui::Button::Style::text, ui::Icons::arrowBack, content_);
    back->setObjectName(QStringLiteral("character-form-back"));
    back->setToolTip(QStringLiteral("Back"));
    back->setColors(Qt::transparent, Qt::white);
    back->setFixedSize(42, 42);
    header->addWidget(back);
    auto* title = entry::plainLabel(characterId_ ? character_texts::kEditCharacter.in(lang) : character_texts::kNewCharacter.in(lang), 22, Qt::white,
                                    content_, true);
    title->setObjectName(QStringLiteral("character-form-title"));
    header->addWidget(title, 1);
    column->addLayout(header);
    // The ring is created in both modes, and whichever path builds the form hides it.
    loadingView_ = ui::centredProgressRing(40, QColor(88, 217, 246), 200, content_);
    loadingView_->setObjectName(QStringLiteral("character-form-loading"));
    column->addWidget(loadingView_);
    QObject::connect(back, &QAbstractButton::clicked, this, [this] { context_.router().go(QStringLiteral("/characters")); });

    entry::EntryBackgroundOptions options;
    options.musicAsset = QStringLiteral("assets/background_music/edit_screen.ogg");
    options.imageAsset = QStringLiteral("assets/image/character_list.jpg");
    options.livePreview = false;
    options.compactAlignment = QPointF(0, 0);
    options.wideAlignment = QPointF(0, 0);
    options.wideMaxWidth = 920;
    options.assetRoot = assetRoot_;
    options.connectivity = context_.container->read(app::connectivityProvider);
    background_ = new entry::EntryBackground(lang, content_, std::move(options), this);

    // The lookup waits for the frame callback, and the page may be deleted before that comes; the
    // QPointer is then null and the call is skipped.
    if (loading_) {
        ui::Frame::addPostFrameCallback([page = QPointer<CharacterFormPage>(this)] {
            if (page) page->lookUp();
        });
    } else {
        // A new character has nothing to look up, so the form opens at once on the default gender,
        // male.
        form_ = buildForm();
        loadingView_->hide();
        column->addWidget(form_);
    }
}

// The form is arranged first, so its direction and panel heights already suit the new size when
// the background gets its geometry.
void CharacterFormPage::resizeEvent(QResizeEvent*) {
    arrangeForm();
    background_->setGeometry(rect());
}

void CharacterFormPage::arrangeForm() {
    // Resizes can arrive while the ring is still showing, before there is a form to arrange.
    if (!formLayout_) return;
    // The panel is 920 wide on a wide screen (872 inside), 440 at most on a narrow one.
    const bool wide = entry::isWideEntryLayout(size());
    formLayout_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    formLayout_->setSpacing(wide ? 16 : 12);
    // On a wide screen both panels are at least 440 high, so their edges line up side by side.
    // Stacked, the preview shrinks to 320 and the controls fall back to the height of their
    // content.
    previewPanel_->setFixedHeight(wide ? 440 : 320);
    // The controls panel isn't kept in a member, so it is found by the object name given in
    // buildForm(). Changing the name there alone would silently stop this and the panel's tint
    // from working.
    if (auto* controls = findChild<QWidget*>(QStringLiteral("character-controls-panel")))
        controls->setMinimumHeight(wide ? 440 : 0);
}

// Fills the widget members, connects the signals, then applies the current gender and the layout
// for the current size. gender_ must be set before the call, because the first sprite is made from
// it. The caller puts the returned widget into the content's layout.
QWidget* CharacterFormPage::buildForm() {
    const l10n::Lang lang = context_.lang;
    auto* form = new QWidget(content_);
    form->setObjectName(QStringLiteral("character-form"));
    auto* layout = new QBoxLayout(QBoxLayout::LeftToRight, form);
    formLayout_ = layout;
    layout->setContentsMargins(0, 0, 0, 0);

    auto* preview = new TintedPanel(26, form);
    preview->stage = true;
    preview->setObjectName(QStringLiteral("character-preview-panel"));
    previewPanel_ = preview;
    auto* previewLayout = new QVBoxLayout(preview);
    previewLayout->setContentsMargins(4, 4, 4, 4);
    sprite_ = makePreviewSprite(gender_);
    spriteSwitcher_ = new SpriteSwitcher(sprite_, preview);
    spriteSwitcher_->setObjectName(QStringLiteral("character-preview-switcher"));
    previewLayout->addWidget(spriteSwitcher_);
    // The stretch factors 10 and 9 give the preview slightly more room: of 856 pixels left after
    // the gap, about 450 against 405, if the size hints allow it.
    layout->addWidget(preview, 10);

    auto* controls = new TintedPanel(20, form);
    controls->setObjectName(QStringLiteral("character-controls-panel"));
    auto* column = new QVBoxLayout(controls);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    name_ = new entry::EntryField(entry_icons::badge, character_texts::kCharacterName.in(lang), controls);
    name_->setObjectName(QStringLiteral("character-name-field"));
    name_->input()->setMaxLength(16);
    column->addWidget(name_);
    count_ = entry::plainLabel(QStringLiteral("0/16"), 12, QColor::fromRgba(entry::kDimText), controls);
    count_->setObjectName(QStringLiteral("character-name-count"));
    count_->setAlignment(Qt::AlignRight);
    column->addWidget(count_);
    column->addWidget(entry::plainLabel(character_texts::kGender.in(lang), 13, QColor::fromRgba(entry::kAccentLight), controls, true));
    auto* genders = new QHBoxLayout;
    genders->setSpacing(10);
    male_ = new GenderCard(QString(QChar(0x2642)) + QStringLiteral("  ") + character_texts::kMale.in(lang), formAccent(CharacterGender::male), controls);
    male_->setObjectName(QStringLiteral("character-gender-male"));
    female_ = new GenderCard(QString(QChar(0x2640)) + QStringLiteral("  ") + character_texts::kFemale.in(lang),
                             formAccent(CharacterGender::female), controls);
    female_->setObjectName(QStringLiteral("character-gender-female"));
    genders->addWidget(male_);
    genders->addWidget(female_);
    column->addLayout(genders);
    QLabel* errorBox = entry::makeErrorBox({});
    errorBox->setObjectName(QStringLiteral("character-form-error"));
    error_ = new CrossFadeBox(errorBox, kErrorFadeMs, controls);
    column->addWidget(error_);
    // Takes up the spare height, so the submit button sits at the bottom of the panel when the
    // panel is taller than its content.
    column->addStretch(1);
    button_ = new entry::EntryPrimaryButton(characterId_ ? character_texts::kSave.in(lang) : character_texts::kCreate.in(lang),
                                            characterId_ ? entry_icons::update : entry_icons::bolt, controls);
    button_->setObjectName(QStringLiteral("character-form-submit"));
    column->addWidget(button_);
    layout->addWidget(controls, 9);

    // Connected before takeCharacter() fills in the name, so the counter is also right for a
    // loaded character.
    QObject::connect(name_->input(), &QLineEdit::textChanged, this, [this] { updateCount(); });
    QObject::connect(name_->input(), &ui::TextField::submitted, this, [this] { submit(); });
    QObject::connect(male_, &QAbstractButton::clicked, this, [this] { chooseGender(CharacterGender::male); });
    QObject::connect(female_, &QAbstractButton::clicked, this, [this] { chooseGender(CharacterGender::female); });
    QObject::connect(button_, &QAbstractButton::clicked, this, [this] { submit(); });
    // Selects the card and sets both tints. The sprite was just made for the same gender, so no
    // swap takes place.
    chooseGender(gender_);
    arrangeForm();
    return form;
}

// Counts code points and not UTF-16 units: an emoji outside the basic plane adds 1 here, where
// QString::size() would add 2.
void CharacterFormPage::updateCount() {
    count_->setText(QStringLiteral("%1/16").arg(name_->text().toUcs4().size()));
}

void CharacterFormPage::chooseGender(CharacterGender gender) {
    // During a request the choice is frozen, so the form keeps showing the gender that was sent. A
    // call made before the form exists does nothing.
    if (busy_ || male_ == nullptr) return;
    gender_ = gender;
    male_->setSelected(gender == CharacterGender::male);
    female_->setSelected(gender == CharacterGender::female);
    const QColor accent = formAccent(gender);
    // The member is a plain QWidget because TintedPanel is known only in this source file; the
    // cast holds as long as buildForm() puts a TintedPanel there.
    static_cast<TintedPanel*>(previewPanel_)->setAccent(accent);
    if (auto* controls = findChild<TintedPanel*>(QStringLiteral("character-controls-panel"))) controls->setAccent(accent);
    // Choosing the gender already shown must not start a swap to an identical sprite.
    if (sprite_->gender() == gender) return;
    // The new gender's sprite comes in over the old one, which fades out and goes.
    sprite_->setObjectName(QStringLiteral("character-preview-sprite-outgoing"));
    sprite_ = makePreviewSprite(gender);
    spriteSwitcher_->switchTo(sprite_);
}

// Makes the sprite without a parent; callers pass it on to the switcher. Its label joins the
// gender word and the live-sprite text in the page's language.
CharacterBaseSprite* CharacterFormPage::makePreviewSprite(CharacterGender gender) {
    const l10n::Lang lang = context_.lang;
    auto* sprite = new CharacterBaseSprite(
        assetRoot_, gender,
        (gender == CharacterGender::female ? character_texts::kFemale.in(lang) : character_texts::kMale.in(lang)) + QStringLiteral(" ") +
            character_texts::kLiveSprite.in(lang),
        true, 0);
    sprite->setObjectName(QStringLiteral("character-preview-sprite"));
    return sprite;
}

void CharacterFormPage::lookUp() {
    const std::shared_ptr<state::CharactersListing> listing = context_.container->read(state::charactersProvider);
    // Returns true once the lookup is settled and false while there is still something to wait
    // for: a state that isn't Data, or Data without a listing. Reading *characterId_ is valid
    // because the lookup is scheduled only when an id was given.
    const auto take = [this](const state::CharactersState& s) {
        if (s.kind != state::CharactersState::Kind::Data || !s.listing) return false;
        for (const Character& c : s.listing->characters) {
            if (c.id() == *characterId_) {
                takeCharacter(c);
                return true;
            }
        }
        // An id that the listing lacks still opens the form, with an empty name and male chosen,
        // instead of leaving the ring up.
        takeCharacter(Character(*characterId_, QString(), CharacterGender::male, 0, 1));
        return true;
    };
    if (take(listing->state().value())) return;
    // Waits for the listing at hand; a failed one leaves the loading view.
    lookupSubscription_ = listing->listen([this, take, listing](const state::CharactersState& s) {
        // The cancel is queued so that it runs after this callback has returned and not in the
        // middle of it.
        if (take(s)) QMetaObject::invokeMethod(this, [this] { lookupSubscription_.cancel(); }, Qt::QueuedConnection);
    });
}

void CharacterFormPage::takeCharacter(const Character& character) {
    // Another data state may arrive before the queued cancel has run; without this check it would
    // build a second form over what the user has typed.
    if (!loading_) return;
    editing_ = character;
    loading_ = false;
    gender_ = character.gender();  // the form opens on the character's gender, without a swap
    form_ = buildForm();
    loadingView_->hide();
    content_->layout()->addWidget(form_);
    // The field exists only after buildForm(). Setting the text fires textChanged, so a
    // four-letter name shows 4/16 straight away.
    name_->setText(character.name());
    // The ring has just given way to the form without any resize event, so the background has to
    // be told to lay out again.
    background_->relayout();
}

// The gender cards aren't disabled here; chooseGender() turns their clicks away by testing busy_.
void CharacterFormPage::setBusy(bool busy) {
    busy_ = busy;
    button_->setEnabled(!busy);
    button_->setLoading(busy);
    name_->input()->setEnabled(!busy);
}

void CharacterFormPage::setError(const std::optional<QString>& text) {
    error_->setText(text);
}

// Enter in the name field and the button both come here. The page may be destroyed while a request
// is awaited, so after each co_await the guard is tested before a member is touched, and whatever
// is needed regardless is held in locals.
QCoro::Task<> CharacterFormPage::submit() {
    if (!form_ || busy_) co_return;
    const auto nameError = characterNameError(name_->text(), context_.lang);
    // Set in either case, so a name that now passes clears the message left by an earlier try.
    name_->setError(nameError);
    if (nameError) co_return;
    ui::ProviderContainer* container = context_.container;
    const std::shared_ptr<const state::CharacterRepository> repository = container->read(state::characterRepositoryProvider);
    // Leaves before setBusy(), so the form stays usable when there is no repository.
    if (!repository) co_return;
    setBusy(true);
    setError(std::nullopt);
    const QString name = name_->text().trimmed();
    const base::LifetimeGuard guard = lifetime_.guard();
    core::LocalPrefs* prefs = container->read(entry::localPrefsProvider);
    if (characterId_) {
        // editing_ has a value here: in edit mode the form is built only by takeCharacter(), which
        // sets it first.
        const Character changed = editing_->copyWith({name, gender_, std::nullopt});
        const auto updated = co_await repository->update(changed);
        if (!updated) {
            // On failure the typed name and the gender stay in place and the form is released for
            // another try.
            if (!guard) co_return;
            setError(friendlyCharacterError(updated.failure().text(), context_.lang));
            setBusy(false);
            co_return;
        }
        // Done before the guard is tested, so the roster is renewed even if the page was closed
        // meanwhile. The form stays busy on success, as the page is about to be left.
        container->invalidate(state::charactersProvider);
        if (guard) context_.router().go(QStringLiteral("/characters"));
        co_return;
    }
    const auto created = co_await repository->create(gender_, name);
    if (!created) {
        if (!guard) co_return;
        setError(friendlyCharacterError(created.failure().text(), context_.lang));
        setBusy(false);
        co_return;
    }
    container->invalidate(state::charactersProvider);
    // If the user has left the page, the character exists and the roster is renewed, but they
    // aren't pulled into the game and the last-played id stays as it was.
    if (!guard) co_return;
    prefs->setLastPlayedCharacterId(created->id());
    context_.router().go(QStringLiteral("/play/") + created->id());
}

}  // namespace character
