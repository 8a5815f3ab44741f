// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/automation/automation.h"
#include "platform/automation/recording_toolkit.h"
#include "platform/toolkit_factory.h"
#include "tests/unit/platform/sim/temp_machine.h"

namespace qvn {
namespace {

// Thrown by the exit callback, so that the run's end unwinds out of ApplicationMain with its
// status and the test process lives on to check it.
struct Ended {
  int status;
};

// A controller that uses the interface as the updater does: shows an alert, sets the labels and
// the title, and asks to terminate on cancel.
class SmallController : public ApplicationDelegate {
 public:
  // The references are copied, but the toolkit is held by reference and must outlive the
  // controller.
  SmallController(GuiToolkit& toolkit, const InterfaceRefs& refs)
      : toolkit_(toolkit), refs_(refs) {}
  void applicationDidFinishLaunching(const Notification&) override {
    refs_.app->ActivateIgnoringOtherApps();
    // Appends to the title the window already has, so "QVN Firmware Update" becomes "QVN Firmware
    // Update 1.0".
    refs_.window->SetTitle(refs_.window->Title() + " 1.0");
    refs_.currentVersion->SetStringValue("1.23f17");
    refs_.slaveQVNVersion->SetHidden(false);
    // The "%@" must reach the transcript unchanged: the text is shown, not used as a format.
    // Buttons left out are recorded as null.
    toolkit_.RunAlertPanel("Message", "100% done %@", std::nullopt, "Cancel", std::nullopt);
    refs_.window->Center();
    refs_.window->MakeKeyAndOrderFront(this);
  }
  unsigned applicationShouldTerminate(Application&) override { return kTerminateNow; }
  void applicationWillTerminate(const Notification&) override {}
  void startUpdate(Sender) override { toolkit_.OpenURL("support.vorlix.example"); }
  void cancel(Sender) override { refs_.app->Terminate(this); }
  void print(Sender) override {
    // Set before printing, because the print event reports the pagination in force, here 1.
    toolkit_.SetSharedPrintInfo({kFitPagination});
    refs_.instructions->Print(this);
  }
  void showAboutBox(Sender) override { refs_.app->OrderFrontStandardAboutPanel(this); }

 private:
  GuiToolkit& toolkit_;
  InterfaceRefs refs_;
};

TEST(ScriptedToolkit, LaunchesRunsTheActionsAndEnds) {
  using A = UserAction;
  testing::TempMachine machine;
  // The actions run in list order once launching is done; kCancel comes last because it ends the
  // run.
  Automation automation(machine.transcript, {0},
                        std::vector<A>{A::kPrint, A::kStartUpdate, A::kAbout, A::kCancel},
                        [](int status) { throw Ended{status}; });
  const ToolkitContext context{machine.Host(), machine.transcript, automation};
  const auto drawing = CreateScriptedToolkit(context);
  // The controller is given this wrapper, not the inner toolkit, so that its calls are recorded on
  // their way through.
  RecordingToolkit toolkit(*drawing, machine.transcript);
  // Stays -1 if ApplicationMain returns without reaching the exit callback, which the check for 0
  // then catches.
  int status = -1;
  int made = 0;
  try {
    toolkit.ApplicationMain(0, nullptr, [&](const InterfaceRefs& refs) {
      ++made;
      EXPECT_EQ(refs.window->Title(), "QVN Firmware Update");
      return std::make_unique<SmallController>(toolkit, refs);
    });
  } catch (const Ended& ended) {
    status = ended.status;
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(made, 1);
  // The whole transcript is compared, so an extra, lost or reordered event fails: launch events
  // first, then those of the four actions, then the three steps of termination.
  EXPECT_EQ(machine.Events(),
            (std::vector<std::string>{
                R"({"ev":"activate"})",
                R"({"ev":"title","text":"QVN Firmware Update 1.0"})",
                R"({"ev":"label","name":"fibCurrentVersion","text":"1.23f17"})",
                R"({"ev":"visible","name":"fibSlaveQVNVersion","visible":true})",
                R"({"ev":"alert","message":"Message","informative":"100% done %@","default":null,)"
                R"("alternate":"Cancel","other":null,"result":0})",
                R"({"ev":"center"})",
                R"({"ev":"show"})",
                R"({"ev":"print","horizontal_pagination":1})",
                R"({"ev":"open-url","url":"support.vorlix.example","valid":false})",
                R"({"ev":"about"})",
                R"({"ev":"terminate","answer":1})",
                R"({"ev":"will-terminate"})",
                R"({"ev":"exit","status":0})",
            }));
}

}  // namespace
}  // namespace qvn
