/*
 * Loads and saves the application's settings from an INI document, and the report labels from a
 * second document. Load reads every key with a default and writes missing keys back. It drops
 * machine-bound keys when the stored installation ID differs, replaces a few out-of-range or
 * outdated values, and saves each document once at the end. Save writes back the values the
 * program changes. The smaller helpers read the installation ID file, record the version keys and
 * resolve a serial port's device path.
 */
#include "data/app_settings.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "data/data_location.h"
#include "data/text.h"

namespace pelnor {

namespace {

constexpr const char* kWinInfo = "WinInfo";
constexpr const char* kSetting = "Setting";
constexpr const char* kGraph = "グラフ属性";
constexpr const char* kMaintenance = "Maintenance";
constexpr const char* kReport = "Report";
constexpr const char* kSerialPorts = "SerialPorts";
constexpr const char* kOverview = "Overview";

constexpr int32_t kDefaultNotCollectedDays = 35;
constexpr int32_t kMostNotCollectedDays = 36500;

// Ten fields: Load reads them with sscanf and Save writes them with formatText, so the same text
// round-trips.
constexpr const char* kPlacementFormat = "%u , %u , %d , %d , %d , %d , %d , %d , %d , %d";

// The keys that belong to one machine and revert when the file comes from another.
constexpr const char* kMachineKeys[] = {"受信データの表示", "txtOutDir", "IsOutExe", "txtOutExe"};

// No program: the file opens in the program the desktop associates with its kind (xdg-open
// on Linux, the shell's "open" on Windows), which works on every machine.
constexpr const char* kDefaultViewer = "";
// The default of earlier versions: the desktop's program on Linux, a program Windows has not.
constexpr const char* kOldDefaultViewer = "xdg-open";

}  // namespace

// Only the first line counts, trimmed of blanks; a file that is missing or empty gives an empty
// ID.
std::string readInstallationId(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string id;
  std::getline(in, id);
  return std::string(trimBlanks(id));
}

void CAppSettings::Load(const std::string& installationId, DataLocation& location) {
  constexpr bool wb = true;  // every read writes a missing key back with its default
  // Each file is read once and written once, when something changed.
  IniDocument settings = ini.document();
  IniDocument labels = ini.document(reportLabelFile());

  std::string size = settings.getString(kWinInfo, "Size", "", wb);
  placementValid = 0;
  // A Size that is missing, or that does not parse into all ten fields, leaves placementValid at 0
  // and windowPlacement unchanged.
  if (!size.empty()) {
    WindowPlacement p;
    int fields = std::sscanf(size.c_str(), kPlacementFormat, &p.flags, &p.showCmd, &p.minX, &p.minY, &p.maxX,
                             &p.maxY, &p.left, &p.top, &p.right, &p.bottom);
    if (fields == 10) {
      windowPlacement = p;
      placementValid = 1;
    }
  }
  // length is set whether or not a placement was read.
  windowPlacement.length = 44;

  std::string storedId = settings.getString(kSetting, "ProductId", "", wb);
  // A file written by another installation is recognised by its ProductId; Save writes the current
  // ID, so the next Load matches it.
  installationChanged = storedId != installationId ? 1 : 0;
  if (installationChanged) {
    // Removing these keys makes the reads below fall back to their defaults and write those
    // defaults back.
    for (const char* key : kMachineKeys) settings.remove(kSetting, key);
  }

  DeviceDefaults& r = newDeviceRatings;
  r.multiplier = settings.getInt(kSetting, "設備容量(kW)", kDeviceDefaults.multiplier, wb);
  r.primaryVoltage = settings.getInt(kSetting, "一次定格電圧(V)", kDeviceDefaults.primaryVoltage, wb);
  r.secondaryVoltage = settings.getInt(kSetting, "二次定格電圧(V)", kDeviceDefaults.secondaryVoltage, wb);
  // The primary current is not stored; it follows from the multiplier through VctTable.
  r.primaryCurrent = VctTable::currentForMultiplier(r.multiplier);
  r.secondaryCurrent = settings.getInt(kSetting, "二次定格電流(A)", kDeviceDefaults.secondaryCurrent, wb);
  pulseConstant = settings.getInt(kSetting, "パルス定数(ﾊﾟﾙｽ/kWH)", kDeviceDefaults.pulseConstant, wb);
  showReceivedData = settings.getInt(kSetting, "受信データの表示", 1, wb);
  monthsToLoad = settings.getInt(kSetting, "過去データ読込月数", 1, wb);

  csvOutDir = settings.getString(kSetting, "txtOutDir", pathText(ini.ProgramDir() / "REPORT"), wb);
  openAfterCsv = settings.getInt(kSetting, "IsOutExe", 1, wb);
  csvViewer = settings.getString(kSetting, "txtOutExe", kDefaultViewer, wb);
  // A file that still holds the earlier default viewer is moved to the new default.
  if (csvViewer == kOldDefaultViewer) csvViewer = kDefaultViewer;
  rawOutDir = settings.getString(kSetting, "txtValOutDir", "", wb);
  copyDir = settings.getString(kSetting, "DatCopyDir", pathText(homeFolder()), wb);

  location.setOtherPath(settings.getString(kSetting, "DocDir", "", wb));
  // Any nonzero DocTp selects the other folder; 0 selects the own one.
  location.setMode(settings.getInt(kSetting, "DocTp(0:My,1:Other)", 0, wb) != 0 ? DataLocation::kOther
                                                                                : DataLocation::kOwn);

  maxTempColor = static_cast<uint32_t>(settings.getInt(kGraph, "最高温度色", 16711680, wb));
  maxTempWidth = settings.getInt(kGraph, "最高温度太さ", 3, wb);
  energyColor = static_cast<uint32_t>(settings.getInt(kGraph, "使用電力量色", 255, wb));
  energyWidth = settings.getInt(kGraph, "使用電力量太さ", 3, wb);
  demandColor = static_cast<uint32_t>(settings.getInt(kGraph, "デマンド色", 65280, wb));

  noSerialPort = settings.getInt(kMaintenance, "NoneRS", 0, wb);
  commLog = settings.getInt(kMaintenance, "CommLog", 0, wb);
  printPreview = settings.getInt(kMaintenance, "PRINT_PREVIEW", 0, wb);
  // A limit of no days, or beyond any data's age, is a typing error: the default stands.
  notCollectedDays = settings.getInt(kOverview, "NotCollectedDays", kDefaultNotCollectedDays, wb);
  // A value of 0 and a value of 40000 both become 35.
  if (notCollectedDays < 1 || notCollectedDays > kMostNotCollectedDays) notCollectedDays = kDefaultNotCollectedDays;

  // Read without write-back, and Save writes the key only when it is not empty, so it appears in
  // the file only once it has a value.
  unwritableFolderTold = settings.getString(kSetting, "UnwritableFolderTold", "", false);

  // The report labels come from their own file and are saved separately below.
  corpName = labels.getString(kReport, "CorpName", "", wb);
  inputTitle1 = labels.getString(kReport, "InputTitle1", "事業所", wb);
  // Saving both documents here stores any defaults that the reads above added.
  settings.save();
  labels.save();
}

// Save does not write the ratings, the pulse constant, the Maintenance keys or NotCollectedDays.
void CAppSettings::Save(const std::string& installationId, const DataLocation& location) const {
  IniDocument settings = ini.document();
  const WindowPlacement& p = windowPlacement;
  settings.write(kWinInfo, "Size",
                 formatText(kPlacementFormat, p.flags, p.showCmd, p.minX, p.minY, p.maxX, p.maxY, p.left,
                            p.top, p.right, p.bottom));
  settings.write(kSetting, "ProductId", installationId);
  settings.writeInt(kSetting, "受信データの表示", showReceivedData);
  settings.writeInt(kSetting, "過去データ読込月数", monthsToLoad);
  settings.write(kSetting, "txtOutDir", csvOutDir);
  settings.writeInt(kSetting, "IsOutExe", openAfterCsv);
  settings.write(kSetting, "txtOutExe", csvViewer);
  settings.write(kSetting, "txtValOutDir", rawOutDir);
  settings.write(kSetting, "DatCopyDir", copyDir);
  settings.write(kSetting, "DocDir", location.otherPath());
  settings.writeInt(kSetting, "DocTp(0:My,1:Other)", location.isOwn() ? 0 : 1);
  // Colours are written unsigned, matching the uint32_t casts in Load.
  settings.writeUInt(kGraph, "最高温度色", maxTempColor);
  settings.writeInt(kGraph, "最高温度太さ", maxTempWidth);
  settings.writeUInt(kGraph, "使用電力量色", energyColor);
  settings.writeInt(kGraph, "使用電力量太さ", energyWidth);
  settings.writeUInt(kGraph, "デマンド色", demandColor);
  if (!unwritableFolderTold.empty()) settings.write(kSetting, "UnwritableFolderTold", unwritableFolderTold);
  settings.save();
}

// Records both version strings under the check section of the settings file.
void CAppSettings::WriteCheckSection(const std::string& fileVersion,
                                     const std::string& productVersion) const {
  IniDocument settings = ini.document();
  settings.write("check", "FileVersion", fileVersion);
  settings.write("check", "ProductVersion", productVersion);
  settings.save();
}

std::string CAppSettings::serialDevicePath(int port) const {
  // Present but empty is "not set", never the fixed rule's device: that may be the console.
  const std::optional<std::string> configured = ini.document().value(kSerialPorts, formatText("COM%d", port));
  // Only a COMn key that is absent from SerialPorts falls back to the fixed rule.
  return configured ? *configured : fixedPortPath(port);
}

DeviceDefaults CAppSettings::deviceDefaults() const {
  // The pulse constant is kept apart from the ratings, so it is copied into the defaults here.
  DeviceDefaults defaults = newDeviceRatings;
  defaults.pulseConstant = pulseConstant;
  return defaults;
}

}  // namespace pelnor
