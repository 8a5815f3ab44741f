// SPDX-License-Identifier: MIT
// QVNUpdaterController: the controller that fits the shared updater to the QVN of the two
// Corvallent boards. It picks the firmware payload and the flasher by board, reads the controller's
// current versions and the last flash result, validates the payload's header, decides whether to
// update, builds the boot-target arguments, and has dialogs and a dialog preview of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controller/common_updater_controller.h"
#include "support/qvn_updater_result.h"
#include "support/system_paths.h"

namespace qvn {

// Boards (`fMachineType`).
using MachineType = std::int32_t;
inline constexpr MachineType kMachineNone = 0;
inline constexpr MachineType kMachine41 = 41;  // "Corvallent1,1"
inline constexpr MachineType kMachine57 = 57;  // "Corvallent2,1"

// The firmware file's name extension, and the bundle resource type that is the extension without
// its dot.
inline constexpr std::string_view kFirmwareExtension = ".qvn";
inline constexpr std::string_view kFirmwareType = kFirmwareExtension.substr(1);

// Setting: the support article on resetting the QVN.
inline constexpr const char* kControllerResetArticleURL =
    "https://support.vorlix.example/articles/qvn-reset";
// Setting: the relaunch launch-agent file, a fixed system path in the launch-agents folder.
inline constexpr const char* kRelaunchAgentPath = "/etc/launch-agents/qvn-updater-relaunch.agent";
static_assert(std::string_view(kRelaunchAgentPath).starts_with(kLaunchAgentsPath) &&
              std::string_view(kRelaunchAgentPath)[std::string_view(kLaunchAgentsPath).size()] ==
                  '/');

class QVNUpdaterController : public CommonUpdaterController {
 public:
  QVNUpdaterController(HostServices& host, GuiToolkit& toolkit, const InterfaceRefs& refs);

  // Operations, in the order the class declares them.
  virtual void setInstructions();
  virtual bool parseFileVersion(const std::string& text, std::uint8_t& maj, std::uint8_t& min,
                                std::uint8_t& build, std::uint16_t& release);
  virtual bool GetCurrentVersions();
  virtual void getQvnUtilResult();
  virtual std::int32_t showUpToDate();
  void showAllDialogs() override;
  void loadFirmwareFile() override;
  void DoSetUp() override;
  bool callBootmark(const ArgumentVector* Args) override;
  virtual bool isQVNResetNeeded();
  bool isUpdateNeeded() override;
  bool InitialRequirementsAreMet() override;
  void applicationDidFinishLaunching(const Notification& notification) override;
  void applicationWillTerminate(const Notification& notification) override;
  std::int32_t showDialog(DialogCode code) override;

  // Fields, in declared order.
  Label* fibSlaveQVNVersionLabel;
  Label* fibSlaveQVNVersion;
  InterfaceObject* fibTextMode;
  std::optional<std::string> fEPMFile;  // declared state; never read here
  std::optional<std::string> fQvnUtilFile;
  std::optional<std::string> fFlasherBaseFile;    // declared state; never read here
  std::optional<std::string> fFlasherUpdateFile;  // declared state; never read here
  std::optional<std::string> fFileVersionString;
  std::optional<std::string> fCurrentVersionString;
  std::uint8_t gCurrentMajVersion = 0;       // declared state; never read here
  std::uint8_t gCurrentMinVersion = 0;       // declared state; never read here
  std::uint8_t gCurrentBuildVersion = 0;     // declared state; never read here
  std::uint16_t gCurrentReleaseVersion = 0;  // declared state; never read here
  std::uint8_t gFileMajVersion = 0;          // declared state; never read here
  std::uint8_t gFileMinVersion = 0;          // declared state; never read here
  std::uint8_t gFileBuildVersion = 0;        // declared state; never read here
  std::uint16_t gFileReleaseVersion = 0;     // declared state; never read here
  QVNUpdaterResult fUpdaterResult;
  std::int32_t fQVNCount = 0;
  std::optional<std::vector<std::string>> fSlaveQVNVersions;
  bool fbQVNsAreDifferent = false;  // declared state; never read here
  MachineType fMachineType = kMachineNone;

 private:
  // The application's name as messages show it.
  std::string AppName() const;

  // Pieces of the operations above.
  void ReadQVNCount(RegistryEntry service);
  void ReadSlaveVersions(RegistryEntry service);
  void ReportLastFlash();
  void FailRequirement(DialogCode code);
  void CheckFirmwareHeader();
  void CheckFirmwareFileName();
  bool NotUpdating(bool upToDate);
  std::int32_t ShowLastFlashError();
  std::int32_t ShowResetAdvice();
  std::int32_t ShowWillNotUpdate();
};

}  // namespace qvn
