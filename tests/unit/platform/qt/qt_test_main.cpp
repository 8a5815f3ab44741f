// SPDX-License-Identifier: MIT
// Runs the Qt toolkit tests inside one application object on the offscreen platform (with the
// options it is given, such as a screen of another size), with the updater's catalogues bound.
#include <gtest/gtest.h>
#include <libintl.h>
#include <stdlib.h>

#include <QApplication>

#include "support/text_domain.h"

int main(int argc, char** argv) {
  if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith("offscreen"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // English unless a test asks for a language.
  unsetenv("LANGUAGE");
  bindtextdomain(qvn::kTextDomain, QVN_TEST_LOCALE_DIR);
  bind_textdomain_codeset(qvn::kTextDomain, "UTF-8");
  ::testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
