// SPDX-License-Identifier: MIT
#include "platform/qt/qt_toolkit.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

#include "platform/automation/about_panel_texts.h"
#include "platform/automation/automation.h"
#include "platform/qt/about_panel.h"
#include "platform/qt/platform_notes.h"
#include "platform/qt/print_heading.h"
#include "platform/qt/print_loader.h"
#include "platform/qt/qt_interface.h"
#include "platform/qt/qt_translations.h"
#include "platform/toolkit_titles.h"
#include "platform/ui/alert_panel.h"
#include "platform/ui/app_icon.h"
#include "platform/ui/paint_wait.h"
#include "platform/ui/tr.h"
#include "posix/process_end.h"
#include "support/application_id.h"
#include "support/automation_variables.h"
#include "support/message_line.h"
#include "support/report_line.h"

namespace qvn::qt {
namespace {

// Runs the updater on Qt, from start-up to the end of the process. ApplicationMain creates the
// application, then the interface and its controller, and starts the controller from the event
// loop. Alerts and prompts share RunModal, which can take a picture and press an automated answer
// while the box's own loop runs. Automated actions press the window's real controls, so they
// follow the same path as a person's. The about panel and the print function are created at first
// use and kept.
std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace

QtOptions QtOptions::FromEnvironment(const Automation& automation) {
  QtOptions options;
  options.alertsAutomated = automation.AlertsAutomated();
  // A variable that is set but empty counts as not set.
  if (auto dir = Environment(kScreenshotsVariable); dir && !dir->empty())
    options.screenshots = *dir;
  if (auto file = Environment(kPrintToVariable); file && !file->empty()) options.printTo = *file;
  options.printModule = PrintModuleBesideToolkit();
  return options;
}

// The screenshots take their setting from options_, because the parameter has already been moved
// from; options_ must therefore be declared before screenshots_.
QtToolkit::QtToolkit(const ToolkitContext& context, QtOptions options)
    : context_(context), options_(std::move(options)), screenshots_(options_.screenshots) {}

QtToolkit::~QtToolkit() = default;

int QtToolkit::ApplicationMain(int argc, char** argv, const DelegateFactory& makeController) {
  // QApplication keeps references to the argument count and array, so both live in members. All
  // the strings are stored before their addresses are taken, since a growing vector would move
  // them.
  arguments_.assign(argv, argv + argc);
  for (std::string& argument : arguments_) argv_.push_back(argument.data());
  argv_.push_back(nullptr);
  argc_ = argc;
  // Installed before QApplication is created, so that the filter is in place when the platform
  // plugin starts.
  FilterPlatformNotes();
  application_ = std::make_unique<QApplication>(argc_, argv_.data());
  LoadQtTranslations(*application_);
  // The process ends only through the termination protocol or the idle end.
  application_->setQuitOnLastWindowClosed(false);

  LoadInterface(makeController);
  // The zero timer fires once exec() runs, so the controller launches inside a working event loop.
  // Automated actions are scheduled only after the launch call returns, and then wait for the
  // window to be painted.
  QTimer::singleShot(0, application_.get(), [this] {
    delegate_->applicationDidFinishLaunching(Notification{});
    if (context_.automation.ActionsSet())
      WhenPainted(interface_->window, [this] { RunActionsFrom(0); });
  });
  application_->exec();
  // No value is returned after this call, so the function relies on it not coming back.
  posix::EndProcessNow(0);
}

void QtToolkit::LoadInterface(const DelegateFactory& makeController) {
  // Every window and alert shows the application's icon, and the desktop matches them to the
  // installed desktop entry by its name (Wayland's application id).
  QApplication::setWindowIcon(LoadAppIcon(context_.host));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
  // The order matters: the controller needs the interface's references, and Connect needs the
  // controller.
  interface_ = std::make_unique<QtInterface>(*this);
  delegate_ = makeController(interface_->Refs());
  interface_->Connect(*delegate_);
}

// One action per turn of the event loop, each pressing the control a person would press.
void QtToolkit::RunActionsFrom(std::size_t index) {
  const std::vector<UserAction>& actions = context_.automation.Actions();
  // Past the last action the run goes idle; GoIdle must not return, as the index is used right
  // below.
  if (index >= actions.size()) context_.automation.GoIdle();
  UpdaterWindow& window = interface_->window;
  // click() and trigger() run their handlers before they return. If a handler opens a modal alert,
  // the next action is not scheduled until that alert has closed.
  switch (actions[index]) {
    case UserAction::kStartUpdate:
      window.restartButton()->click();
      break;
    case UserAction::kCancel:
      window.quitButton()->click();
      break;
    case UserAction::kPrint:
      window.printAction()->trigger();
      break;
    case UserAction::kAbout:
      window.aboutAction()->trigger();
      break;
    case UserAction::kQuit:
      window.quitAction()->trigger();
      break;
    case UserAction::kWithdrawUpdate:
      window.withdrawAction()->trigger();
      break;
  }
  const auto next = [this, index] { RunActionsFrom(index + 1); };
  // The about panel does not block; the next action waits until it is on screen.
  if (actions[index] == UserAction::kAbout && aboutPanel_ != nullptr)
    WhenPainted(*aboutPanel_, next);
  else
    QTimer::singleShot(0, application_.get(), next);
}

// A change of the status while the window is shown is a new picture of the window.
void QtToolkit::SetStagedUpdateStatus(const std::string& status, bool canWithdraw) {
  UpdaterWindow& window = interface_->window;
  window.showStagedStatus(QString::fromStdString(status), canWithdraw);
  // Before the window is shown only the text changes, with no picture taken.
  if (!window.isVisible() || !screenshots_.Enabled()) return;
  // Delivers the layout requests still in the queue, so that the picture shows the window laid out
  // for the new status.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  screenshots_.Take(window, "window");
}

void QtToolkit::RequestTerminate() {
  if (refusePrompt_) {  // a Quit while the restart's text prompt waits refuses the restart
    refusePrompt_();
    return;
  }
  context_.automation.RequestTerminate(*delegate_, interface_->application);
}

// Before the interface exists, or while its window is hidden, alerts have no parent and stand
// alone.
QWidget* QtToolkit::AlertParent() const {
  if (interface_ && interface_->window.isVisible()) return &interface_->window;
  return nullptr;
}

std::int32_t QtToolkit::RunModal(AlertPanel& panel, const std::string& kind,
                                 std::optional<std::int32_t> answer) {
  QMessageBox& box = panel.box();
  if (answer || screenshots_.Enabled()) {
    // Scheduled before exec(), which blocks: the wait is served by the box's own event loop. The
    // captured references stay valid because the panel lives in the caller's frame until exec()
    // has returned.
    WhenPainted(box, [this, &panel, &box, kind, answer] {
      // The picture comes first, because the click closes the box.
      screenshots_.Take(box, kind);
      if (answer) panel.button(*answer)->click();
    });
  }
  box.exec();
  return panel.result();
}

std::int32_t QtToolkit::RunAlertPanel(const std::string& message, const std::string& informative,
                                      const std::optional<std::string>& defaultButton,
                                      const std::optional<std::string>& alternateButton,
                                      const std::optional<std::string>& otherButton) {
  const AlertTexts texts{message, informative, defaultButton, alternateButton, otherButton};
  AlertPanel panel(AlertParent(), texts);
  std::optional<std::int32_t> answer;
  // The automation is told which extra buttons exist: its answer has to name one the panel has, as
  // RunModal clicks it directly.
  if (options_.alertsAutomated)
    answer = context_.automation.AnswerAlert(alternateButton.has_value(), otherButton.has_value());
  return RunModal(panel, "alert", answer);
}

bool QtToolkit::PromptForRight(const std::string& message, const std::string& informative) {
  // Cancel is the default: a stray Return never grants administrator rights.
  const AlertTexts texts{message,
                         informative,
                         Tr(kPromptAllowTitle).toStdString(),
                         Tr(kPromptCancelTitle).toStdString(),
                         std::nullopt,
                         true};
  AlertPanel panel(AlertParent(), texts);
  std::optional<std::int32_t> answer;
  if (options_.alertsAutomated)
    answer = context_.automation.AnswerPrompt() ? kAlertDefault : kAlertAlternate;
  // Only the allow button grants the right; every other result counts as a refusal.
  return RunModal(panel, "prompt", answer) == kAlertDefault;
}

// Asked only for an address that makes a URL; answers whether the user's handler took it.
bool QtToolkit::OpenURL(const std::string& address) {
  return QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

void QtToolkit::ShowAboutPanel() {
  // Built once, with the texts read at that time; later requests bring the same panel back to the
  // front.
  if (aboutPanel_ == nullptr) {
    const AboutPanelTexts texts = AboutPanelTextsOf(context_.host, Tr(kWindowTitle).toStdString());
    aboutPanel_ = MakeAboutPanel(AlertParent(), texts);
  }
  aboutPanel_->show();
  aboutPanel_->raise();
  aboutPanel_->activateWindow();  // takes the keyboard: Escape closes it
  if (screenshots_.Enabled())
    WhenPainted(*aboutPanel_, [this] { screenshots_.Take(*aboutPanel_, "about"); });
}

void QtToolkit::PrintInstructions(QTextEdit& view) {
  // Only a successful load is remembered, so after a failure the next print request tries again.
  if (print_ == nullptr) {
    const auto loaded = LoadPrintModule(options_.printModule);
    if (!loaded) {
      std::fprintf(stderr, "qvn-updater: printing is not available: %s\n",
                   MessageLine(loaded.error().message).c_str());
      return;
    }
    print_ = *loaded;
  }
  PrintJobOutcome outcome;
  const PrintJob job = PrintJobFor(view);
  print_(&job, &outcome);
  // The outcome starts as cancelled, and a dismissed dialog leaves it so and is not reported. Zero
  // pages without a cancel means that the output could not be opened.
  if (!outcome.cancelled && outcome.pages == 0)
    std::fprintf(
        stderr, "%s\n",
        ReportLine(kUpdaterProgram, "cannot print to " + outcome.output.toStdString()).c_str());
}

PrintJob QtToolkit::PrintJobFor(QTextEdit& view) {
  const QString title =
      QString::fromStdString(AboutPanelTextsOf(context_.host, Tr(kWindowTitle).toStdString()).name);
  PrintJob job;
  job.document = view.document();
  // The viewport's width leaves out the frame and scroll bar, so it is the width the text really
  // has on screen.
  job.viewWidth = view.viewport()->width();
  job.screenDpi = view.logicalDpiX();
  job.horizontalPagination = printInfo_.horizontalPagination;
  job.title = title;
  job.heading = HeadingForPrint(interface_->window, context_.host, title);
  // With a file set, the print module shows no dialog, and the dialog hook below goes unused.
  if (options_.printTo) job.pdfFile = QString::fromStdString(*options_.printTo);
  job.dialogParent = AlertParent();
  // An automated run has nobody to choose a printer: the dialog is shown and dismissed.
  if (options_.alertsAutomated)
    job.whenDialogShown = [](QDialog& dialog) {
      // The hook runs before the dialog's exec(), so the dismissal waits in the dialog's own loop.
      // Rejecting it leaves the job cancelled and prints nothing.
      WhenPainted(dialog, [&dialog] { dialog.reject(); });
    };
  return job;
}

}  // namespace qvn::qt
