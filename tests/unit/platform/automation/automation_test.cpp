// SPDX-License-Identifier: MIT
#include "platform/automation/automation.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/automation/about_panel_texts.h"
#include "platform/automation/transcript.h"
#include "support/automation_variables.h"
#include "tests/fakes/fake_host.h"
#include "tests/fakes/recording_delegate.h"
#include "tests/unit/platform/sim/temp_machine.h"

namespace qvn {
namespace {

// Names and numbers stand for the same answers: default is 1, alternate 0 and other -1. Spaces
// around an item are dropped, as in "default, alternate ,other".
TEST(AlertAnswers, Parsing) {
  const struct {
    const char* text;
    // Without a value the text must be refused. The empty text is taken as an empty list, while an
    // empty item next to a comma, as in "1,,0" or "1,", is refused.
    std::optional<std::vector<std::int32_t>> answers;
  } rows[] = {
      {"", std::vector<std::int32_t>{}},
      {"1", std::vector<std::int32_t>{1}},
      {"1,0,-1", std::vector<std::int32_t>{1, 0, -1}},
      {"default, alternate ,other", std::vector<std::int32_t>{1, 0, -1}},
      {"2", std::nullopt},
      {"1,,0", std::nullopt},
      {"1,", std::nullopt},
      {"yes", std::nullopt},
      {"Default", std::nullopt},
      {"+1", std::nullopt},
  };
  for (const auto& row : rows) {
    const auto parsed = ParseAlertAnswers(row.text);
    // Stops the test on a mismatch, so that row.answers is only dereferenced below when it holds a
    // list.
    ASSERT_EQ(parsed.has_value(), row.answers.has_value()) << row.text;
    if (parsed) {
      EXPECT_EQ(*parsed, *row.answers) << row.text;
    } else {
      EXPECT_TRUE(parsed.error().message.starts_with("QVN_ALERT_ANSWERS: ")) << row.text;
    }
  }
}

TEST(UserActions, Parsing) {
  using A = UserAction;
  EXPECT_EQ(*ParseUserActions(""), std::vector<A>{});
  EXPECT_EQ(*ParseUserActions("startUpdate,cancel, print,about,quit"),
            (std::vector<A>{A::kStartUpdate, A::kCancel, A::kPrint, A::kAbout, A::kQuit}));
  // Gives the refusal's message, or "(taken)" for a text that was accepted by mistake, so that the
  // comparison fails with a readable value and error() is never asked of a good result.
  const auto refusal = [](std::string_view text) {
    const auto parsed = ParseUserActions(text);
    return parsed ? std::string("(taken)") : parsed.error().message;
  };
  // Names are matched with their case: this one differs from startUpdate in a single letter.
  EXPECT_EQ(refusal("startupdate"),
            "QVN_ACTIONS: \"startupdate\" is not a user action (startUpdate, cancel, "
            "print, about, quit, withdrawUpdate)");
  EXPECT_TRUE(refusal("quit,,quit").starts_with("QVN_ACTIONS: "));
  // The refusal stays one line whatever the item holds.
  EXPECT_TRUE(refusal("quit\n,about").starts_with("QVN_ACTIONS: \"quit\\n\" is not"));
  // Control characters without a short escape appear as \x and two hex digits, so byte 1 becomes
  // \x01.
  EXPECT_TRUE(refusal("\x01\x7f").starts_with("QVN_ACTIONS: \"\\x01\\x7f\" is not"));
  EXPECT_TRUE(refusal("a\tb").starts_with("QVN_ACTIONS: \"a\\tb\" is not"));
}

TEST(Urls, MakeAUrlWithASchemeAndSomethingAfterIt) {
  // A scheme starts with a letter and may go on with digits, "+", "-" and ".", as "x-y+z.1" does.
  for (const char* url : {"https://support.vorlix.example/", "mailto:a@b", "x-y+z.1:q"})
    EXPECT_TRUE(MakesUrl(url)) << url;
  // In turn: nothing at all, no colon, nothing after the colon, no scheme, a scheme that starts
  // with a digit, and a space within the scheme.
  for (const char* url : {"", "support.vorlix.example", "https:", ":x", "1http://x", "ht tp://x"})
    EXPECT_FALSE(MakesUrl(url)) << url;
}

// The shown name comes from the localized table and the version from the plain one. In the first
// row the localized 9.9 is passed over for the plain 1.0, and in the third an empty localized
// table leads to "Fallback" although the plain table has a name.
TEST(AboutPanel, NameFallsBackFromDisplayNameToNameToTheToolkitsOwn) {
  using Table = std::optional<BundleInfoTable>;
  const struct {
    const char* name;
    Table localized, plain;
    std::string shown;
    std::optional<std::string> version;
  } rows[] = {
      {"display name first", BundleInfoTable{"Name", "Display", "9.9"},
       BundleInfoTable{"Plain", "Plain", "1.0"}, "Display", "1.0"},
      {"then the name", BundleInfoTable{"Name", std::nullopt, "9.9"},
       BundleInfoTable{"Plain", "Plain", std::nullopt}, "Name", std::nullopt},
      {"then the toolkit's own", BundleInfoTable{}, BundleInfoTable{"Plain", "Plain", "1.0"},
       "Fallback", "1.0"},
      {"no tables", std::nullopt, std::nullopt, "Fallback", std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    testing::Journal journal;
    testing::FakeHost host(journal);
    host.localizedInfo = row.localized;
    host.plainInfo = row.plain;
    const AboutPanelTexts texts = AboutPanelTextsOf(host, "Fallback");
    EXPECT_EQ(texts.name, row.shown);
    EXPECT_EQ(texts.version, row.version);
  }
}

// Ending the process unwinds to the test instead.
struct Ended {
  int status;
};

// Hands a request to terminate on to onTerminate, which a test must set before it runs a quit
// action: calling an empty std::function throws.
struct NoApplication : Application {
  std::function<void()> onTerminate;
  void ActivateIgnoringOtherApps() override {}
  void Terminate(Sender) override { onTerminate(); }
  void OrderFrontStandardAboutPanel(Sender) override {}
};

struct AutomationTest : ::testing::Test {
  // The exit function given here throws Ended, so nothing after the exit call runs, just as in a
  // process that has ended. Without actions the automation gets no list, which differs from an
  // empty list.
  Automation Make(std::vector<std::int32_t> answers,
                  std::optional<std::vector<UserAction>> actions = std::nullopt) {
    return Automation(machine.transcript, std::move(answers), std::move(actions),
                      [](int status) { throw Ended{status}; });
  }
  // Returns the status that step ended with. When step comes back instead, the failure is recorded
  // here and -100 merely fills the return value.
  int EndStatus(const std::function<void()>& step) {
    try {
      step();
    } catch (const Ended& ended) {
      return ended.status;
    }
    ADD_FAILURE() << "the process did not end";
    return -100;
  }
  testing::TempMachine machine;
};

TEST_F(AutomationTest, AnswersAlertsInTurnThenTheDefault) {
  // Each alert takes the next answer: 0 picks the alternate button, -1 the other button and 1 the
  // default. The fourth alert finds the list used up and gets the default instead of ending the
  // program.
  Automation automation = Make({0, -1, 1});
  EXPECT_EQ(automation.AnswerAlert(true, false), kAlertAlternate);
  EXPECT_EQ(automation.AnswerAlert(true, true), kAlertOther);
  EXPECT_EQ(automation.AnswerAlert(false, false), kAlertDefault);
  EXPECT_EQ(automation.AnswerAlert(true, true), kAlertDefault);  // used up
}

// What is read at the start is reported up to main, which ends the program with status 3.
TEST_F(AutomationTest, AnUnreadableVariableIsAnsweredNotEnded) {
  // "maybe" is neither an alert answer nor a user action, so the same text is refused for both
  // variables. The variable is unset before the checks, so that a failed assertion leaves nothing
  // behind for later tests.
  for (const char* variable : {kAlertAnswersVariable, kActionsVariable}) {
    ::setenv(variable, "maybe", 1);
    const auto read = Automation::FromEnvironment(machine.transcript);
    ::unsetenv(variable);
    ASSERT_FALSE(read) << variable;
    // The part of the message before its first colon must be the name of the variable at fault.
    EXPECT_EQ(read.error().message.substr(0, read.error().message.find(':')), variable);
  }
  ::setenv(kActionsVariable, "cancel", 1);
  const auto read = Automation::FromEnvironment(machine.transcript);
  ::unsetenv(kActionsVariable);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Actions(), std::vector<UserAction>{UserAction::kCancel});
}

TEST_F(AutomationTest, AnAnswerForAButtonNotShownStopsTheProgram) {
  struct Row {
    std::vector<std::int32_t> answers;
    bool hasAlternate, hasOther;
  };
  // The first row answers with the alternate button when only the other one is shown, the second
  // row the reverse.
  for (const Row& row : {Row{{0}, false, true}, Row{{-1}, true, false}}) {
    Automation automation = Make(row.answers);
    EXPECT_EQ(EndStatus([&] { automation.AnswerAlert(row.hasAlternate, row.hasOther); }),
              kExitUnusableAutomation);
  }
  // A prompt knows only yes (1) and no (0). The -1 that an alert could take ends the program here.
  Automation prompt = Make({1, 0, -1});
  EXPECT_TRUE(prompt.AnswerPrompt());
  EXPECT_FALSE(prompt.AnswerPrompt());
  EXPECT_EQ(EndStatus([&] { prompt.AnswerPrompt(); }), kExitUnusableAutomation);
}

TEST_F(AutomationTest, TerminateRequestFollowsTheDelegate) {
  Automation automation = Make({});
  testing::RecordingDelegate delegate;
  NoApplication app;
  delegate.terminateAnswer = kTerminateCancel;
  automation.RequestTerminate(delegate, app);  // refused: comes back
  delegate.terminateAnswer = kTerminateNow;
  EXPECT_EQ(EndStatus([&] { automation.RequestTerminate(delegate, app); }), 0);
  // The delegate is asked both times, but willTerminate is called only after the request it agreed
  // to.
  EXPECT_EQ(delegate.calls,
            (std::vector<std::string>{"shouldTerminate", "shouldTerminate", "willTerminate"}));
  // The transcript holds the delegate's answer as a number, 0 for cancel and 1 for now. The
  // refused request leaves that one event; the accepted one goes on to will-terminate and exit.
  EXPECT_EQ(machine.Events(),
            (std::vector<std::string>{
                R"({"ev":"terminate","answer":0})", R"({"ev":"terminate","answer":1})",
                R"({"ev":"will-terminate"})", R"({"ev":"exit","status":0})"}));
}

TEST_F(AutomationTest, RunsTheActionsInOrderThenGoesIdle) {
  using A = UserAction;
  Automation automation = Make(
      {}, std::vector<A>{A::kPrint, A::kStartUpdate, A::kAbout, A::kCancel, A::kQuit, A::kPrint});
  testing::RecordingDelegate delegate;
  NoApplication app;
  delegate.terminateAnswer = kTerminateCancel;
  // Closes the loop for the quit action: the application's Terminate comes back to the automation,
  // which asks the delegate. The delegate refuses, so the run goes on to the last print.
  app.onTerminate = [&] { automation.RequestTerminate(delegate, app); };
  automation.RunActions(delegate, app, nullptr);
  EXPECT_EQ(delegate.calls, (std::vector<std::string>{"print", "startUpdate", "showAboutBox",
                                                      "cancel", "shouldTerminate", "print"}));
  EXPECT_EQ(EndStatus([&] { automation.GoIdle(); }), 0);
  // Idle is the last event: going idle ends with status 0 but writes no exit event after it.
  EXPECT_EQ(machine.Events().back(), R"({"ev":"idle"})");
}

}  // namespace
}  // namespace qvn
