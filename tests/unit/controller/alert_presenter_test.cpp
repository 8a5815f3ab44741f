// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/unit/controller/stub_controller.h"

namespace qvn::testing {
namespace {

using Title = std::optional<std::string>;

// Each row runs one alert through the five-argument form and compares what the toolkit received,
// field by field, with what was passed in. The result must be the toolkit's answer.
TEST(AlertPresenter, HandsTheTextsOverUnchangedAndReturnsTheButtonPressed) {
  struct Row {
    std::string message, informative;
    Title button, alternate, other;
    std::int32_t answer;
  };
  // An absent title must arrive absent, not replaced by a default word. The percent signs in the
  // second row show that the message is not treated as a format. Each answer names a button its
  // row shows, since another one would end the run.
  const std::vector<Row> rows{
      {"Quit?", "Sure?", std::nullopt, "Cancel", std::nullopt, kAlertAlternate},
      {"100% done %@ %d %%", "", "OK", "Later", "More", kAlertOther},
      {"Only the default", "", std::nullopt, std::nullopt, std::nullopt, kAlertDefault},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.message);
    // A new rig for each row keeps the alert list at one entry and leaves no answers over from the
    // row before.
    StubRig rig;
    rig.toolkit.AnswerAlerts({row.answer});
    StubController& c = rig.Make();
    EXPECT_EQ(c.MyRunAlertPanel(row.message, row.informative, row.button, row.alternate, row.other),
              row.answer);
    ASSERT_EQ(rig.toolkit.alerts.size(), 1u);
    const FakeAlert& alert = rig.toolkit.alerts[0];
    EXPECT_EQ(alert.message, row.message);
    EXPECT_EQ(alert.informative, row.informative);
    EXPECT_EQ(alert.defaultButton, row.button);
    EXPECT_EQ(alert.alternateButton, row.alternate);
    EXPECT_EQ(alert.otherButton, row.other);
  }
}

// Records the five-argument form, to show that the short form goes through the object.
class RecordingPresenter : public StubController {
 public:
  using StubController::MyRunAlertPanel;
  using StubController::StubController;
  int fullFormCalls = 0;
  // Declaring this overload hides the inherited two-argument form, which the using-declaration
  // above brings back for the test to call.
  std::int32_t MyRunAlertPanel(const std::string& message, const std::string& SubText,
                               const std::optional<std::string>& Button,
                               const std::optional<std::string>& AltButton,
                               const std::optional<std::string>& OtherButton) override {
    // Counts, then hands on to the real presenter, so the alert still reaches the toolkit.
    ++fullFormCalls;
    return StubController::MyRunAlertPanel(message, SubText, Button, AltButton, OtherButton);
  }
};

// No answers are queued, so the alert gets the automation's fallback, the default button.
TEST(AlertPresenter, ShortFormShowsTheDefaultButtonAloneThroughTheFullForm) {
  ControllerRig<RecordingPresenter> rig;
  RecordingPresenter& c = rig.Make();
  EXPECT_EQ(c.MyRunAlertPanel("Message", "Details"), kAlertDefault);
  EXPECT_EQ(c.fullFormCalls, 1);
  ASSERT_EQ(rig.toolkit.alerts.size(), 1u);
  // Even the default title is absent: the short form leaves its wording to the toolkit.
  EXPECT_FALSE(rig.toolkit.alerts[0].defaultButton || rig.toolkit.alerts[0].alternateButton ||
               rig.toolkit.alerts[0].otherButton);

  c.showDialog(dialog::kWrongModel);  // the catalogue, too, presents through the object
  // The count runs on: one from the short form above and one from this dialog, which shows a
  // single alert.
  EXPECT_EQ(c.fullFormCalls, 2);
}

}  // namespace
}  // namespace qvn::testing
