// SPDX-License-Identifier: MIT
#include "tests/fakes/fake_toolkit.h"

#include "platform/automation/recorded_interface.h"

namespace qvn::testing {
namespace {

// The controller as the terminate request asks it, with its answer and the will-terminate
// handler recorded in the journal.
class JournaledTermination : public ApplicationDelegate {
 public:
  // Keeps references only, so the controller and the journal must outlive this object.
  // FakeApplication::Terminate makes one on the stack for each request.
  JournaledTermination(ApplicationDelegate& controller, Journal& journal)
      : controller_(controller), journal_(journal) {}
  // The controller decides first, so lines it adds to the journal while deciding stand before the
  // "terminate: " line, which needs the answer.
  unsigned applicationShouldTerminate(Application& application) override {
    const unsigned answer = controller_.applicationShouldTerminate(application);
    journal_.Add("terminate: " + std::to_string(answer));
    return answer;
  }
  // Here the order is the reverse: the journal line comes before the handler runs, so whatever the
  // handler records follows "will-terminate".
  void applicationWillTerminate(const Notification& notification) override {
    journal_.Add("will-terminate");
    controller_.applicationWillTerminate(notification);
  }
  void applicationDidFinishLaunching(const Notification& notification) override {
    controller_.applicationDidFinishLaunching(notification);
  }
  // The actions pass straight through without a line of their own, so the journal holds only the
  // effects the controller causes.
  void startUpdate(Sender sender) override { controller_.startUpdate(sender); }
  void cancel(Sender sender) override { controller_.cancel(sender); }
  void print(Sender sender) override { controller_.print(sender); }
  void showAboutBox(Sender sender) override { controller_.showAboutBox(sender); }

 private:
  ApplicationDelegate& controller_;
  Journal& journal_;
};

}  // namespace

void FakeLabel::SetStringValue(const std::string& value) {
  text = value;
  journal_.Add("label: " + name_ + " " + value);
}

// The journal states visibility, the opposite of the argument: SetHidden(true) on a label records
// "visible: NAME false".
void FakeLabel::SetHidden(bool value) {
  hidden = value;
  journal_.Add("visible: " + name_ + (value ? " false" : " true"));
}

void FakeTextView::SetString(const std::string& value) {
  text = value;
  journal_.Add("instructions: " + value);
}

// Copies the pagination in force at this moment, so a test can still see it after the shared print
// info is changed again. The toolkit pointer must be set by now; the FakeToolkit constructor does
// that.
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

// Needs delegate to be set, as ApplicationMain does before it launches the controller. The request
// is counted before it is decided, so refused requests count too. The automation sees the
// controller through the journaling wrapper, which puts the answer in the journal.
void FakeApplication::Terminate(Sender) {
  ++terminateRequests;
  JournaledTermination journaled(*delegate, journal_);
  automation_.RequestTerminate(journaled, *this);
}

void FakeApplication::OrderFrontStandardAboutPanel(Sender) { journal_.Add("about"); }

// The exit handler throws instead of returning, so ending the process unwinds through the
// automation and the controller's callers to the test. The interface objects take the journal
// parameter and not journal_, which is declared last and so is not yet bound when they are built.
FakeToolkit::FakeToolkit(Journal& journal)
    : automation_(transcript_, {}, std::nullopt, [](int status) { throw ProcessEnded{status}; }),
      app(journal, automation_),
      window(journal),
      currentVersion(journal, LabelNames::kCurrentVersion),
      newVersion(journal, LabelNames::kNewVersion),
      slaveQVNVersionLabel(journal, LabelNames::kSlaveQVNVersionLabel),
      slaveQVNVersion(journal, LabelNames::kSlaveQVNVersion),
      instructions(journal),
      journal_(journal) {
  instructions.toolkit = this;
  // The fields are set directly and not through SetHidden, so that the journal starts without
  // "visible: " lines.
  slaveQVNVersionLabel.hidden = true;
  slaveQVNVersion.hidden = true;
}

// The pointers lead into this toolkit, so it must outlive the controller that receives them. The
// list is positional and the four labels share one type, so swapping two of them would still
// compile.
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

// The controller belongs to this call and is destroyed when ProcessEnded unwinds through it, so
// app.delegate is good only until then.
int FakeToolkit::ApplicationMain(int, char**, const DelegateFactory& makeController) {
  const std::unique_ptr<ApplicationDelegate> controller = makeController(Refs());
  // Set before launching, because the launch handler may already ask to terminate, and Terminate
  // dereferences delegate.
  app.delegate = controller.get();
  controller->applicationDidFinishLaunching(Notification{});
  automation_.RunActions(*controller, app, &updateButton);
  automation_.GoIdle();
}

std::int32_t FakeToolkit::RunAlertPanel(const std::string& message, const std::string& informative,
                                        const std::optional<std::string>& defaultButton,
                                        const std::optional<std::string>& alternateButton,
                                        const std::optional<std::string>& otherButton) {
  // Answered before it is recorded, since the record includes the result. If the answer names a
  // button that is not shown, the run ends here and the alert reaches neither alerts nor the
  // journal.
  const std::int32_t result =
      automation_.AnswerAlert(alternateButton.has_value(), otherButton.has_value());
  alerts.push_back({message, informative, defaultButton, alternateButton, otherButton, result});
  journal_.Add("alert: " + message + " | " + informative);
  return result;
}

// Opens nothing. The address is recorded even when the result is false, which tells the controller
// that it does not form a URL.
bool FakeToolkit::OpenURL(const std::string& address) {
  openedURLs.push_back(address);
  journal_.Add("open-url: " + address);
  return MakesUrl(address);
}

// After the first call stagedStatus holds a value, even for an empty status; nullopt means that no
// call has been made.
void FakeToolkit::SetStagedUpdateStatus(const std::string& status, bool canWithdraw) {
  stagedStatus = status;
  withdrawOffered = canWithdraw;
  journal_.Add("staged-status: " + status + (canWithdraw ? " [withdraw]" : ""));
}

}  // namespace qvn::testing
