// SPDX-License-Identifier: MIT
// Looks texts up in a compiled catalogue through the C library, as the updater does.
//
// Usage: qvn-catalogue-lookup LOCALE_DIR DOMAIN
// Reads keys separated by zero bytes from standard input and writes each one's translation (the
// key itself when the catalogue has none), each followed by a zero byte. The language comes from
// the environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
#include <libintl.h>

#include <clocale>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: qvn-catalogue-lookup LOCALE_DIR DOMAIN\n";
    return 2;
  }
  if (std::setlocale(LC_ALL, "") == nullptr) {
    std::cerr << "qvn-catalogue-lookup: the locale of the environment is not available\n";
    return 1;
  }
  if (bindtextdomain(argv[2], argv[1]) == nullptr ||
      bind_textdomain_codeset(argv[2], "UTF-8") == nullptr) {
    std::cerr << "qvn-catalogue-lookup: cannot bind the text domain\n";
    return 1;
  }
  std::string key;
  while (std::getline(std::cin, key, '\0')) {
    std::cout << dgettext(argv[2], key.c_str()) << '\0';
  }
  return std::cout.flush() ? 0 : 1;
}
