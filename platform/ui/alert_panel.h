// SPDX-License-Identifier: MIT
// One modal alert as a message box: the message, the informative text below it and up to three
// buttons. Texts are shown as plain text, character for character, each web address in them
// starting a line.
#pragma once

#include <QMessageBox>
#include <cstdint>
#include <optional>
#include <string>

class QAbstractButton;

namespace qvn::qt {

struct AlertTexts {
  std::string message;
  std::string informative;
  std::optional<std::string> defaultButton;  // absent: the toolkit's "OK"
  std::optional<std::string> alternateButton;
  std::optional<std::string> otherButton;
  // The alternate button is the default one, pressed by Return and focused when the box opens:
  // for a question where a stray Return must not say yes.
  bool alternateIsDefault = false;
};

class AlertPanel {
 public:
  AlertPanel(QWidget* parent, const AlertTexts& texts);

  QMessageBox& box() { return box_; }
  // The button that gives result (kAlertDefault, kAlertAlternate, kAlertOther); nullptr when the
  // alert does not show it.
  QAbstractButton* button(std::int32_t result) const;
  // The result of the button that closed the box.
  std::int32_t result() const;

 private:
  QMessageBox box_;
  QAbstractButton* default_ = nullptr;
  QAbstractButton* alternate_ = nullptr;
  QAbstractButton* other_ = nullptr;
};

}  // namespace qvn::qt
