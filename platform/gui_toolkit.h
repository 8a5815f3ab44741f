// SPDX-License-Identifier: MIT
// The GUI toolkit facilities the updater uses: the application object and its event loop, one
// window with its controller, modal alerts, a text view, labels, printing, the about panel and URL
// opening.
//
// Every toolkit (Qt, terminal, scripted, the in-memory test toolkit) implements these interfaces.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qvn {

// The control or object that sent an action; passed on, never looked into.
using Sender = const void*;
// The notification that comes with the delegate calls; it carries nothing the updater reads.
struct Notification {};

// Alert results.
inline constexpr std::int32_t kAlertDefault = 1;
inline constexpr std::int32_t kAlertAlternate = 0;
inline constexpr std::int32_t kAlertOther = -1;

// Terminate replies of the application delegate.
inline constexpr unsigned kTerminateCancel = 0;
inline constexpr unsigned kTerminateNow = 1;

// Horizontal pagination modes of the print settings.
inline constexpr int kAutoPagination = 0;
inline constexpr int kFitPagination = 1;

struct PrintInfo {
  int horizontalPagination = kAutoPagination;
};

class Application {
 public:
  virtual ~Application() = default;
  virtual void ActivateIgnoringOtherApps() = 0;
  // Asks the delegate; when it answers kTerminateNow, runs the will-terminate handler and ends the
  // process without returning. Returns only when the delegate refused.
  virtual void Terminate(Sender sender) = 0;
  virtual void OrderFrontStandardAboutPanel(Sender sender) = 0;
};

class Window {
 public:
  virtual ~Window() = default;
  virtual std::string Title() = 0;
  virtual void SetTitle(const std::string& title) = 0;
  virtual void Center() = 0;
  virtual void MakeKeyAndOrderFront(Sender sender) = 0;
};

class Label {
 public:
  virtual ~Label() = default;
  virtual void SetStringValue(const std::string& text) = 0;
  virtual void SetHidden(bool hidden) = 0;
};

class TextView {
 public:
  virtual ~TextView() = default;
  virtual void SetString(const std::string& text) = 0;  // replaces the whole text
  virtual void Print(Sender sender) = 0;                // prints with the shared print settings
};

// Interface objects that the updater holds but never operates on (the update button, the about
// panel's controller, the text-mode switch).
class InterfaceObject {
 public:
  virtual ~InterfaceObject() = default;
};

// The interface references that loading the main interface connects to the controller.
struct InterfaceRefs {
  Application* app = nullptr;
  Window* window = nullptr;
  Label* currentVersion = nullptr;
  Label* newVersion = nullptr;
  TextView* instructions = nullptr;
  InterfaceObject* updateButton = nullptr;
  InterfaceObject* aboutPanelController = nullptr;
  Label* slaveQVNVersionLabel = nullptr;
  Label* slaveQVNVersion = nullptr;
  InterfaceObject* textMode = nullptr;
};

// The application's delegate and the target of the window's actions: the one controller.
class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  virtual void applicationDidFinishLaunching(const Notification& notification) = 0;
  virtual unsigned applicationShouldTerminate(Application& application) = 0;
  virtual void applicationWillTerminate(const Notification& notification) = 0;

  virtual void startUpdate(Sender sender) = 0;
  virtual void cancel(Sender sender) = 0;
  virtual void print(Sender sender) = 0;
  virtual void showAboutBox(Sender sender) = 0;
  // The window's "Withdraw Update" entry, offered only while an update of this updater's is
  // staged for the next restart.
  virtual void withdrawUpdate(Sender) {}
};

using DelegateFactory = std::function<std::unique_ptr<ApplicationDelegate>(const InterfaceRefs&)>;

class GuiToolkit {
 public:
  virtual ~GuiToolkit() = default;

  // Loads the main interface (creating the one controller with makeController), calls the launch
  // handler once, runs the event loop and ends the process; it does not come back.
  virtual int ApplicationMain(int argc, char** argv, const DelegateFactory& makeController) = 0;

  // One modal alert. An absent default title gives the toolkit's own title for the default button,
  // which is always shown; an absent alternate or other title shows no such button.
  virtual std::int32_t RunAlertPanel(const std::string& message, const std::string& informative,
                                     const std::optional<std::string>& defaultButton,
                                     const std::optional<std::string>& alternateButton,
                                     const std::optional<std::string>& otherButton) = 0;

  virtual PrintInfo SharedPrintInfo() = 0;
  virtual void SetSharedPrintInfo(const PrintInfo& info) = 0;

  // Opens the address with the user's default handler; answers false when it makes no valid URL.
  virtual bool OpenURL(const std::string& address) = 0;

  // The window's status line about a staged update, and whether the window offers "Withdraw
  // Update" (the delegate's withdrawUpdate). Never called while nothing is staged: the window then
  // has neither.
  virtual void SetStagedUpdateStatus(const std::string& status, bool canWithdraw) = 0;
};

}  // namespace qvn
