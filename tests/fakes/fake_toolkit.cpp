#include "tests/fakes/fake_toolkit.h"

#include "platform/automation/automation.h"
#include "platform/automation/recorded_interface.h"

namespace qvn::testing {

void FakeLabel::SetStringValue(const std::string& value) {
  text = value;
  journal_.Add("label: " + name_ + " " + value);
}

void FakeLabel::SetHidden(bool value) {
  hidden = value;
  journal_.Add("visible: " + name_ + (value ? " false" : " true"));
}

void FakeTextView::SetString(const std::string& value) {
  text = value;
  journal_.Add("instructions: " + value);
}

void FakeTextView::Print(Sender) {
  ++printed;
  printedPagination = toolkit->printInfo.horizontalPagination;
  journal_.Add("print: " + std::to_string(printedPagination));
}

void FakeWindow::SetTitle(const std::string& value) {
  title = value;
  journal_.Add("title: " + value);
}

void FakeWindow::Center() {
  centered = true;
  journal_.Add("center");
}

void FakeWindow::MakeKeyAndOrderFront(Sender) {
  shown = true;
  journal_.Add("show");
}

void FakeApplication::ActivateIgnoringOtherApps() { journal_.Add("activate"); }

void FakeApplication::Terminate(Sender) {
  ++terminateRequests;
  const unsigned answer = delegate->applicationShouldTerminate(*this);
  journal_.Add("terminate: " + std::to_string(answer));
  if (answer != kTerminateNow) return;
  journal_.Add("will-terminate");
  delegate->applicationWillTerminate(Notification{});
  throw ProcessEnded{0};
}

void FakeApplication::OrderFrontStandardAboutPanel(Sender) { journal_.Add("about"); }

FakeToolkit::FakeToolkit(Journal& journal)
    : app(journal),
      window(journal),
      currentVersion(journal, LabelNames::kCurrentVersion),
      newVersion(journal, LabelNames::kNewVersion),
      slaveQVNVersionLabel(journal, LabelNames::kSlaveQVNVersionLabel),
      slaveQVNVersion(journal, LabelNames::kSlaveQVNVersion),
      instructions(journal),
      journal_(journal) {
  instructions.toolkit = this;
  slaveQVNVersionLabel.hidden = true;
  slaveQVNVersion.hidden = true;
}

InterfaceRefs FakeToolkit::Refs() {
  return InterfaceRefs{&app,
                       &window,
                       &currentVersion,
                       &newVersion,
                       &instructions,
                       &updateButton,
                       &aboutPanelController,
                       &slaveQVNVersionLabel,
                       &slaveQVNVersion,
                       &textMode};
}

int FakeToolkit::ApplicationMain(int, char**, const DelegateFactory& makeController) {
  const std::unique_ptr<ApplicationDelegate> controller = makeController(Refs());
  app.delegate = controller.get();
  controller->applicationDidFinishLaunching(Notification{});
  return 0;
}

std::int32_t FakeToolkit::RunAlertPanel(const std::string& message, const std::string& informative,
                                        const std::optional<std::string>& defaultButton,
                                        const std::optional<std::string>& alternateButton,
                                        const std::optional<std::string>& otherButton) {
  std::int32_t result = kAlertDefault;
  if (!answers.empty()) {
    result = answers.front();
    answers.pop_front();
  }
  alerts.push_back({message, informative, defaultButton, alternateButton, otherButton, result});
  journal_.Add("alert: " + message + " | " + informative);
  return result;
}

bool FakeToolkit::OpenURL(const std::string& address) {
  openedURLs.push_back(address);
  journal_.Add("open-url: " + address);
  return MakesUrl(address);
}

}  // namespace qvn::testing
