/*
 * Ties the three switches of the settings panel to the stored music, sound and vibration settings,
 * and opens the terms and privacy pages. At start the old listeners are removed, the switches take
 * the stored values, and the new listeners are added last. After that a flip runs PlayToggleSound
 * first and then the listener that writes the setting. ShowUI and CloseUI show and hide the panel
 * together with its backdrop, and closing also tells the main menu when there is one.
 */
#include "frontend/setting_ui.h"

#include "audio/music.h"
#include "audio/sound_manager.h"
#include "foundation/game_config.h"
#include "foundation/game_manager.h"
#include "foundation/helper.h"
#include "frontend/main_menu.h"
#include "platform/app/app_services.h"
#include "platform/ui/ui_widgets.h"

engine::Ref<SettingUI> SettingUI::instance;

void SettingUI::onCreated() {
    // A second panel leaves the reference alone, so the first keeps the role while it exists.
    if (!instance) instance = this;
}

void SettingUI::onStarted() {
    engine::Toggle* toggles[] = {BGMToggle.get(), soundToggle.get(), vibrationToggle.get()};
    for (engine::Toggle* toggle : toggles)
        if (toggle) toggle->onValueChanged.removeAllListeners();
    UpdateUI();
    // The click sound is bound to every switch; the write-through listeners follow it, so that
    // switching the sound on sounds once, with the new setting.
    auto self = engine::Ref<SettingUI>(this);
    for (engine::Toggle* toggle : toggles)
        if (toggle) toggle->onValueChanged.addListener([self](bool on) {
            // The listener holds a Ref and tests it on each call, because a switch may fire after
            // this component is gone.
            if (SettingUI* ui = self.get()) ui->PlayToggleSound(on);
        });
    if (BGMToggle) BGMToggle->onValueChanged.addListener([](bool on) {
        if (Music* music = Music::instance) music->SetEnabled(on, true);
    });
    if (soundToggle) soundToggle->onValueChanged.addListener([](bool on) {
        GameManager::SetSound(on);
        if (on)
            if (SoundManager* sound = SoundManager::instance) sound->PlaySingle(sound->btnSfx, 1);
    });
    if (vibrationToggle) vibrationToggle->onValueChanged.addListener([](bool on) {
        GameManager::SetVibration(on);
        if (on)
            if (SoundManager* sound = SoundManager::instance) sound->playVibrate();
    });
}

void SettingUI::UpdateUI() {
    if (BGMToggle) BGMToggle->setIsOn(Music::IsEnabled());
    if (soundToggle) soundToggle->setIsOn(GameManager::Sound());
    if (vibrationToggle) vibrationToggle->setIsOn(GameManager::Vibration());
}

void SettingUI::ShowUI() {
    Helper::ActiveGameObject(UIParent, true);
    Helper::ActiveGameObject(bg, true);
}

void SettingUI::CloseUI() {
    Helper::ActiveGameObject(UIParent, false);
    Helper::ActiveGameObject(bg, false);
    if (MainMenu* menu = MainMenu::instance.get()) menu->OnUpperWindowClosed();
}

void SettingUI::PlayToggleSound(bool) {
    // A switch changed while the panel is hidden makes no click.
    if (!Helper::IsGameObjectActive(UIParent)) return;
    if (SoundManager* sound = SoundManager::instance) sound->PlaySingle(sound->btnSfx, 1);
}

namespace {
// The match is exact: any other language name selects the English pages.
bool systemIsKorean() { return engine::AppServices::systemLanguage() == "Korean"; }
}  // namespace

void SettingUI::OnClickViewTerms() {
    if (GameConfig* config = GameConfig::instance.get())
        engine::AppServices::openURL(systemIsKorean() ? config->termsOfUseURLKorean : config->termsOfUseURLEnglish);
}

void SettingUI::OnClickPrivatePolicyButton() {
    if (GameConfig* config = GameConfig::instance.get())
        engine::AppServices::openURL(systemIsKorean() ? config->privacyPolicyURLKorean : config->privacyPolicyURLEnglish);
}
