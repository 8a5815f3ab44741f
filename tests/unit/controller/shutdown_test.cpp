// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "controller/login_item_scripts.h"
#include "tests/unit/controller/recording_controller.h"

namespace qvn::testing {
namespace {

// Checks how the update's restart is asked for, refused or carried out. DoVEShutDown sends a
// system event and turns to the text route when no system process is found, or at once when only
// remote use is set; DoHardShutDown is that text route, which reads an answer and launches the
// shutdown tool. A refusal instead clears the boot target and then deletes the login item, so that
// no staged update is left behind. The text route ends the process, which the tests see as a
// ProcessEnded exception, caught either by Ends or by the test itself.
constexpr const char* kShutdown = "/sbin/shutdown";
constexpr const char* kBootmark = "/usr/sbin/bootmark";
constexpr const char* kRestartPrompt =
    "\nType 'y' when you are ready to restart your computer and start\nthe update process (a "
    "'shutdown -r now' command will be issued\nto restart your computer).  Any other input will "
    "cancel the\nupdate.\n\nRestart and update your computer's firmware? (y):";
constexpr const char* kShutDownPrompt =
    "\nType 'y' when you are ready to shut down your computer and start\nthe update process (a "
    "'shutdown -h now' command will be issued\nto shut down your computer).  Any other input will "
    "cancel the\nupdate.\n\nShut down and update your computer's firmware? (y):";
constexpr const char* kQuitText = "\nQuiting, your firmware will not be updated\n";
constexpr const char* kToolFailedText =
    "An error occurred attempting to shut down your computer.\nPlease shut down your computer "
    "manually.\n";
// Follows the quit text when the boot target could not be cleared; the login item is then kept
// too.
constexpr const char* kNotWithdrawnText =
    "The staged update could not be withdrawn: it will run at the next restart.\n";

// A controller that may ask for a shut-down instead of a restart.
class ShutDownController : public RecordingController {
 public:
  using RecordingController::RecordingController;
  bool shutDownNeeded = false;
  // Chooses between the two prompts and between "-h" and "-r"; the flag is false unless a test
  // sets it, so a restart is the usual case.
  bool IsShutDownNeeded() override { return shutDownNeeded; }
};

struct Machine : RecordingRig<ShutDownController> {
  // Sets up both tools, makes the controller and obtains root access, so that the privileged
  // launches can go ahead. A test that wants a missing tool or another exit word has to change the
  // host after this call, because the call would overwrite an earlier change.
  ShutDownController& Ready() {
    host.files[kShutdown] = {{}, true};
    host.files[kBootmark] = {{}, true};
    host.childExits = {{200, 0}};  // a clearing of the boot target exits with 0
    ShutDownController& c = Make();
    c.GetRootAccess();
    return c;
  }
};

// ends tells whether the call should end the process instead of returning, and shutdownRun whether
// the shutdown tool should be launched.
struct EventCase {
  const char* name;
  std::int16_t status;
  bool remoteOnly;
  bool noUserPrompt;
  std::optional<std::string> event;  // the journal line of the event sent, if one is
  std::vector<std::string> ownLog;
  std::vector<ShownDialog> dialogs;
  std::string output;
  bool ends;
  bool shutdownRun;
};

// The privileged launches of one tool.
std::vector<ArgumentVector> LaunchesOf(const FakeHost& host, const std::string& tool) {
  std::vector<ArgumentVector> out;
  // Both tools share one launch list, so a test about one has to leave out the other; the order of
  // launches is kept.
  for (const auto& [path, args] : host.launches)
    if (path == tool) out.push_back(args);
  return out;
}

TEST(DoVEShutDown, SendsTheRestartEventWithTheTextFallback) {
  // Only the "no system process" status leads to the text route; other failures are logged, shown
  // in a dialog, and the call returns. The 16-bit status is widened with its sign before it is
  // printed, so -1 appears as 0xffffffff. The row with a prompt has no input, which counts as a
  // refusal and prints the quit text. Without the prompt the tool runs straight away and nothing
  // is printed.
  const EventCase cases[] = {
      {"event sent", 0, false, false, "event: restart 0", {}, {}, "", false, false},
      {"failing status",
       5,
       false,
       false,
       "event: restart 5",
       {"Got error 0x5 shutting down."},
       {{dialog::kRestartFailed, 0}},
       "",
       false,
       false},
      {"negative status",
       -1,
       false,
       false,
       "event: restart -1",
       {"Got error 0xffffffff shutting down."},
       {{dialog::kRestartFailed, 0}},
       "",
       false,
       false},
      {"no system process",
       kSystemProcessNotFound,
       false,
       false,
       "event: restart -600",
       {},
       {},
       std::string(kRestartPrompt) + kQuitText,
       true,
       false},
      {"no system process, no prompt",
       kSystemProcessNotFound,
       false,
       true,
       "event: restart -600",
       {},
       {},
       "",
       true,
       true},
      {"remote only", 0, true, true, std::nullopt, {}, {}, "", true, true},
  };
  for (const EventCase& row : cases) {
    SCOPED_TRACE(row.name);
    Machine rig;
    rig.host.systemEventStatuses = {row.status};
    ShutDownController& c = rig.Ready();
    c.fbRemoteOnly = row.remoteOnly;
    c.fbNoUserPrompt = row.noUserPrompt;
    EXPECT_EQ(rig.Ends([&] { c.DoVEShutDown(); }), row.ends);
    std::vector<std::string> events = rig.journal.With("event: ");
    EXPECT_EQ(events,
              row.event ? std::vector<std::string>{*row.event} : std::vector<std::string>{});
    // The log also holds lines from root access and from the tool launches, so only the event's
    // own error lines are compared.
    std::vector<std::string> ownLog;
    for (const std::string& line : rig.host.consoleLog)
      if (line.starts_with("Got error")) ownLog.push_back(line);
    EXPECT_EQ(ownLog, row.ownLog);
    EXPECT_EQ(c.dialogs, row.dialogs);
    EXPECT_EQ(rig.host.standardOutput, row.output);
    const std::vector<ArgumentVector> shutdowns = row.shutdownRun
                                                      ? std::vector<ArgumentVector>{{"-r", "now"}}
                                                      : std::vector<ArgumentVector>{};
    // Counts the shutdown tool alone, because the refused prompt launches the tool that clears the
    // boot target.
    EXPECT_EQ(LaunchesOf(rig.host, kShutdown), shutdowns);
  }
}

TEST(DoVEShutDown, AsksForAShutDownWhenOneIsNeeded) {
  Machine rig;
  // One status for each of the two calls: the first event goes through, the second finds no system
  // process and falls back to the prompt.
  rig.host.systemEventStatuses = {0, kSystemProcessNotFound};
  rig.host.standardInput = "y";
  ShutDownController& c = rig.Ready();
  c.shutDownNeeded = true;
  // Called outside Ends, since a sent event must let the method return.
  c.DoVEShutDown();
  EXPECT_TRUE(rig.Ends([&] { c.DoVEShutDown(); }));
  EXPECT_EQ(rig.journal.With("event: "),
            (std::vector<std::string>{"event: shutdown 0", "event: shutdown -600"}));
  // An exact match, so it also shows that the first call printed nothing.
  EXPECT_EQ(rig.host.standardOutput, kShutDownPrompt);
  // A single launch: an accepted answer runs the shutdown tool and leaves the boot target as it
  // is.
  ASSERT_EQ(rig.host.launches.size(), 1u);
  EXPECT_EQ(rig.host.launches[0].second, (ArgumentVector{"-h", "now"}));
}

struct AnswerCase {
  const char* name;
  std::string input;
  bool accepts;
};

TEST(DoHardShutDown, OnlyAnAnswerStartingWithYRestarts) {
  // White space is skipped, then the first letter of the first word decides, in either case. So "
  // \n\t y" accepts, "no yes" refuses because the second word is not looked at, and a lone line
  // break reaches the end of the input and refuses.
  const AnswerCase cases[] = {
      {"y", "y\n", true},
      {"Y", "Y", true},
      {"yes", "yes\n", true},
      {"Yellow", "Yellow", true},
      {"white space before the word", " \n\t y", true},
      {"300 characters", std::string(300, 'y'), true},
      {"n", "n\n", false},
      {"empty line, then the end of input", "\n", false},
      {"nothing", "", false},
      {"-y", "-y", false},
      {"a second word is not read", "no yes", false},
  };
  for (const AnswerCase& row : cases) {
    SCOPED_TRACE(row.name);
    Machine rig;
    rig.host.standardInput = row.input;
    ShutDownController& c = rig.Ready();
    EXPECT_TRUE(rig.Ends([&] { c.DoHardShutDown(); }));
    EXPECT_EQ(rig.host.standardOutput,
              std::string(kRestartPrompt) + (row.accepts ? "" : kQuitText));
    using Launch = std::pair<std::string, ArgumentVector>;
    // The complete launch list: each answer runs exactly one tool, so an accepted restart may not
    // clear the staging, nor a refusal restart the machine.
    const std::vector<Launch> launches{row.accepts ? Launch{kShutdown, {"-r", "now"}}
                                                   : Launch{kBootmark, {"-clear"}}};
    EXPECT_EQ(rig.host.launches, launches);
    if (row.accepts) {
      EXPECT_TRUE(rig.journal.With("wait: ").empty()) << "nothing waits for the shutdown tool";
    }
    EXPECT_TRUE(c.dialogs.empty());
  }
}

// exitWord is the raw wait word of the clearing tool, so 0x100 stands for exit code 1. It has no
// effect when the tool is absent.
struct WithdrawalCase {
  const char* name;
  bool toolPresent;
  std::int32_t exitWord;
  bool withdrawn;
};

// The staging of the update start: the boot target and the login item of the bundle.
TEST(DoHardShutDown, ARefusalWithdrawsTheStagingBeforeTheProcessEnds) {
  const std::string item = "QVN Firmware Update.bnd";
  const WithdrawalCase cases[] = {
      {"cleared", true, 0, true},
      {"the tool exits with 1", true, 0x100, false},
      {"no tool", false, 0, false},
  };
  for (const WithdrawalCase& row : cases) {
    SCOPED_TRACE(row.name);
    Machine rig;
    rig.host.standardInput = "no";
    // The fake login items must contain the bundle, so that there is something to delete and a
    // deletion left out can be noticed.
    rig.host.scriptResults[LoginItemExistsScript(item)] = ScriptResult::kTrue;
    ShutDownController& c = rig.Ready();
    // Replaces the exit that Ready queued, so it has to come after Ready.
    rig.host.childExits = {{200, row.exitWord}};
    if (!row.toolPresent) rig.host.files.erase(kBootmark);
    EXPECT_TRUE(rig.Ends([&] { c.DoHardShutDown(); }));

    // A tool that exits with 1 was still launched; only a missing one leaves the list empty.
    const std::vector<ArgumentVector> clearings =
        row.toolPresent ? std::vector<ArgumentVector>{{"-clear"}} : std::vector<ArgumentVector>{};
    EXPECT_EQ(LaunchesOf(rig.host, kBootmark), clearings);
    // Both go or both stay: a staging that stays is reported by the login item after its flash.
    EXPECT_EQ(rig.journal.With("script: " + LoginItemDeleteScript(item)).size(),
              row.withdrawn ? 1u : 0u);
    EXPECT_EQ(c.fbRemovedAppFromLoginItems, row.withdrawn);
    // The quit text is printed in every row, with the notice added where the staging stays in
    // place.
    EXPECT_EQ(rig.host.standardOutput,
              std::string(kRestartPrompt) + kQuitText + (row.withdrawn ? "" : kNotWithdrawnText));
    EXPECT_TRUE(c.dialogs.empty());
  }
}

// An interrupt, a hangup or a termination request while the prompt waits refuses the restart: the
// staging is withdrawn as for a typed "no", and the process ends as the signal ends it, without
// the termination protocol.
TEST(DoHardShutDown, ASignalWhileThePromptWaitsWithdrawsTheStagingThenEndsAsTheSignal) {
  const std::string item = "QVN Firmware Update.bnd";
  // Interrupt, hangup and termination request, by their signal numbers.
  for (const int signal : {2, 1, 15}) {
    SCOPED_TRACE(signal);
    Machine rig;
    rig.host.interruptingSignal = signal;
    rig.host.scriptResults[LoginItemExistsScript(item)] = ScriptResult::kTrue;
    ShutDownController& c = rig.Ready();
    // Caught here instead of through Ends, because the exit status is part of what is checked.
    try {
      c.DoHardShutDown();
      ADD_FAILURE() << "the process goes on";
    } catch (const ProcessEnded& end) {
      // The shell convention for a process ended by a signal: 130, 129 and 143 for the three
      // rounds.
      EXPECT_EQ(end.status, 128 + signal);
    }
    EXPECT_EQ(LaunchesOf(rig.host, kBootmark), (std::vector<ArgumentVector>{{"-clear"}}));
    EXPECT_EQ(rig.journal.With("script: " + LoginItemDeleteScript(item)).size(), 1u);
    EXPECT_EQ(rig.host.standardOutput, std::string(kRestartPrompt) + kQuitText);
    EXPECT_TRUE(rig.journal.With("will-terminate").empty());
    EXPECT_EQ(rig.journal.With("end: interrupted").size(), 1u);
  }
}

// A signal that comes once the answer refuses waits until both steps of the withdrawal are done;
// one after an accepted answer is let go before the shutdown tool runs, the staging left in place.
TEST(DoHardShutDown, ASignalAfterTheAnswerIsHeldUntilTheWithdrawalIsDone) {
  const std::string item = "QVN Firmware Update.bnd";
  for (const char* typed : {"no", "y"}) {
    SCOPED_TRACE(typed);
    // Compared through std::string, since comparing two char pointers would compare addresses.
    const bool refused = typed == std::string("no");
    Machine rig;
    rig.host.standardInput = typed;
    rig.host.heldSignal = 1;
    rig.host.scriptResults[LoginItemExistsScript(item)] = ScriptResult::kTrue;
    ShutDownController& c = rig.Ready();
    try {
      c.DoHardShutDown();
      ADD_FAILURE() << "the process goes on";
    } catch (const ProcessEnded& end) {
      EXPECT_EQ(end.status, 128 + 1);
    }
    // Keeps only the launches, the deletion of the login item and the release of the signals. The
    // other journal lines have no bearing on the order tested here.
    std::vector<std::string> effects;
    for (const std::string& line : rig.journal.lines)
      if (line.starts_with("exec: ") ||
          line.starts_with("script: " + LoginItemDeleteScript(item)) ||
          line.starts_with("signals: "))
        effects.push_back(line);
    // On a refusal the release has to come last, or the signal could end the process between the
    // two steps and leave half of the staging. After "y" the release stands alone: the signal ends
    // the process there, before any tool is launched.
    const std::vector<std::string> expected =
        refused ? std::vector<std::string>{"exec: /usr/sbin/bootmark [-clear] 0",
                                           "script: " + LoginItemDeleteScript(item),
                                           "signals: released"}
                : std::vector<std::string>{"signals: released"};
    EXPECT_EQ(effects, expected);
  }
}

TEST(DoHardShutDown, TakesAtMost255CharactersOfTheAnswer) {
  Machine rig;
  rig.host.standardInput = std::string(300, 'y');
  ShutDownController& c = rig.Ready();
  EXPECT_TRUE(rig.Ends([&] { c.DoHardShutDown(); }));
  // One read of 255 characters; the other 45 play no part in the answer.
  EXPECT_EQ(rig.journal.With("stdin: "),
            std::vector<std::string>{"stdin: " + std::string(255, 'y')});
}

TEST(DoHardShutDown, SaysSoWhenTheShutdownToolCannotRun) {
  for (const bool present : {false, true}) {
    SCOPED_TRACE(present ? "launch refused" : "no tool");
    Machine rig;
    // The host refuses the launch in the second round. In the first the tool is missing, so the
    // launch isn't tried, yet the user reads the same text.
    rig.host.authExecuteStatuses = {-60031};
    ShutDownController& c = rig.Ready();
    // After Ready, which puts the tool in place.
    if (!present) rig.host.files.erase(kShutdown);
    c.fbNoUserPrompt = true;
    EXPECT_TRUE(rig.Ends([&] { c.DoHardShutDown(); }));
    // An exact match, so neither the prompt nor the quit text may appear next to the failure text.
    EXPECT_EQ(rig.host.standardOutput, kToolFailedText);
    EXPECT_TRUE(rig.journal.With("stdin: ").empty()) << "-y reads nothing";
    EXPECT_TRUE(rig.host.launches.empty());
  }
}

}  // namespace
}  // namespace qvn::testing
