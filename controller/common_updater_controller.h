// SPDX-License-Identifier: MIT
// CommonUpdaterController: the shared updater controller. It holds the application's state, runs
// the launch sequence with its overridable hooks, answers the termination protocol, and provides
// the requirement checks, the privileged tool runner, the update start and the restart.
//
// Every call of the controller to itself is virtual, so a subclass's version runs wherever it has
// one. Operations answer a boolean and show their own dialog on no; the caller decides what a no
// means.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "controller/dialog_codes.h"
#include "platform/gui_toolkit.h"
#include "platform/host_services.h"
#include "support/text_format.h"

namespace qvn {

// Settings: web addresses of the support articles and site.
inline constexpr const char* kPartitionSchemeArticleURL =
    "https://support.vorlix.example/articles/partition-schemes";
inline constexpr const char* kSupportSiteAddress = "https://support.vorlix.example/";

// The application's name until the bundle's localized information table gives one.
inline constexpr const char* kDefaultAppName = "updater";

// The machine models the updater supports, as the device tree's "model" property names them.
inline constexpr std::array<std::string_view, 2> kSupportedModels{"Corvallent1,1", "Corvallent2,1"};

class CommonUpdaterController : public ApplicationDelegate {
 public:
  CommonUpdaterController(HostServices& host, GuiToolkit& toolkit, const InterfaceRefs& refs);
  ~CommonUpdaterController() override = default;

  CommonUpdaterController(const CommonUpdaterController&) = delete;
  CommonUpdaterController& operator=(const CommonUpdaterController&) = delete;

  // Operations, in the order the class declares them.
  virtual bool reallyQuit();
  void print(Sender sender) override;
  void applicationWillTerminate(const Notification& notification) override;
  unsigned applicationShouldTerminate(Application& application) override;
  void applicationDidFinishLaunching(const Notification& notification) override;
  virtual bool HasMinOSVersionOf(std::int32_t major, std::int32_t Minor, std::int32_t Release);
  virtual bool HasMinOSVersion();
  virtual bool HasMinBatteryCharge(std::int32_t percent);
  virtual bool VerifyPluggedIn();
  virtual bool GetPropertyFromPathNode(std::optional<RegistryValue>& Value, std::uint32_t Type,
                                       const std::string& Property, const std::string& Path);
  virtual bool IsCorrectMachine();
  virtual bool IsCorrectBoardID();
  virtual std::int32_t MyRunAlertPanel(const std::string& message, const std::string& SubText,
                                       const std::optional<std::string>& Button,
                                       const std::optional<std::string>& AltButton,
                                       const std::optional<std::string>& OtherButton);
  virtual std::int32_t MyRunAlertPanel(const std::string& message, const std::string& SubText);
  virtual void openURL(const std::string& address);
  virtual void loadFirmwareFile();
  virtual bool callBootmark(const ArgumentVector* Args);  // nullptr: no argument vector
  virtual bool isUpdateNeeded();
  virtual void showAllDialogs();
  virtual std::int32_t showDialog(DialogCode code);
  void startUpdate(Sender sender) override;
  void cancel(Sender sender) override;
  virtual void ParseArguments();
  virtual bool InitialRequirementsAreMet();
  virtual void DoSetUp();
  virtual bool IsRunningRemotely();
  virtual bool IsShutDownNeeded();
  void showAboutBox(Sender sender) override;
  void withdrawUpdate(Sender sender) override;
  virtual void DoHardShutDown();
  virtual void DoVEShutDown();
  virtual bool WaitForCompletion(std::int32_t& Status);
  virtual bool CallAEWP(const std::string& toolPath, const ArgumentVector& Args, HostPipe** Pipe,
                        bool Wait, std::int32_t* Status);
  virtual bool GetRootAccess();

 protected:
  // Asks the application to terminate, with the controller as sender. Returns only when refused.
  void RequestTerminate();
  // One console log line, formatted (log lines are never looked up).
  void Log(std::string_view format, std::initializer_list<FormatArg> args = {});
  // A user text, looked up with its English wording as key.
  std::string Loc(const char* key);
  // A user text with placeholders: looked up first, then filled.
  std::string LocFormat(const char* key, std::initializer_list<FormatArg> args);

  // The login items of the relaunch: removal at launch, registration at update start.
  void RemoveLoginItems();
  void AddLoginItem();

  // Takes back what the update start staged for the next restart: the boot target and the login
  // item. Answers whether the boot target is cleared.
  bool WithdrawStaging();
  bool ClearBootTarget();

  // Whether this updater's update was found staged at launch and has not been withdrawn since.
  bool updateStaged_ = false;

  HostServices& host_;
  GuiToolkit& toolkit_;
  Window* window_;  // the window of the window-controller base

 public:
  // Fields, in declared order. Public so that tests and the dialog tables read them by their names.
  Application* fibApp;
  Label* fibCurrentVersion;
  Label* fibNewVersion;
  TextView* fibInstructions;
  InterfaceObject* fibUpdateButton;
  InterfaceObject* fAboutPanelController;  // declared state; never read here
  std::optional<std::string> fFirmwareFileName;
  std::optional<std::string> fAppNameString;
  std::optional<std::string> fAppVersString;
  std::optional<std::string> fProductName;    // declared state; never read here
  std::optional<std::string> fCleanupString;  // declared state; never read here
  std::int32_t fGeneralError = 0;
  bool fbRemoteOnly = false;
  bool fbNoUserPrompt = false;
  bool fbDoRevert = false;  // declared state; never read here
  bool fbNeedsUpdate = false;
  bool fbForceUpdate = false;  // declared state; never read here
  bool fbStartedUpdate = false;
  bool fbDoRestart = false;                 // declared state; never read here
  bool fbSafetyOff = false;                 // declared state; never read here
  bool fbPreserveNVRAM = false;             // declared state; never read here
  bool fbRemovedAppFromLoginItems = false;  // declared state; never read here
  std::int32_t fMinOSMaj = 0;
  std::int32_t fMinOSMin = 0;
  std::int32_t fMinOSRelease = 0;
  AuthorizationRef fAuthRef = kNoHandle;
};

}  // namespace qvn
