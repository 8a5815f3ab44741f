// SPDX-License-Identifier: MIT
// The terminal toolkit over pipes in place of the terminal: what it draws, the choices it reads,
// the end of the input, automation, and the menu's actions.
#include "platform/terminal/terminal_toolkit.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/automation/automation.h"
#include "platform/automation/recording_toolkit.h"
#include "platform/automation/transcript.h"
#include "tests/fakes/fake_host.h"
#include "tests/fakes/recording_delegate.h"
#include "tests/support/temp_folder.h"

namespace qvn::terminal {
namespace {

// Checks the terminal toolkit from outside: a rig gets all its typed input up front, the toolkit
// is called, and the test compares the screen text, the transcript's events and the calls that
// reached a delegate. Calls on `recorded` pass through the recording wrapper around the same
// toolkit, which puts an alert's result in the transcript, while calls on `toolkit` go straight to
// it. The end of the process is an exception of this type, thrown by the exit callback given to
// Automation and turned back into a status by RunMain.
struct Ended {
  int status;
};

// A toolkit whose terminal is two pipes: the test types into one and reads the screen from the
// other. Ending the process unwinds to the test.
class TerminalRig {
 public:
  // The typed text is written before anything reads it, so it must fit the pipe's buffer, or the
  // write would block the test. Automation has to exist before the toolkit, whose context refers
  // to it.
  explicit TerminalRig(const std::string& typed, std::vector<std::int32_t> answers = {},
                       std::optional<std::vector<UserAction>> actions = std::nullopt,
                       bool automated = false) {
    EXPECT_TRUE(transcript.Open((folder_.path() / "transcript.jsonl").string()));
    automation = std::make_unique<Automation>(transcript, std::move(answers), std::move(actions),
                                              [](int status) { throw Ended{status}; });
    int input[2], output[2];
    EXPECT_EQ(pipe(input), 0);
    // Without O_NONBLOCK, Screen() would wait for more output as long as a write end is open,
    // instead of stopping once the pipe is empty.
    EXPECT_EQ(pipe2(output, O_NONBLOCK), 0);
    EXPECT_EQ(write(input[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    close(input[1]);  // what was typed is all there is
    screen_ = output[0];
    toolkit = std::make_unique<TerminalToolkit>(ToolkitContext{host, transcript, *automation},
                                                TerminalIO(input[0], output[1], true), automated);
    recorded = std::make_unique<RecordingToolkit>(*toolkit, transcript);
  }
  ~TerminalRig() { close(screen_); }

  // Drains the pipe and returns everything drawn since the rig was made, not only what is new. A
  // test that wants the latest drawing has to search from the end.
  std::string Screen() {
    char buffer[4096];
    for (ssize_t got; (got = read(screen_, buffer, sizeof buffer)) > 0;)
      screen_text_.append(buffer, static_cast<std::size_t>(got));
    return screen_text_;
  }
  // Reads the file afresh at each call while the transcript is still open, so an event counts only
  // once it has reached the file. A line that is not whole JSON throws.
  std::vector<nlohmann::json> Events() const {
    std::vector<nlohmann::json> events;
    std::ifstream in(folder_.path() / "transcript.jsonl");
    for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
    return events;
  }
  // Runs the application main with a RecordingDelegate until the process would end.
  int RunMain() {
    try {
      recorded->ApplicationMain(0, nullptr, [&](const InterfaceRefs&) {
        return std::make_unique<::qvn::testing::RecordingDelegate>(calls);
      });
    } catch (const Ended& ended) {
      return ended.status;
    }
    // Reached only if the application main returns without ending the process; -1 keeps that apart
    // from the status 0 the tests expect.
    return -1;
  }

  ::qvn::testing::Journal journal;
  ::qvn::testing::FakeHost host{journal};
  Transcript transcript;
  // Members are destroyed in reverse order, so the recording wrapper goes before the toolkit it
  // wraps, and the toolkit before the automation it was given.
  std::unique_ptr<Automation> automation;
  std::unique_ptr<TerminalToolkit> toolkit;
  std::unique_ptr<RecordingToolkit> recorded;  // the toolkit as the entry runs it
  std::vector<std::string> calls;              // what RunMain's controller was sent

 private:
  qvn::testing::TempFolder folder_{"qvn-tty"};
  int screen_ = -1;
  std::string screen_text_;
};

using Title = std::optional<std::string>;

// Numbers count the buttons present, so 2 means the other button once the alternate is null. At
// the end of input the alternate's title decides: Cancel is taken, Open URL is not.
TEST(TerminalAlertTest, TheTypedNumberOrLetterPicksTheButton) {
  struct Case {
    const char* name;
    std::string typed;
    Title alternate, other;
    std::int32_t result;
  } cases[] = {
      {"1 is the default", "1\n", "Cancel", "More", kAlertDefault},
      {"2 is the alternate", "2\n", "Cancel", "More", kAlertAlternate},
      {"3 is the other", "3\n", "Cancel", "More", kAlertOther},
      {"2 is the other when there is no alternate", "2\n", std::nullopt, "More", kAlertOther},
      {"Return alone is the default", "\n", "Cancel", std::nullopt, kAlertDefault},
      {"other input asks again", "x\n4\n 2 \n", "Cancel", std::nullopt, kAlertAlternate},
      {"a letter picks its button", "c\n", "Cancel", "More", kAlertAlternate},
      {"in either case", "M\n", "Cancel", "More", kAlertOther},
      {"the end of input takes a Cancel", "", "Cancel", "More", kAlertAlternate},
      {"or the default without one", "", std::nullopt, "More", kAlertDefault},
      {"and never an alternate that acts", "", "Open URL", std::nullopt, kAlertDefault},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalRig rig(c.typed);
    EXPECT_EQ(rig.recorded->RunAlertPanel("Message", "Details", std::nullopt, c.alternate, c.other),
              c.result);
    const auto events = rig.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["result"], c.result);
    // The title goes into the transcript as it was passed, null, although the screen shows OK for
    // it.
    EXPECT_TRUE(events[0]["default"].is_null());
    // Each input that picked nothing is answered with one short line.
    const std::string screen = rig.Screen();
    std::size_t unknown = 0;
    for (auto at = screen.find("Not understood.\n"); at != std::string::npos;
         at = screen.find("Not understood.\n", at + 1))
      ++unknown;
    // In that case x is neither button's letter and 4 is beyond the two buttons, which makes two
    // lines; " 2 " is then accepted despite its blanks.
    EXPECT_EQ(unknown, std::string_view(c.name) == "other input asks again" ? 2u : 0u);
  }
}

TEST(TerminalAlertTest, TheAlertShowsItsTextsAndNumberedButtons) {
  TerminalRig rig("1\n");
  rig.toolkit->RunAlertPanel("Are you sure you want to quit?", "Your firmware \x1b[31mwill not",
                             std::nullopt, "Cancel", std::nullopt);
  const std::string screen = rig.Screen();
  EXPECT_NE(screen.find("  Are you sure you want to quit?\n\n  Your firmware ^[[31mwill not\n"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("== QVN Firmware Update ="), std::string::npos) << screen;
  EXPECT_NE(screen.find("  [1 o] OK   [2 c] Cancel\n"), std::string::npos) << screen;
  // Searches the whole screen for a raw escape byte: the one in the message must appear only as
  // the two characters ^[.
  EXPECT_EQ(screen.find('\x1b'), std::string::npos);
}

TEST(TerminalAlertTest, AutomationAnswersWithoutReadingTheTerminal) {
  // The typed 3 is bait: reading it would give kAlertOther. The first alert uses up the only
  // queued answer, and the second, with none left, takes the default.
  TerminalRig rig("3\n", {kAlertAlternate}, std::nullopt, true);
  EXPECT_EQ(rig.toolkit->RunAlertPanel("Message", "", "OK", "Cancel", "More"), kAlertAlternate);
  EXPECT_EQ(rig.toolkit->RunAlertPanel("Message", "", "OK", "Cancel", "More"), kAlertDefault);
  // The automated answer is echoed as the number a user would have typed, 2 for the alternate.
  EXPECT_NE(rig.Screen().find("> 2\n"), std::string::npos);
  try {
    rig.toolkit->RunAlertPanel("Message", "", "OK", std::nullopt, std::nullopt);
  } catch (const Ended&) {
  }
  // An answer the alert cannot take stops the program.
  TerminalRig wrong("", {kAlertOther}, std::nullopt, true);
  // With no third button, kAlertOther matches nothing, so the exit callback throws instead of the
  // alert returning.
  EXPECT_THROW(wrong.toolkit->RunAlertPanel("Message", "", "OK", "Cancel", std::nullopt), Ended);
}

// Cancel first: Return alone and the end of input never grant the right.
TEST(TerminalPromptTest, TheHostsPromptOffersCancelThenAllow) {
  for (const auto& [typed, allowed] :
       {std::pair{"2\n", true}, {"a\n", true}, {"1\n", false}, {"\n", false}, {"", false}}) {
    TerminalRig rig(typed);
    EXPECT_EQ(rig.recorded->PromptForRight("Type your password.", ""), allowed) << typed;
    EXPECT_NE(rig.Screen().find("[1 c] Cancel   [2 a] Allow"), std::string::npos);
    // Unlike an alert, the prompt leaves no event, even when called through the recording wrapper.
    EXPECT_TRUE(rig.Events().empty());
  }
}

TEST(TerminalMenuTest, TheMenuSendsTheActionsAndTheEndOfInputAsksToTerminate) {
  // Each line sends one action, in menu order. The 4 sends cancel, which does not end the run, so
  // the menu reads again, meets the end of input and asks to terminate.
  TerminalRig rig("1\n2\n3\n4\n");
  EXPECT_EQ(rig.RunMain(), 0);
  // The terminate request was refused: the run ends idle, as if the machine were switched off.
  EXPECT_EQ(rig.calls, (std::vector<std::string>{"launched", "startUpdate", "print", "showAboutBox",
                                                 "cancel", "shouldTerminate"}));
  const auto events = rig.Events();
  // Stops here on a short transcript, since size() - 2 is unsigned and would wrap round to a huge
  // index.
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2], (nlohmann::json{{"ev", "terminate"}, {"answer", 0}}));
  EXPECT_EQ(events.back()["ev"], "idle");
  EXPECT_NE(rig.Screen().find("[1 r] Restart   [2 p] Print   [3 a] About   [4 q] Quit"),
            std::string::npos);
}

// The entry joins the menu before Quit only while a staged update can be withdrawn; the status line
// goes under the versions.
TEST(TerminalMenuTest, WithdrawUpdateIsOfferedOnlyWithAStagedUpdate) {
  // The letter w picks the added entry, and Quit is now 5 instead of 4, so the second line sends
  // cancel.
  TerminalRig rig("w\n5\n");
  rig.recorded->SetStagedUpdateStatus("An update is staged.", true);
  EXPECT_EQ(rig.RunMain(), 0);
  EXPECT_EQ(rig.calls,
            (std::vector<std::string>{"launched", "withdrawUpdate", "cancel", "shouldTerminate"}));
  EXPECT_NE(rig.Screen().find(
                "[1 r] Restart   [2 p] Print   [3 a] About   [4 w] Withdraw Update   [5 q] Quit"),
            std::string::npos)
      << rig.Screen();
  EXPECT_EQ(rig.Events().front(),
            (nlohmann::json{
                {"ev", "staged-status"}, {"text", "An update is staged."}, {"withdraw", true}}));
  rig.toolkit->DrawWindow();
  const std::string window = rig.Screen();
  // The screen text still holds the window drawn during the run, so the search takes the last
  // caption and looks for the status line after it.
  const std::size_t versions = window.rfind("New QVN version:");
  ASSERT_NE(versions, std::string::npos) << window;
  EXPECT_NE(window.find(" An update is staged.\n", versions), std::string::npos) << window;
}

TEST(TerminalMenuTest, AutomatedActionsRunInOrderThenTheRunGoesIdle) {
  // The typed 1 must stay unread: startUpdate is missing from the calls below. The automated Quit
  // asks to terminate directly, without the cancel that a typed Quit sends.
  TerminalRig rig("1\n", {}, std::vector<UserAction>{UserAction::kAbout, UserAction::kQuit}, true);
  EXPECT_EQ(rig.RunMain(), 0);
  EXPECT_EQ(rig.calls, (std::vector<std::string>{"launched", "showAboutBox", "shouldTerminate"}));
  EXPECT_EQ(rig.Events().back()["ev"], "idle");
}

TEST(TerminalWindowTest, ShowingTheWindowDrawsWhatTheControllerSet) {
  TerminalRig rig("");
  const InterfaceRefs refs = rig.toolkit->Refs();
  EXPECT_EQ(refs.window->Title(), "QVN Firmware Update");
  refs.window->SetTitle("QVN Firmware Update 1.0");
  refs.currentVersion->SetStringValue("1.23f17");
  refs.newVersion->SetStringValue("1.23f20");
  refs.instructions->SetString("To update the QVN firmware on your Corvallent:\n");
  EXPECT_EQ(rig.Screen(), "");  // nothing is drawn before the window is shown
  refs.window->MakeKeyAndOrderFront(nullptr);

  const std::string screen = rig.Screen();
  EXPECT_NE(screen.find("== QVN Firmware Update 1.0 =="), std::string::npos) << screen;
  EXPECT_NE(screen.find("Current QVN version: 1.23f17"), std::string::npos) << screen;
  // Values line up in one column: this caption has 16 characters and "Current QVN version:" 20, so
  // five blanks follow here against one there.
  EXPECT_NE(screen.find("New QVN version:     1.23f20"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Secondary"), std::string::npos) << screen;
  EXPECT_NE(screen.find("  To update the QVN firmware on your Corvallent:\n"), std::string::npos);

  refs.slaveQVNVersion->SetStringValue("1.23f16");
  refs.slaveQVNVersionLabel->SetHidden(false);
  refs.slaveQVNVersion->SetHidden(false);
  rig.toolkit->DrawWindow();
  // Earlier drawings are in this text too, but the check above found no "Secondary" in them, so a
  // match can only come from the redraw.
  EXPECT_NE(rig.Screen().find("Secondary QVN version: 1.23f16"), std::string::npos);
}

TEST(TerminalWindowTest, OpenUrlShowsTheAddressOnlyWhenItMakesAUrl) {
  TerminalRig rig("");
  EXPECT_TRUE(rig.recorded->OpenURL("https://support.vorlix.example/articles/qvn-reset"));
  EXPECT_FALSE(rig.recorded->OpenURL("no address"));
  const std::string screen = rig.Screen();
  EXPECT_NE(screen.find("  https://support.vorlix.example/articles/qvn-reset\n"),
            std::string::npos);
  EXPECT_EQ(screen.find("no address"), std::string::npos);
  // The refused address is recorded as well, second after the accepted one, and marked as not
  // valid.
  EXPECT_EQ(rig.Events()[1],
            (nlohmann::json{{"ev", "open-url"}, {"url", "no address"}, {"valid", false}}));
}

}  // namespace
}  // namespace qvn::terminal
