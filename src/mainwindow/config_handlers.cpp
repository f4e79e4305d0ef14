// The configuration file of the Setup page: saving, loading and saving at exit.
#include <cstdlib>

#include "config/config_file.h"
#include "config/settings_file.h"
#include "mainwindow/add_folder_form.h"
#include "mainwindow/frm_main.h"

namespace jov {

namespace {

constexpr const char* kConfigName = "jov.cfg";

// The arrow position whose alpha value is nearest to the stored one (the higher on a
// tie), so that the Setup page shows what the window shows.
int PositionForAlphaValue(const TUpDown& arrows, int value) {
  int best = arrows.Max();
  for (int p = arrows.Min(); p <= arrows.Max(); p += arrows.Increment()) {
    if (std::abs(AlphaValueForPosition(p) - value) <= std::abs(AlphaValueForPosition(best) - value)) best = p;
  }
  return best;
}

}  // namespace

void Tfrm_Main::SaveConfig() {
  ConfigRec config;
  config.cfgDebug = cfgDebug.Checked();
  config.cfgRemoveRO = cfgRemoveRO.Checked();
  config.cfgCaseSens = cfgCaseSens.Checked();
  config.cfgUndo = cfgUndo.Checked();
  config.cfgAddtag = cfgAddtag.Checked();
  config.cfgAutoSort = cfgAutoSort.Checked();
  config.cfgAutoFormat = cfgAutoFormat.Checked();
  config.cfgTagv2 = cfgTagv2.Checked();
  config.cfgUpdateFList = cfgUpdateFList.Checked();
  config.cfgAddDupePrefix = cfgAddDupePrefix.Checked();
  config.cfgAutoSaveConfig = cfgAutoSaveConfig.Checked();
  config.cfgFolderRecurse = AddFolderForm->cfgFolderRecurse.Checked();
  config.alphaValue = AlphaValueForPosition(alpha.Position());
  config.unknownArtist = unknownArtist.Text();
  config.unknownTitle = unknownTitle.Text();
  // Written whole beside the old file and then put in its place: a failed save raises
  // and leaves the old configuration as it was.
  SaveConfigFile(svc_.fs, StartupDir + kConfigName, config, Legacy);
  SaveSettings();
  LogDebug("[i] Saved configuration data!");
}

void Tfrm_Main::SaveSettings() {
  SettingsFile settings;
  settings.anyDrive = cfgAnyDrive.Checked();
  settings.otherLines = settingsOther_;
  SaveSettingsFile(svc_.fs, StartupDir + kSettingsFileName, settings);
}

void Tfrm_Main::LoadSettings() {
  const SettingsFile settings = LoadSettingsFile(svc_.fs, StartupDir + kSettingsFileName);
  cfgAnyDrive.SetChecked(settings.anyDrive);
  settingsOther_ = settings.otherLines;
}

void Tfrm_Main::LoadConfig() {
  const ConfigLoadResult result = LoadConfigFile(svc_.fs, StartupDir + kConfigName, Legacy);
  if (result.Status == ConfigLoadStatus::kSizeMismatch) {
    LogDebug("[#] Configuration data file size mismatch! Re-save your configuration!");
    return;
  }
  if (result.Status == ConfigLoadStatus::kNothingRead) {
    ShowError("Error loading configuration!");
    return;
  }
  LogDebug("[i] Loaded configuration data!");
  const ConfigRec& c = result.Config;
  unknownArtist.SetText(c.unknownArtist);
  unknownTitle.SetText(c.unknownTitle);
  cfgDebug.SetChecked(c.cfgDebug);
  cfgUndo.SetChecked(c.cfgUndo);
  cfgAutoSort.SetChecked(c.cfgAutoSort);
  cfgCaseSens.SetChecked(c.cfgCaseSens);
  cfgRemoveRO.SetChecked(c.cfgRemoveRO);
  cfgAddtag.SetChecked(c.cfgAddtag);
  cfgAutoFormat.SetChecked(c.cfgAutoFormat);
  cfgTagv2.SetChecked(c.cfgTagv2);
  cfgUpdateFList.SetChecked(c.cfgUpdateFList);
  cfgAddDupePrefix.SetChecked(c.cfgAddDupePrefix);
  cfgAutoSaveConfig.SetChecked(c.cfgAutoSaveConfig);
  // The file holds the subfolder switch; a load gives it back like every other one.
  AddFolderForm->cfgFolderRecurse.SetChecked(c.cfgFolderRecurse);
  // The arrows follow the stored value, so that the next save keeps it.
  const int position = PositionForAlphaValue(alpha, c.alphaValue);
  alpha.SetPosition(position);
  alphaamt.SetCaption(std::to_string(position) + "%");
  SetWindowAlpha(c.alphaValue);
}

void Tfrm_Main::SaveConfigButtonClick() { SaveConfig(); }
void Tfrm_Main::LoadConfigButtonClick() {
  LoadConfig();
  LoadSettings();
}

void Tfrm_Main::ExitCleanup() {
  if (cfgAutoSaveConfig.Checked()) SaveConfig();
}

}  // namespace jov
