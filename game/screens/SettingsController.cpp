/*
 * Shows and hides the footer's settings button and unfolds the sound, vibration and information
 * buttons from it. A tap on the settings button runs the open or the close sequence, and
 * isBtAnimeNow makes the tap handlers ignore input until that sequence reaches the callback that
 * clears it. Opening moves the game state to SettingsDialog and puts the other footer buttons
 * away; closing brings the footer back and returns the state to Wait at its end. The switches
 * store a change at once and pass it on to the sound and vibration controllers. The information
 * panel keeps its current document in ppText and pages it into text blocks through
 * TextLoadController.
 */
#include "game/screens/SettingsController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/host/Host.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "game/app/SoundController.h"
#include "game/app/SoundManager.h"
#include "game/app/TestPlayerPrefs.h"
#include "game/app/VibController.h"
#include "game/play_field/GameSceneManager.h"
#include "game/screens/PanelActive.h"
#include "game/screens/UiController.h"

namespace GameScene {

namespace {

void setActive(Engine::RectTransform* rect, bool active) {
    if (rect) rect->GetGameObject().SetActive(active);
}

}  // namespace

// Puts the controls in their folded state: the dialog root and the settings button are active,
// while the buttons that fly out and the document panel are hidden. The flags for open dialog and
// running animation are not touched here.
void SettingsController::Init() {
    PanelActive(rectDialog, true);
    BtSettingDispCtr(true);
    setActive(rectBtSound, false);
    setActive(rectBtVib, false);
    setActive(rectBtInfor, false);
    setActive(rectBtLicense, false);
    PanelActive(rectPP, false);
}

void SettingsController::BtSettingDispCtr(bool isDisp) {
    // A hide that is still running has its SetActive(false) callback pending. Without this kill, a
    // show that follows quickly would be switched off again by the old sequence.
    seqBt.Kill();
    if (!rectBtSetting) return;
    Engine::GameObject& bt = rectBtSetting->GetGameObject();
    Engine::Transform& t = rectBtSetting->GetTransform();
    if (isDisp) {
        bt.SetActive(true);
        seqBt = Engine::Sequence::Create().Append(
            Engine::Tweens::Scale(t, {BT_IN_SCALE, BT_IN_SCALE, 1}, BT_IN_TIME)
                .SetEase(Engine::Ease::OutSine));
    } else {
        // The callback is inserted at 0.1 s, inside the 0.15 s shrink, so the button disappears
        // before it has reached its smallest scale.
        seqBt = Engine::Sequence::Create()
                    .Append(Engine::Tweens::Scale(t, {BT_OUT_SCALE, BT_OUT_SCALE, 1}, BT_OUT_TIME)
                                .SetEase(Engine::Ease::InSine))
                    .InsertCallback(BT_OUT_HIDE_AT, [&bt] { bt.SetActive(false); });
    }
}

// Hides the button without a tween, but leaves it as the end of the animated hide would: inactive
// at scale 0.4. The next BtSettingDispCtr(true) can then grow it to 0.75 as usual.
void SettingsController::BtSettingQuickClose() {
    seqBt.Kill();
    if (!rectBtSetting) return;
    rectBtSetting->GetTransform().SetLocalScale({BT_OUT_SCALE, BT_OUT_SCALE, 1});
    rectBtSetting->GetGameObject().SetActive(false);
}

void SettingsController::TapBtSetting() {
    // While the information panel is open the settings button does nothing, so the buttons cannot
    // fold away beneath it. The panel has to be closed first.
    if (isBtAnimeNow || isInforActive || !manager) return;
    const FooterBt active =
        manager->UiController ? manager->UiController->ActiveFooterBt() : FooterBt::None;
    if (active == FooterBt::CatSelect || active == FooterBt::Tutorial) return;
    const GameState state = manager->NowGameState();
    // Wait is the state from which the dialog opens, and SettingsDialog is the one it holds while
    // open, so these two let a tap through. In other states the tap is dropped.
    if (state != GameState::Wait && state != GameState::SettingsDialog) return;
    if (isDialogOpen)
        settingDialogClose();
    else
        settingDialogOpen();
}

// Called with a non-null manager, which TapBtSetting has checked. FooterTrgActive(Setting) hides
// the cat and help buttons but leaves the settings button, which now serves as the close button.
void SettingsController::settingDialogOpen() {
    manager->GameStateChange(GameState::SettingsDialog);
    if (manager->UiController) manager->UiController->FooterTrgActive(FooterBt::Setting);
    isDialogOpen = true;
    isBtAnimeNow = true;
    traceDialog(true);

    // The switches are read again at each opening; a stored 1 means on and other values mean off.
    // Without stored preferences the flags keep their present values.
    if (const ::TestPlayerPrefs* prefs = manager->TestPlayerPrefs) {
        isSoundActive = prefs->LoadSoundSetting() == 1;
        isVibActive = prefs->LoadVibSetting() == 1;
    }
    buttonColorRenew(rectBtSound, isSoundActive);
    buttonColorRenew(rectBtVib, isVibActive);

    seqDialog.Kill();
    // The flag is otherwise cleared by a callback of the sequence built below. With no button to
    // rotate there is no sequence, so it is cleared here, or later taps would stay blocked.
    if (!rectBtSetting) {
        isBtAnimeNow = false;
        return;
    }
    Engine::Sequence s = Engine::Sequence::Create();
    s.Append(
         Engine::Tweens::LocalRotate(rectBtSetting->GetTransform(), OPEN_ROTATION, OPEN_ROTATE_TIME)
             .SetEase(Engine::Ease::OutSine))
        .AppendCallback([this] { isBtAnimeNow = false; });
    // The buttons wait, hidden, on the settings button until they fly out.
    const Engine::Vector2 from = rectBtSetting->AnchoredPosition();
    Engine::RectTransform* const buttons[] = {rectBtSound, rectBtVib, rectBtInfor};
    const Engine::Vector2 targets[] = {SOUND_POS, VIB_POS, INFOR_POS};
    for (Engine::RectTransform* bt : buttons)
        if (bt) bt->SetAnchoredPosition(from);
    // The three buttons appear at 0.08 s and fly for 0.2 s, so they arrive at 0.28 s. The rotation
    // ends at 0.2 s and clears isBtAnimeNow there, so taps count again shortly before the buttons
    // land.
    s.InsertCallback(OPEN_MOVE_AT, [this] {
        setActive(rectBtSound, true);
        setActive(rectBtVib, true);
        setActive(rectBtInfor, true);
    });
    for (int i = 0; i < 3; ++i)
        if (buttons[i])
            s.Insert(OPEN_MOVE_AT,
                     Engine::Tweens::AnchorPos(*buttons[i], targets[i], OPEN_MOVE_TIME)
                         .SetEase(Engine::Ease::OutSine));
    seqDialog = s;
}

// Folds the dialog in about 0.35 s: the button turns back for 0.2 s, the three buttons are hidden
// at that point, and after a wait of 0.15 s the footer returns. The game state stays
// SettingsDialog until the last callback.
void SettingsController::settingDialogClose() {
    isDialogOpen = false;
    isBtAnimeNow = true;
    seqDialog.Kill();
    if (!rectBtSetting) {
        isBtAnimeNow = false;
        return;
    }
    Engine::Sequence s = Engine::Sequence::Create();
    s.Append(Engine::Tweens::LocalRotate(rectBtSetting->GetTransform(), Engine::Vector3::Zero(),
                                         CLOSE_ROTATE_TIME)
                 .SetEase(Engine::Ease::InSine))
        .AppendCallback([this] {
            setActive(rectBtSound, false);
            setActive(rectBtVib, false);
            setActive(rectBtInfor, false);
        })
        .AppendInterval(CLOSE_FOOTER_WAIT)
        .AppendCallback([this] {
            // FooterAllApper also resets the active footer button to None and replays the settings
            // button's own appearance through BtSettingDispCtr(true).
            if (manager && manager->UiController) manager->UiController->FooterAllApper();
            isBtAnimeNow = false;
            traceDialog(false);
            if (manager) manager->GameStateChange(GameState::Wait);
        });
    // The target is read now, so the buttons fly to where the settings button stands when the
    // close begins.
    const Engine::Vector2 to = rectBtSetting->AnchoredPosition();
    for (Engine::RectTransform* bt : {rectBtSound, rectBtVib, rectBtInfor})
        if (bt)
            s.Insert(
                CLOSE_MOVE_AT,
                Engine::Tweens::AnchorPos(*bt, to, CLOSE_MOVE_TIME).SetEase(Engine::Ease::InSine));
    seqDialog = s;
}

// Flips the switch, stores it as 1 or 0 and applies it at once. Switching on sets isSoundPlay
// before asking for the music; switching off clears it and also fades out the music already
// playing.
void SettingsController::TapBtSound() {
    if (isBtAnimeNow) return;
    isSoundActive = !isSoundActive;
    buttonColorRenew(rectBtSound, isSoundActive);
    if (!manager) return;
    if (manager->TestPlayerPrefs) manager->TestPlayerPrefs->SaveSoundSetting(isSoundActive ? 1 : 0);
    SoundController* sound = manager->SoundController;
    if (isSoundActive) {
        if (sound) {
            sound->isSoundPlay = true;
            sound->BgmCtr(true);
        }
    } else {
        if (sound) sound->isSoundPlay = false;
        if (SoundManager* sm = SoundManager::Instance()) sm->FadeOutAllBGM(0);
    }
}

void SettingsController::TapBtVib() {
    if (isBtAnimeNow) return;
    isVibActive = !isVibActive;
    buttonColorRenew(rectBtVib, isVibActive);
    if (!manager) return;
    if (manager->TestPlayerPrefs) manager->TestPlayerPrefs->SaveVibSetting(isVibActive ? 1 : 0);
    if (manager->VibController) manager->VibController->isVibActive = isVibActive;
}

// Toggles the document panel. The colour runs opposite to the switches: the button is grey while
// its panel is open and white once it is closed.
void SettingsController::TapBtInfor() {
    if (isBtAnimeNow) return;
    isInforActive = !isInforActive;
    if (isInforActive) {
        buttonColorRenew(rectBtInfor, false);
        PanelActive(rectPP, true);
        // Passing an empty document blanks and hides the text blocks, so nothing of the earlier
        // text remains while the next one is loaded.
        setDocumentToPrivacyPolicy({});
        upperButtonLabelRenew();
        // A document loaded earlier is kept, so reopening the panel shows the tab last read. The
        // terms are loaded when there is no text yet, and also when the last load came back empty.
        if (ppText.empty())
            ppText = TextLoadController::LoadText(TextLoadController::TextType::Terms);
        setDocumentToPrivacyPolicy(ppText);
        backGroundColorAlphaCtr(false);
    } else {
        buttonColorRenew(rectBtInfor, true);
        PanelActive(rectPP, false);
        backGroundColorAlphaCtr(true);
    }
}

// Goes through the toggle, so it does nothing when the panel is closed and, like a tap, is ignored
// during an animation.
void SettingsController::CloseDialog() {
    if (isInforActive) TapBtInfor();
}

void SettingsController::BtTopTerms() {
    informationTextRenew(TextLoadController::TextType::Terms);
}

void SettingsController::BtTopPrivacy() {
    informationTextRenew(TextLoadController::TextType::PrivacyPolicy);
}

void SettingsController::BtTopOperation() {
    informationTextRenew(TextLoadController::TextType::OperationPolicy);
}

void SettingsController::BtTopLicense() {
    informationTextRenew(TextLoadController::TextType::License);
}

// Shared by the four tabs: replaces ppText, pages it anew and then sets the scrollbar, so the
// position reached in the previous document is not carried over.
void SettingsController::informationTextRenew(TextLoadController::TextType tType) {
    setDocumentToPrivacyPolicy({});
    ppText = TextLoadController::LoadText(tType);
    setDocumentToPrivacyPolicy(ppText);
    if (DialogScrollbar) DialogScrollbar->SetValue(1.0f);
}

void SettingsController::setDocumentToPrivacyPolicy(std::string_view document) {
    TextLoadController::PageDocument(document, TextPrivacyPolicyList);
}

void SettingsController::upperButtonLabelRenew() {
    const bool japanese = Engine::Host::SystemLanguage() == TextLoadController::JAPANESE_LANGUAGE;
    // Stops at the shorter of the two lists, so a scene with fewer or more buttons than tabs is
    // handled. The first label becomes "・利用規約" on a Japanese device and "・Terms of Use" on others.
    for (size_t i = 0; i < UpperButton.size() && i < TABS.size(); ++i) {
        if (!UpperButton[i]) continue;
        Engine::GameObject* label = UpperButton[i]->FindChild(TAB_LABEL_CHILD);
        Engine::Text* text = label ? label->GetComponent<Engine::Text>() : nullptr;
        if (!text) continue;
        std::string s(TAB_PREFIX);
        s += japanese ? TABS[i].japanese : TABS[i].other;
        text->SetText(s);
    }
}

void SettingsController::buttonColorRenew(Engine::RectTransform* bt, bool isOn) {
    if (!bt) return;
    if (auto* img = bt->GetGameObject().GetComponent<Engine::Image>())
        img->SetColor(isOn ? COLOR_ON : COLOR_OFF);
}

void SettingsController::backGroundColorAlphaCtr(bool isActive) {
    if (manager && manager->UiController)
        PanelActive(manager->UiController->RectBackGroundColorAlpha, isActive);
}

void SettingsController::traceDialog(bool open) {
    if (Engine::Trace::Enabled())
        Engine::Trace::Emit("dialog", {{"name", "SettingsDialog"}, {"open", open}});
}

// The sequences hold callbacks that use this object and its buttons, so they must not outlive it.
void SettingsController::OnDestroy() {
    seqBt.Kill();
    seqDialog.Kill();
}

}  // namespace GameScene
